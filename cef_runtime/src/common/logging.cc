// The runtime's diagnostic log: one line per message, written with a single
// write() so that lines of several processes sharing a file do not mix.
#include <fcntl.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "common/logging_setup.h"
#include "include/base/cef_logging.h"

namespace cef_runtime {
namespace {

// Writes log lines to stderr or a file. InitLogging() sets the thresholds and the descriptor in
// one process-wide LogState; before that, its defaults send INFO and above to stderr. A LogMessage
// gathers text in its stream and hands it to cef_log() when destroyed; cef_log() drops it if it is
// below the threshold, builds the whole line without the lock, and takes the lock just for the
// write. The thresholds are atomics so that they can be read without the lock, while fd is used
// under it.
struct LogState {
  std::atomic<int> min_severity{cef::logging::LOG_INFO};
  std::atomic<int> vlog_level{0};
  std::mutex lock;
  int fd = STDERR_FILENO;
};

// Never deleted, so that code running at exit can still log.
LogState& State() {
  static LogState* state = new LogState();
  return *state;
}

std::string SeverityName(int severity) {
  switch (severity) {
    case cef::logging::LOG_INFO:
      return "INFO";
    case cef::logging::LOG_WARNING:
      return "WARNING";
    case cef::logging::LOG_ERROR:
      return "ERROR";
    case cef::logging::LOG_FATAL:
      return "FATAL";
    default:
      // A verbose level is the negated severity: -2 becomes "VERBOSE2".
      return severity < 0 ? "VERBOSE" + std::to_string(-severity) : "UNKNOWN";
  }
}

const char* BaseName(const char* path) {
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  return slash ? slash + 1 : (path ? path : "");
}

// The process and thread ids of every line, asked of the kernel once per
// process and thread rather than per line (each question is a system call).
// A forked child asks again.
std::atomic<long> g_pid{0};
thread_local long t_tid = 0;

// Without this the child would go on logging the parent's ids.
void ForgetIdsInChild() {
  g_pid.store(0, std::memory_order_relaxed);
  t_tid = 0;  // The forking thread is the child's only thread.
}

long ProcessId() {
  long pid = g_pid.load(std::memory_order_relaxed);
  if (pid == 0) {
    // A static initialiser runs once, so one handler is registered, and this happens before the
    // pid is first cached; a forked child inherits it.
    static const int registered =
        pthread_atfork(nullptr, nullptr, &ForgetIdsInChild);
    (void)registered;
    pid = static_cast<long>(getpid());
    g_pid.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

long ThreadId() {
  if (t_tid == 0)
    t_tid = static_cast<long>(syscall(SYS_gettid));
  return t_tid;
}

// The local time of `seconds`, converted once per second and thread.
const struct tm& LocalTime(time_t seconds) {
  thread_local time_t cached_seconds = -1;
  thread_local struct tm cached = {};
  if (seconds != cached_seconds) {
    localtime_r(&seconds, &cached);
    cached_seconds = seconds;
  }
  return cached;
}

// Appends "[pid:tid:MMDD/HHMMSS.mmm:SEVERITY:file.cc(42)] " to `out`.
void AppendLinePrefix(const char* file,
                      int line,
                      int severity,
                      std::string* out) {
  struct timeval tv = {};
  gettimeofday(&tv, nullptr);
  const struct tm& tm = LocalTime(tv.tv_sec);
  // Severity names are short enough to stay inside the string itself.
  const std::string severity_name = SeverityName(severity);
  char prefix[160];
  // tm_mon counts from 0, hence the + 1; the microseconds are cut to milliseconds, so 123456
  // prints as 123.
  const int n = std::snprintf(
      prefix, sizeof(prefix),
      "[%ld:%ld:%02d%02d/%02d%02d%02d.%03d:%s:", ProcessId(), ThreadId(),
      tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
      static_cast<int>(tv.tv_usec / 1000), severity_name.c_str());
  // snprintf returns the length it wanted, not what fitted: a result of 170 must be cut to the 159
  // characters in the buffer.
  if (n > 0)
    out->append(prefix,
                std::min<size_t>(static_cast<size_t>(n), sizeof(prefix) - 1));
  // Appended outside the fixed buffer, so a long file name is not cut.
  out->append(BaseName(file));
  out->push_back('(');
  char number[16];
  const int digits = std::snprintf(number, sizeof(number), "%d", line);
  if (digits > 0)
    out->append(number, static_cast<size_t>(digits));
  out->append(")] ");
}

// Continues after a partial write and retries after a signal; on another error, or when nothing is
// written, the rest of the text is dropped without a report.
void WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return;
    done += static_cast<size_t>(n);
  }
}

int MinLevelFor(cef_log_severity_t severity) {
  switch (severity) {
    case LOGSEVERITY_VERBOSE:
      return cef::logging::LOG_VERBOSE;
    case LOGSEVERITY_WARNING:
      return cef::logging::LOG_WARNING;
    case LOGSEVERITY_ERROR:
      return cef::logging::LOG_ERROR;
    case LOGSEVERITY_DISABLE:
      return cef::logging::LOG_NUM_SEVERITIES;
    default:
      return cef::logging::LOG_INFO;
  }
}

}  // namespace

void InitLogging(const LoggingSettings& settings) {
  LogState& state = State();
  state.min_severity = MinLevelFor(settings.severity);
  state.vlog_level = settings.severity == LOGSEVERITY_VERBOSE ? 1 : 0;
  int fd = STDERR_FILENO;
  if (!settings.log_file.empty() && settings.severity != LOGSEVERITY_DISABLE) {
    // O_APPEND puts each write at the current end of the file, so processes sharing it do not
    // overwrite each other; O_CLOEXEC closes it in programs started by exec.
    fd = open(settings.log_file.c_str(),
              O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
      WriteAll(STDERR_FILENO, "Cannot open log file " + settings.log_file +
                                  ": " + std::strerror(errno) + "\n");
      fd = STDERR_FILENO;
    }
  }
  // Swapped under the lock so that no cef_log() is writing to the old descriptor as it is closed.
  // Stderr is left open.
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.fd != STDERR_FILENO)
    close(state.fd);
  state.fd = fd;
}

// Matches exact lower-case names. On false, severity is untouched, which
// InitLoggingFromCommandLine() relies on to keep its default.
bool ParseLogSeverity(const std::string& text, cef_log_severity_t* severity) {
  struct Name {
    const char* text;
    cef_log_severity_t severity;
  };
  static const Name kNames[] = {
      {"verbose", LOGSEVERITY_VERBOSE}, {"info", LOGSEVERITY_INFO},
      {"warning", LOGSEVERITY_WARNING}, {"error", LOGSEVERITY_ERROR},
      {"disable", LOGSEVERITY_DISABLE},
  };
  for (const Name& name : kNames) {
    if (text == name.text) {
      *severity = name.severity;
      return true;
    }
  }
  return false;
}

// The inverse of ParseLogSeverity(); a value without a name gives an empty string, which that
// function rejects.
std::string LogSeveritySwitchValue(cef_log_severity_t severity) {
  switch (severity) {
    case LOGSEVERITY_VERBOSE:
      return "verbose";
    case LOGSEVERITY_INFO:
      return "info";
    case LOGSEVERITY_WARNING:
      return "warning";
    case LOGSEVERITY_ERROR:
      return "error";
    case LOGSEVERITY_DISABLE:
      return "disable";
    default:
      return std::string();
  }
}

void InitLoggingFromCommandLine(CefRefPtr<CefCommandLine> command_line) {
  LoggingSettings settings;
  if (command_line) {
    // An absent switch gives empty text, which means no log file here and the default severity
    // below.
    settings.log_file = command_line->GetSwitchValue("log-file").ToString();
    ParseLogSeverity(command_line->GetSwitchValue("log-severity").ToString(),
                     &settings.severity);
  }
  InitLogging(settings);
}

}  // namespace cef_runtime

int cef_get_min_log_level() {
  return cef_runtime::State().min_severity.load(std::memory_order_relaxed);
}

// One level serves the whole process: the file name is ignored, and InitLogging() sets 1 for
// verbose logging and 0 otherwise.
int cef_get_vlog_level(const char* /*file_start*/, size_t /*N*/) {
  return cef_runtime::State().vlog_level.load(std::memory_order_relaxed);
}

void cef_log(const char* file, int line, int severity, const char* message) {
  if (severity < cef_get_min_log_level())
    return;
  const size_t length = message ? std::strlen(message) : 0;
  std::string text;
  text.reserve(96 + length);
  cef_runtime::AppendLinePrefix(file, line, severity, &text);
  text.append(message ? message : "", length);
  // Ends the line once, also when the message brings its own newline.
  if (text.empty() || text.back() != '\n')
    text.push_back('\n');
  cef_runtime::LogState& state = cef_runtime::State();
  std::lock_guard<std::mutex> guard(state.lock);
  cef_runtime::WriteAll(state.fd, text);
}

namespace cef {
namespace logging {

LogMessage::LogMessage(const char* file, int line, LogSeverity severity)
    : file_(file), line_(line), severity_(severity) {}

LogMessage::LogMessage(const char* file,
                       int line,
                       LogSeverity severity,
                       const char* prefix)
    : file_(file), line_(line), severity_(severity) {
  stream_ << prefix;
}

LogMessage::~LogMessage() {
  cef_log(file_, line_, severity_, stream_.str().c_str());
  // Tested apart from cef_log()'s filter, so a fatal message ends the process even when its line
  // was dropped.
  if (severity_ >= LOG_FATAL)
    std::abort();
}

}  // namespace logging
}  // namespace cef
