#include "desktop/appkit/appkit_ui_services.h"

#include "desktop/appkit/appkit_graphics_context.h"

namespace desktop {
namespace appkit {

GraphicsContext* AppKitUiServices::currentContext() {
  return AppKitGraphicsContext::Current();
}

}  // namespace appkit
}  // namespace desktop
