// Set-up of the runtime's diagnostic log (include/base/cef_logging.h): its
// destination file and minimum severity, from the runtime's settings or from
// the --log-file and --log-severity switches.
#ifndef CEF_RUNTIME_SRC_COMMON_LOGGING_SETUP_H_
#define CEF_RUNTIME_SRC_COMMON_LOGGING_SETUP_H_

#include <string>

#include "include/cef_command_line.h"
#include "include/internal/cef_types.h"

namespace cef_runtime {

struct LoggingSettings {
  // Appended to; empty: stderr.
  std::string log_file;
  // LOGSEVERITY_DEFAULT means INFO; LOGSEVERITY_DISABLE writes nothing.
  cef_log_severity_t severity = LOGSEVERITY_DEFAULT;
};

void InitLogging(const LoggingSettings& settings);

// Reads --log-file and --log-severity (verbose|info|warning|error|disable;
// an unknown value keeps the default) and calls InitLogging.
void InitLoggingFromCommandLine(CefRefPtr<CefCommandLine> command_line);

// Parses a --log-severity value; false for an unknown one.
bool ParseLogSeverity(const std::string& text, cef_log_severity_t* severity);

// The switch value for |severity| ("info", ...), empty for the default.
std::string LogSeveritySwitchValue(cef_log_severity_t severity);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_COMMON_LOGGING_SETUP_H_
