// The bundle of desktop facilities that browser-side client code receives, so
// that it runs unchanged on the headless implementation (Linux, tests) and on
// any other implementation of the interfaces.

#ifndef QOR_DESKTOP_PLATFORM_H_
#define QOR_DESKTOP_PLATFORM_H_

#include <memory>

#include "desktop/alert.h"
#include "desktop/background_threads.h"
#include "desktop/file_manager.h"
#include "desktop/host_application.h"
#include "desktop/main_thread.h"
#include "desktop/notification_center.h"
#include "desktop/process_table.h"
#include "desktop/system_log.h"

namespace desktop {

struct Platform {
  std::shared_ptr<MainThread> main_thread;
  std::shared_ptr<NotificationCenter> notification_center;
  std::shared_ptr<AlertPresenter> alerts;
  std::shared_ptr<HostApplication> application;
  std::shared_ptr<SystemLog> system_log;
  std::shared_ptr<ProcessTable> process_table;
  std::shared_ptr<BackgroundThreads> threads;
  std::shared_ptr<FileManager> files;

  // A headless bundle whose main thread is the calling thread. Tests that
  // need to pump the loop or script answers use headless::HeadlessPlatform.
  static Platform Headless();
};

}  // namespace desktop

#endif  // QOR_DESKTOP_PLATFORM_H_
