// The headless desktop platform with its concrete types exposed, so that a
// test or a terminal program can pump the main loop and inspect what the
// client code showed. Processes, threads, files and the process table are the
// real ones of Linux.

#ifndef QOR_DESKTOP_HEADLESS_HEADLESS_PLATFORM_H_
#define QOR_DESKTOP_HEADLESS_HEADLESS_PLATFORM_H_

#include <memory>
#include <string>

#include "desktop/headless/headless_alert_presenter.h"
#include "desktop/headless/headless_host_application.h"
#include "desktop/headless/headless_main_thread.h"
#include "desktop/headless/headless_notification_center.h"
#include "desktop/headless/headless_system_log.h"
#include "desktop/linux/proc_process_table.h"
#include "desktop/platform.h"

namespace desktop {
namespace headless {

struct HeadlessPlatform {
  std::shared_ptr<HeadlessMainThread> main_thread;
  std::shared_ptr<HeadlessNotificationCenter> notification_center;
  std::shared_ptr<HeadlessAlertPresenter> alerts;
  std::shared_ptr<HeadlessHostApplication> application;
  std::shared_ptr<HeadlessSystemLog> system_log;
  std::shared_ptr<ProcProcessTable> process_table;
  std::shared_ptr<BackgroundThreads> threads;
  std::shared_ptr<FileManager> files;

  // Creates the facilities; the calling thread becomes the main thread.
  // |bundle_path| is the host application's location on disk.
  static HeadlessPlatform Create(const std::string& bundle_path = "");

  // The same facilities behind the platform interfaces.
  Platform platform() const;
};

}  // namespace headless
}  // namespace desktop

#endif  // QOR_DESKTOP_HEADLESS_HEADLESS_PLATFORM_H_
