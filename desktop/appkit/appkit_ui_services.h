// The windowing services of the AppKit platform: drawing goes to the native
// context of the window being drawn, pasteboards are the native ones
// (shared with other applications); event monitors are the in-process ones.

#ifndef QOR_DESKTOP_APPKIT_APPKIT_UI_SERVICES_H_
#define QOR_DESKTOP_APPKIT_APPKIT_UI_SERVICES_H_

#include <map>
#include <memory>
#include <string>

#include "desktop/appkit/appkit_pasteboard.h"
#include "desktop/headless/headless_ui_services.h"

namespace desktop {
namespace appkit {

class AppKitUiServices : public headless::HeadlessUiServices {
 public:
  // GraphicsContext of the native draw in progress; null outside drawing.
  GraphicsContext* currentContext() override;
  // The native pasteboard called |name|, made on first use.
  Pasteboard* pasteboardWithName(const std::string& name) override;

 private:
  std::map<std::string, std::unique_ptr<AppKitPasteboard>> pasteboards_;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_APPKIT_UI_SERVICES_H_
