/*
 * Covers the controller's view once its nib has loaded: the view gets a white backing layer, then
 * a button that spans it.
 */
#include "ui/warning_overlay.h"

#include <memory>

#include "desktop/layer.h"
#include "ui/invisbutton.h"

namespace client {

WarningOverlay::WarningOverlay(const std::string& nib_name,
                               const std::string& bundle)
    : desktop::ViewController(nib_name, bundle) {}

void WarningOverlay::awakeFromNib() {
  desktop::View* view = this->view();
  // The view's bounds, not its frame, because the button is placed in the view's own coordinates.
  desktop::Rect bounds = view ? view->bounds() : desktop::Rect();

  auto layer = std::make_unique<desktop::Layer>();
  layer->setFrame(bounds);
  layer->setBackgroundColor(
      desktop::Color::whiteColor().colorWithAlphaComponent(1.0));
  layer->setAutoresizingMask(desktop::kCALayerWidthSizable |
                             desktop::kCALayerHeightSizable);
  layer->setOpaque(true);

  // Without a view there is nothing to cover, and the unused layer is freed on return.
  if (!view)
    return;
  view->setLayer(std::make_unique<desktop::Layer>());
  view->setWantsLayer(true);
  view->setLayer(std::move(layer));

  auto button = std::make_unique<Invisbutton>(bounds);
  button->setAutoresizingMask(desktop::NSViewWidthSizable |
                              desktop::NSViewHeightSizable);
  view->addSubview(std::move(button));
}

}  // namespace client
