// The bundle of desktop facilities that browser-side client code receives, so
// that it runs unchanged on every implementation of the interfaces, and the
// one factory that chooses the implementation: headless/ (tests), terminal/
// (terminal programs on Linux) or appkit/ (a real display).

#ifndef QOR_DESKTOP_PLATFORM_H_
#define QOR_DESKTOP_PLATFORM_H_

#include <functional>
#include <iostream>
#include <memory>
#include <string>

#include "desktop/alert.h"
#include "desktop/background_threads.h"
#include "desktop/file_manager.h"
#include "desktop/host_application.h"
#include "desktop/main_thread.h"
#include "desktop/notification_center.h"
#include "desktop/process_table.h"
#include "desktop/system_log.h"

namespace desktop {

struct Platform;

// Which implementation of the desktop interfaces Platform::Create builds.
enum class PlatformKind {
  kHeadless,  // nothing shown: alerts answered at once, everything recorded
  kTerminal,  // alerts and the progress bar on a terminal, syslog
  // AppKit windows, alert panels and main-thread dispatch when the build has
  // the AppKit backend and a display can be reached; headless otherwise.
  kAppKit,
};

struct PlatformOptions {
  PlatformKind kind = PlatformKind::kHeadless;
  // The host application's location on disk.
  std::string bundle_path;
  // Terminal only: where alerts read their answers and where alerts and the
  // progress bar are written (both must outlive the platform), whether
  // alerts take their default button without asking, and what runs when the
  // application is asked to terminate.
  std::istream* input = &std::cin;
  std::ostream* output = &std::cerr;
  bool unattended = false;
  std::function<void()> on_terminate;
};

struct Platform {
  std::shared_ptr<MainThread> main_thread;
  std::shared_ptr<NotificationCenter> notification_center;
  std::shared_ptr<AlertPresenter> alerts;
  std::shared_ptr<HostApplication> application;
  std::shared_ptr<SystemLog> system_log;
  std::shared_ptr<ProcessTable> process_table;
  std::shared_ptr<BackgroundThreads> threads;
  std::shared_ptr<FileManager> files;

  // The facilities of |options.kind|; the calling thread becomes the main
  // thread. Code that pumps the main loop itself or scripts answers uses the
  // implementation's own bundle (headless::HeadlessPlatform,
  // terminal::TerminalPlatform), which exposes the concrete types.
  static Platform Create(const PlatformOptions& options);

  // Whether kAppKit gives the AppKit facilities on this machine now.
  static bool AppKitAvailable();

  // Create() with the default (headless) options.
  static Platform Headless();

  // An implementation's own bundle (headless::HeadlessPlatform,
  // terminal::TerminalPlatform, ...), which has these members with their
  // concrete types, behind the interfaces.
  template <typename Bundle>
  static Platform From(const Bundle& bundle) {
    Platform result;
    result.main_thread = bundle.main_thread;
    result.notification_center = bundle.notification_center;
    result.alerts = bundle.alerts;
    result.application = bundle.application;
    result.system_log = bundle.system_log;
    result.process_table = bundle.process_table;
    result.threads = bundle.threads;
    result.files = bundle.files;
    return result;
  }
};

}  // namespace desktop

#endif  // QOR_DESKTOP_PLATFORM_H_
