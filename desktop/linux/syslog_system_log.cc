/*
 * Sends each line to syslog and, if enabled, to standard error, where a mutex keeps concurrent
 * writes from interleaving.
 */
#include "desktop/linux/syslog_system_log.h"

#include <syslog.h>

#include <iostream>

namespace desktop {

SyslogSystemLog::SyslogSystemLog(bool echo_to_stderr)
    : echo_to_stderr_(echo_to_stderr) {}

void SyslogSystemLog::Write(const std::string& line) {
  // The fixed format keeps percent signs in |line| from being read as conversions.
  syslog(LOG_USER | LOG_NOTICE, "%s", line.c_str());
  if (echo_to_stderr_) {
    std::lock_guard<std::mutex> lock(stderr_mutex_);
    std::cerr << line << std::endl;
  }
}

}  // namespace desktop
