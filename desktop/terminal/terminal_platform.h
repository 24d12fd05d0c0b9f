// The desktop platform of a terminal program on Linux, with its concrete types
// exposed so that the program can pump its main loop: alerts are answered on
// the terminal, the download progress is a bar on a text stream, the system
// log is syslog, and the process table is the machine's.

#ifndef QOR_DESKTOP_TERMINAL_TERMINAL_PLATFORM_H_
#define QOR_DESKTOP_TERMINAL_TERMINAL_PLATFORM_H_

#include <functional>
#include <istream>
#include <memory>
#include <ostream>
#include <string>

#include "desktop/headless/headless_main_thread.h"
#include "desktop/headless/headless_notification_center.h"
#include "desktop/linux/proc_process_table.h"
#include "desktop/linux/syslog_system_log.h"
#include "desktop/platform.h"
#include "desktop/terminal/terminal_alert_presenter.h"
#include "desktop/terminal/terminal_host_application.h"

namespace desktop {
namespace terminal {

struct TerminalPlatform {
  std::shared_ptr<headless::HeadlessMainThread> main_thread;
  std::shared_ptr<headless::HeadlessNotificationCenter> notification_center;
  std::shared_ptr<TerminalAlertPresenter> alerts;
  std::shared_ptr<TerminalHostApplication> application;
  std::shared_ptr<SyslogSystemLog> system_log;
  std::shared_ptr<ProcProcessTable> process_table;
  std::shared_ptr<BackgroundThreads> threads;
  std::shared_ptr<FileManager> files;

  // Creates the facilities; the calling thread becomes the main thread.
  // Alerts read their answers from |in| (or take the default button at once
  // when |unattended|) and, like the progress bar, write to |out|, which must
  // outlive the platform. |on_terminate| runs when the application is asked
  // to terminate.
  static TerminalPlatform Create(std::istream& in,
                                 std::ostream& out,
                                 bool unattended,
                                 const std::string& bundle_path,
                                 std::function<void()> on_terminate);

  // The same facilities behind the platform interfaces.
  Platform platform() const;
};

}  // namespace terminal
}  // namespace desktop

#endif  // QOR_DESKTOP_TERMINAL_TERMINAL_PLATFORM_H_
