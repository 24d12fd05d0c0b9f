// The windowing services of the AppKit platform: drawing goes to the native
// context of the window being drawn; pasteboards and event monitors are the
// in-process ones (the page's drags stay inside the window).

#ifndef QOR_DESKTOP_APPKIT_APPKIT_UI_SERVICES_H_
#define QOR_DESKTOP_APPKIT_APPKIT_UI_SERVICES_H_

#include "desktop/headless/headless_ui_services.h"

namespace desktop {
namespace appkit {

class AppKitUiServices : public headless::HeadlessUiServices {
 public:
  // GraphicsContext of the native draw in progress; null outside drawing.
  GraphicsContext* currentContext() override;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_APPKIT_UI_SERVICES_H_
