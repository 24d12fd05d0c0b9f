// The runtime's own diagnostic log: stream macros LOG(INFO|WARNING|ERROR|
// FATAL), LOG_IF, VLOG, DLOG, CHECK, DCHECK and NOTREACHED. Each line carries
// the time, process and thread id, severity and source location and goes to
// the file named by the --log-file switch (stderr without one), filtered by
// --log-severity. LOG(FATAL) and a failed CHECK abort after writing.
//
//   LOG(ERROR) << "Failed to read config file " << path;
//   CHECK(channel) << "no channel";
//   DCHECK_EQ(a, b);  // Checked only in debug builds.
#ifndef CEF_INCLUDE_BASE_CEF_LOGGING_H_
#define CEF_INCLUDE_BASE_CEF_LOGGING_H_

#include <ostream>
#include <sstream>

#include "include/base/cef_macros.h"

#include <cstddef>

// Lowest severity that is written, in the numbering of the constants below
// (verbose levels are negative).
int cef_get_min_log_level();
// Verbosity of VLOG for the source file starting at |file_start| (|N| bytes
// long): VLOG(n) is written when n <= this value. One level serves every
// file here.
int cef_get_vlog_level(const char* file_start, size_t N);
// Writes one line when |severity| is at or above the minimum.
void cef_log(const char* file, int line, int severity, const char* message);

namespace cef {
namespace logging {

// The current minimum severity and the VLOG level of |file|.
inline int GetMinLogLevel() {
  return cef_get_min_log_level();
}
template <size_t N>
int GetVlogLevel(const char (&file)[N]) {
  return cef_get_vlog_level(file, N);
}

typedef int LogSeverity;
const LogSeverity LOG_VERBOSE = -1;
const LogSeverity LOG_INFO = 0;
const LogSeverity LOG_WARNING = 1;
const LogSeverity LOG_ERROR = 2;
const LogSeverity LOG_FATAL = 3;
const LogSeverity LOG_NUM_SEVERITIES = 4;
#if defined(NDEBUG) && !defined(DCHECK_ALWAYS_ON)
const LogSeverity LOG_DFATAL = LOG_ERROR;
#else
const LogSeverity LOG_DFATAL = LOG_FATAL;
#endif

// True when a message of |severity| is written (FATAL always is, so that it
// can abort).
inline bool ShouldCreateLogMessage(LogSeverity severity) {
  return severity >= LOG_FATAL || severity >= GetMinLogLevel();
}

// Collects one message and writes it when destroyed; aborts for FATAL.
class LogMessage {
 public:
  LogMessage(const char* file, int line, LogSeverity severity);
  // For failed checks: the message starts with |prefix|.
  LogMessage(const char* file,
             int line,
             LogSeverity severity,
             const char* prefix);
  ~LogMessage();

  std::ostream& stream() { return stream_; }

 private:
  const char* file_;
  int line_;
  LogSeverity severity_;
  std::ostringstream stream_;

  DISALLOW_COPY_AND_ASSIGN(LogMessage);
};

// Turns the stream expression into void so that both arms of the lazy
// conditional have one type. '&' binds looser than '<<'.
class LogMessageVoidify {
 public:
  LogMessageVoidify() {}
  void operator&(std::ostream&) {}
};

}  // namespace logging
}  // namespace cef

#if defined(NDEBUG) && !defined(DCHECK_ALWAYS_ON)
#define DCHECK_IS_ON() 0
#else
#define DCHECK_IS_ON() 1
#endif

// Evaluates |stream| (and its << operands) only when |condition| holds.
#define LAZY_STREAM(stream, condition) \
  !(condition) ? (void)0 : ::cef::logging::LogMessageVoidify() & (stream)

#define LOG_IS_ON(severity) \
  (::cef::logging::ShouldCreateLogMessage(::cef::logging::LOG_##severity))

#define LOG_STREAM(severity)                                 \
  ::cef::logging::LogMessage(__FILE__, __LINE__,             \
                             ::cef::logging::LOG_##severity) \
      .stream()

#define LOG(severity) LAZY_STREAM(LOG_STREAM(severity), LOG_IS_ON(severity))
#define LOG_IF(severity, condition) \
  LAZY_STREAM(LOG_STREAM(severity), LOG_IS_ON(severity) && (condition))

#define VLOG_IS_ON(verbose_level) \
  ((verbose_level) <= ::cef::logging::GetVlogLevel(__FILE__))
#define VLOG(verbose_level)                                                    \
  LAZY_STREAM(::cef::logging::LogMessage(__FILE__, __LINE__, -(verbose_level)) \
                  .stream(),                                                   \
              VLOG_IS_ON(verbose_level))

#define CHECK(condition)                                                   \
  LAZY_STREAM(::cef::logging::LogMessage(__FILE__, __LINE__,               \
                                         ::cef::logging::LOG_FATAL,        \
                                         "Check failed: " #condition ". ") \
                  .stream(),                                               \
              !(condition))
#define CHECK_EQ(a, b) CHECK((a) == (b))
#define CHECK_NE(a, b) CHECK((a) != (b))
#define CHECK_LE(a, b) CHECK((a) <= (b))
#define CHECK_LT(a, b) CHECK((a) < (b))
#define CHECK_GE(a, b) CHECK((a) >= (b))
#define CHECK_GT(a, b) CHECK((a) > (b))

// Debug-only forms: in release builds the operands are compiled but never
// evaluated.
#define DLOG(severity) \
  LAZY_STREAM(LOG_STREAM(severity), DCHECK_IS_ON() && LOG_IS_ON(severity))
#define DLOG_IF(severity, condition) \
  LAZY_STREAM(LOG_STREAM(severity),  \
              DCHECK_IS_ON() && LOG_IS_ON(severity) && (condition))
#define DVLOG(verbose_level)                                                   \
  LAZY_STREAM(::cef::logging::LogMessage(__FILE__, __LINE__, -(verbose_level)) \
                  .stream(),                                                   \
              DCHECK_IS_ON() && VLOG_IS_ON(verbose_level))
#define DCHECK(condition)                                                  \
  LAZY_STREAM(::cef::logging::LogMessage(__FILE__, __LINE__,               \
                                         ::cef::logging::LOG_FATAL,        \
                                         "Check failed: " #condition ". ") \
                  .stream(),                                               \
              DCHECK_IS_ON() && !(condition))
#define DCHECK_EQ(a, b) DCHECK((a) == (b))
#define DCHECK_NE(a, b) DCHECK((a) != (b))
#define DCHECK_LE(a, b) DCHECK((a) <= (b))
#define DCHECK_LT(a, b) DCHECK((a) < (b))
#define DCHECK_GE(a, b) DCHECK((a) >= (b))
#define DCHECK_GT(a, b) DCHECK((a) > (b))

#define NOTREACHED() DCHECK(false)
#define NOTIMPLEMENTED() LOG(ERROR) << "Not implemented: " << __func__ << ". "

#endif  // CEF_INCLUDE_BASE_CEF_LOGGING_H_
