/*
 * Assembles the Platform for a process with a display. It first installs the process-wide
 * windowing services, then fills each facility with its own shared object.
 */
#include "desktop/appkit/appkit_platform.h"

#include <memory>

#include "desktop/appkit/appkit_alert_presenter.h"
#include "desktop/appkit/appkit_host_application.h"
#include "desktop/appkit/appkit_main_thread.h"
#include "desktop/appkit/appkit_notification_center.h"
#include "desktop/appkit/appkit_ui_services.h"
#include "desktop/headless/headless_platform.h"
#include "desktop/linux/syslog_system_log.h"

namespace desktop {
namespace appkit {

Platform CreateAppKitPlatform(const std::string& bundle_path) {
  // Made on the first call and never deleted, so the pointer handed to UiServices::Set stays valid
  // until exit; a later call installs the same object again.
  static AppKitUiServices* services = new AppKitUiServices();
  UiServices::Set(services);

  auto main_thread = std::make_shared<AppKitMainThread>();
  Platform result;
  result.main_thread = main_thread;
  // Gets the same main-thread object the result carries, so that object has to exist first.
  result.notification_center =
      std::make_shared<AppKitNotificationCenter>(main_thread);
  result.alerts = std::make_shared<AppKitAlertPresenter>();
  result.application = std::make_shared<AppKitHostApplication>(bundle_path);
  result.system_log = std::make_shared<SyslogSystemLog>(false);
  result.process_table = std::make_shared<ProcProcessTable>();
  result.threads = std::make_shared<BackgroundThreads>();
  result.files = std::make_shared<FileManager>();
  return result;
}

}  // namespace appkit
}  // namespace desktop
