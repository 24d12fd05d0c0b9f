/*
 * Finds the current drawing context and hands out pasteboards by name from a map that owns them.
 */
#include "desktop/appkit/appkit_ui_services.h"

#include "desktop/appkit/appkit_graphics_context.h"

namespace desktop {
namespace appkit {

GraphicsContext* AppKitUiServices::currentContext() {
  return AppKitGraphicsContext::Current();
}

Pasteboard* AppKitUiServices::pasteboardWithName(const std::string& name) {
  // A new name inserts a null entry, filled below; later calls return the same pointer.
  std::unique_ptr<AppKitPasteboard>& pasteboard = pasteboards_[name];
  if (!pasteboard)
    pasteboard = std::make_unique<AppKitPasteboard>(name);
  return pasteboard.get();
}

}  // namespace appkit
}  // namespace desktop
