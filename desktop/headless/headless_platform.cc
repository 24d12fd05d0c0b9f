/*
 * Assembles the headless facilities into one set and offers the same set through the platform
 * interfaces.
 */
#include "desktop/headless/headless_platform.h"

namespace desktop {
namespace headless {

// static
HeadlessPlatform HeadlessPlatform::Create(const std::string& bundle_path) {
  HeadlessPlatform result;
  // Created first, because its constructor records the calling thread as the main thread, and
  // because the notification centre and the application are both given this object, so they agree
  // on which thread that is.
  result.main_thread = std::make_shared<HeadlessMainThread>();
  result.notification_center =
      std::make_shared<HeadlessNotificationCenter>(result.main_thread);
  result.alerts = std::make_shared<HeadlessAlertPresenter>();
  result.application = std::make_shared<HeadlessHostApplication>(
      result.main_thread, bundle_path);
  result.system_log = std::make_shared<HeadlessSystemLog>();
  result.process_table = std::make_shared<ProcProcessTable>();
  result.threads = std::make_shared<BackgroundThreads>();
  result.files = std::make_shared<FileManager>();
  return result;
}

Platform HeadlessPlatform::platform() const {
  return Platform::From(*this);
}

}  // namespace headless
}  // namespace desktop
