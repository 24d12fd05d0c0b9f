/*
 * Builds the set of services a terminal program runs on and offers them through the common
 * platform interfaces. Create makes one object for each service and returns them in shared
 * pointers; platform() passes the whole set to Platform::From. The alerts and the progress bar
 * share one output stream.
 */
#include "desktop/terminal/terminal_platform.h"

#include <utility>

namespace desktop {
namespace terminal {

// static
TerminalPlatform TerminalPlatform::Create(std::istream& in,
                                          std::ostream& out,
                                          bool unattended,
                                          const std::string& bundle_path,
                                          std::function<void()> on_terminate) {
  TerminalPlatform result;
  result.main_thread = std::make_shared<headless::HeadlessMainThread>();
  // Takes the main thread object, so that one has to be created first.
  result.notification_center =
      std::make_shared<headless::HeadlessNotificationCenter>(
          result.main_thread);
  // The presenter keeps references to both streams, so |in| must outlive it too.
  result.alerts = std::make_shared<TerminalAlertPresenter>(in, out, unattended);
  result.application = std::make_shared<TerminalHostApplication>(
      out, bundle_path, std::move(on_terminate));
  // The administrator's lines also reach the person at the terminal.
  result.system_log = std::make_shared<SyslogSystemLog>(true);
  result.process_table = std::make_shared<ProcProcessTable>();
  result.threads = std::make_shared<BackgroundThreads>();
  result.files = std::make_shared<FileManager>();
  return result;
}

Platform TerminalPlatform::platform() const {
  return Platform::From(*this);
}

}  // namespace terminal
}  // namespace desktop
