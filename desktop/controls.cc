/*
 * A mouse press goes through performClick(), the same path a programmatic click takes.
 */
#include "desktop/controls.h"

#include "desktop/graphics_context.h"
#include "desktop/ui_services.h"

namespace desktop {

Button::Button(const Rect& frame) : View(frame) {}

void Button::performClick() {
  // Counted before the action runs, so a handler that reads clickCount() already sees this click,
  // and clicks count even with no action set.
  ++clicks_;
  if (action_)
    action_(this);
}

void Button::drawRect(const Rect&) {
  if (GraphicsContext* context = UiServices::Get()->currentContext())
    context->fillRect(bounds(), Color{0.9, 0.9, 0.9, 1});
}

void Button::mouseDown(const Event&) {
  performClick();
}

ViewController::ViewController(const std::string& nib_name,
                               const std::string& bundle)
    : nib_name_(nib_name), bundle_(bundle) {}

ViewController::~ViewController() = default;

}  // namespace desktop
