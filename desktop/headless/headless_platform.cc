#include "desktop/headless/headless_platform.h"

namespace desktop {
namespace headless {

// static
HeadlessPlatform HeadlessPlatform::Create() {
  HeadlessPlatform result;
  result.main_thread = std::make_shared<HeadlessMainThread>();
  result.notification_center =
      std::make_shared<HeadlessNotificationCenter>(result.main_thread);
  return result;
}

Platform HeadlessPlatform::platform() const {
  Platform result;
  result.main_thread = main_thread;
  result.notification_center = notification_center;
  return result;
}

}  // namespace headless
}  // namespace desktop
