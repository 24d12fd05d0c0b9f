// A view controller whose view is covered by an opaque white layer and an
// invisible button over its whole area, so the content beneath can be
// neither seen nor used while a warning is up.

#ifndef QOR_UI_WARNING_OVERLAY_H_
#define QOR_UI_WARNING_OVERLAY_H_

#include <string>

#include "desktop/controls.h"

namespace client {

class WarningOverlay : public desktop::ViewController {
 public:
  // initWithNibName:bundle:
  WarningOverlay(const std::string& nib_name, const std::string& bundle);

  // Builds the overlay on the loaded view: the white layer, then the
  // invisible button on top; both follow the view's size.
  void awakeFromNib() override;
};

}  // namespace client

#endif  // QOR_UI_WARNING_OVERLAY_H_
