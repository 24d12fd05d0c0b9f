// System log on Linux: syslog(3) under the program's identity, optionally
// echoed to standard error as a desktop program's log lines are.

#ifndef QOR_DESKTOP_LINUX_SYSLOG_SYSTEM_LOG_H_
#define QOR_DESKTOP_LINUX_SYSLOG_SYSTEM_LOG_H_

#include <mutex>
#include <string>

#include "desktop/system_log.h"

namespace desktop {

class SyslogSystemLog : public SystemLog {
 public:
  explicit SyslogSystemLog(bool echo_to_stderr);
  void Write(const std::string& line) override;

 private:
  const bool echo_to_stderr_;
  std::mutex stderr_mutex_;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_LINUX_SYSLOG_SYSTEM_LOG_H_
