// The runtime's diagnostic log: destination, line format and severity filter.
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "common/logging_setup.h"
#include "include/base/cef_logging.h"
#include "include/cef_command_line.h"

namespace {

// Sets up the process-wide logger, writes through its macros and checks what arrives in the file
// or on stderr. A typical test takes a path from TempLog, which is unique by tag and process id,
// passes it through Switches to InitLoggingFromCommandLine, logs, and reads the file back with
// ReadLines. The file is read while the logger is still set up for it, so a message has to be
// readable once its statement ends. A configuration stays in force until the next InitLogging
// call, so several tests finish by applying default settings.
std::string TempLog(const char* tag) {
  return ::testing::TempDir() + "cef_log_" + tag + "_" +
         std::to_string(getpid()) + ".log";
}

// A file that cannot be opened gives an empty vector, so a logger that never creates its file
// counts as zero lines.
std::vector<std::string> ReadLines(const std::string& path) {
  std::ifstream file(path);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(file, line))
    lines.push_back(line);
  return lines;
}

// A null severity leaves the log-severity switch out altogether, which is a different case from a
// switch with an unknown value.
CefRefPtr<CefCommandLine> Switches(const std::string& file,
                                   const char* severity) {
  CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
  cl->SetProgram("prog");
  cl->AppendSwitchWithValue("log-file", file);
  if (severity)
    cl->AppendSwitchWithValue("log-severity", severity);
  return cl;
}

// Writes one message of each severity; returns how many reached the file.
size_t LinesWrittenAt(const char* severity) {
  // The tag must not be null, because TempLog appends it to a std::string.
  std::string path = TempLog(severity ? severity : "default");
  // A file left behind by an earlier run must go first, or its lines could be counted with the new
  // ones.
  std::remove(path.c_str());
  cef_runtime::InitLoggingFromCommandLine(Switches(path, severity));
  LOG(INFO) << "info";
  LOG(WARNING) << "warning";
  LOG(ERROR) << "error";
  VLOG(1) << "verbose";
  size_t count = ReadLines(path).size();
  std::remove(path.c_str());
  // Moves the logger off the path just removed, so that later messages do not go there.
  cef_runtime::InitLogging(cef_runtime::LoggingSettings());
  return count;
}

TEST(LoggingTest, SeverityFilter) {
  struct Case {
    const char* severity;
    size_t lines;
  };
  // Each count is the number of the four messages that pass the threshold: "warning" lets through
  // warning and error, so 2, and only "verbose" adds the VLOG line to make 4. A missing switch and
  // an unknown value both act like "info", with 3.
  const Case cases[] = {
      {nullptr, 3}, {"verbose", 4}, {"info", 3},  {"warning", 2},
      {"error", 1}, {"disable", 0}, {"bogus", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.severity ? c.severity : "(none)");
    EXPECT_EQ(c.lines, LinesWrittenAt(c.severity));
  }
}

TEST(LoggingTest, LineCarriesTimePidSeverityAndLocation) {
  std::string path = TempLog("format");
  std::remove(path.c_str());
  cef_runtime::InitLoggingFromCommandLine(Switches(path, "info"));
  EXPECT_EQ(cef::logging::LOG_INFO, cef_get_min_log_level());
  // This must stay directly above the LOG statement it describes, since the pattern below expects
  // that statement's own line number.
  int line = __LINE__ + 1;
  LOG(ERROR) << "Failed to read config file " << 42;
  // The false condition drops this message, so the file ends up with two lines and lines[1] is the
  // warning.
  LOG_IF(WARNING, false) << "not written";
  LOG_IF(WARNING, true) << "written";
  std::vector<std::string> lines = ReadLines(path);
  ASSERT_EQ(2u, lines.size());
  // regex_match has to cover the whole line, so nothing may stand before the bracket or after the
  // message. The source file appears by its base name, without a directory.
  std::regex pattern("\\[" + std::to_string(getpid()) +
                     ":[0-9]+:[0-9]{4}/[0-9]{6}\\.[0-9]{3}:ERROR:"
                     "logging_test\\.cc\\(" +
                     std::to_string(line) +
                     "\\)\\] Failed to read config file 42");
  EXPECT_TRUE(std::regex_match(lines[0], pattern)) << lines[0];
  EXPECT_NE(std::string::npos, lines[1].find(":WARNING:"));
  std::remove(path.c_str());
}

// The ids at the start of a line ("[pid:tid:").
std::string IdsOf(const std::string& line) {
  // Cuts before the second colon: "[12:34:0101/..." gives "[12:34". With no colon at all, npos + 1
  // wraps to 0, the second search fails as well, and the result is empty.
  const size_t second = line.find(':', line.find(':') + 1);
  return second == std::string::npos ? std::string() : line.substr(0, second);
}

// Lines carry the ids of the process and thread that wrote them, also when
// an earlier line came from another thread or from the parent of a fork.
TEST(LoggingTest, LinesCarryTheirOwnThreadAndProcessIds) {
  std::string path = TempLog("ids");
  std::remove(path.c_str());
  cef_runtime::InitLoggingFromCommandLine(Switches(path, "info"));
  // Built without a trailing colon, to compare equal to what IdsOf returns.
  const std::string own = "[" + std::to_string(getpid()) + ":" +
                          std::to_string(syscall(SYS_gettid));
  LOG(ERROR) << "main thread";
  std::string thread_ids;
  // The thread records its ids itself, since gettid answers for the calling thread. The join puts
  // its line second in the file and makes thread_ids ready to read.
  std::thread([&thread_ids] {
    thread_ids = "[" + std::to_string(getpid()) + ":" +
                 std::to_string(syscall(SYS_gettid));
    LOG(ERROR) << "other thread";
  }).join();
  // The fork comes after the parent has already logged, so the child inherits a logger in use, and
  // any process id remembered from the parent would show up in its line.
  const pid_t child = fork();
  if (child == 0) {
    LOG(ERROR) << "forked child";
    // _exit keeps the child from running the rest of the tests and the exit handlers. It does not
    // flush stdio buffers either, so the child's line must have been written out by now.
    _exit(0);
  }
  ASSERT_GT(child, 0);
  int status = 0;
  // Waiting for the child fixes the order of the file: its line is third and the parent's last one
  // fourth.
  ASSERT_EQ(child, waitpid(child, &status, 0));
  LOG(ERROR) << "main thread again";

  const std::vector<std::string> lines = ReadLines(path);
  ASSERT_EQ(4u, lines.size());
  // The thread that returns from fork in the child is its main thread, whose thread id equals the
  // process id, hence the same number twice.
  const std::string child_ids =
      "[" + std::to_string(child) + ":" + std::to_string(child);
  const struct {
    std::string text;
    std::string ids;
  } expected[] = {{"main thread", own},
                  {"other thread", thread_ids},
                  {"forked child", child_ids},
                  {"main thread again", own}};
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_NE(std::string::npos, lines[i].find("] " + expected[i].text));
    EXPECT_EQ(expected[i].ids, IdsOf(lines[i]));
  }
  // Without this, the comparisons above would also hold if both threads had reported the same ids.
  EXPECT_NE(own, thread_ids);
  std::remove(path.c_str());
  cef_runtime::InitLogging(cef_runtime::LoggingSettings());
}

TEST(LoggingTest, StreamOperandsAreNotEvaluatedWhenFiltered) {
  cef_runtime::LoggingSettings settings;
  settings.severity = LOGSEVERITY_ERROR;
  cef_runtime::InitLogging(settings);
  int evaluations = 0;
  auto count = [&evaluations] { return ++evaluations; };
  LOG(INFO) << count();
  DLOG(ERROR) << count();
  DCHECK(count() > 0) << count();
  // LOG(INFO) is below the ERROR threshold and adds nothing. With DCHECKs on, DLOG(ERROR) adds one
  // and the DCHECK condition another, while the message of the passing DCHECK is not evaluated: 2.
  // With them off, neither statement runs its operands: 0.
  EXPECT_EQ(DCHECK_IS_ON() ? 2 : 0, evaluations);
  cef_runtime::InitLogging(cef_runtime::LoggingSettings());
}

TEST(LoggingTest, UnwritableFileFallsBackToStderr) {
  cef_runtime::LoggingSettings settings;
  settings.log_file = "/nonexistent-dir/sub/log.txt";
  cef_runtime::InitLogging(settings);
  // Capturing starts after InitLogging, so the text looked for can only come from the LOG
  // statement.
  testing::internal::CaptureStderr();
  LOG(WARNING) << "still visible";
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(std::string::npos, err.find("still visible"));
  cef_runtime::InitLogging(cef_runtime::LoggingSettings());
}

TEST(LoggingDeathTest, FatalAndFailedCheckAbortAfterWriting) {
  // EXPECT_DEATH runs its statement in a child process and matches the pattern against that
  // child's stderr, so this process carries on after the abort.
  EXPECT_DEATH(LOG(FATAL) << "fatal message", "FATAL.*fatal message");
  int value = 1;
  EXPECT_DEATH(CHECK(value == 2) << "extra", "Check failed: value == 2. extra");
  CHECK(value == 1) << "passes";
  // FATAL aborts even when logging is disabled.
  cef_runtime::LoggingSettings settings;
  settings.severity = LOGSEVERITY_DISABLE;
  cef_runtime::InitLogging(settings);
  EXPECT_DEATH(LOG(FATAL) << "x", "");
}

TEST(LoggingTest, SeveritySwitchValues) {
  for (const char* name : {"verbose", "info", "warning", "error", "disable"}) {
    // Starts from a value that none of the five names stands for, so a parse that returned true
    // without storing a result would fail the next check.
    cef_log_severity_t severity = LOGSEVERITY_DEFAULT;
    ASSERT_TRUE(cef_runtime::ParseLogSeverity(name, &severity));
    EXPECT_EQ(name, cef_runtime::LogSeveritySwitchValue(severity));
  }
  cef_log_severity_t severity = LOGSEVERITY_DEFAULT;
  // This input differs from "info" in both case and a trailing space, so the refusal does not show
  // which of the two caused it.
  EXPECT_FALSE(cef_runtime::ParseLogSeverity("INFO ", &severity));
  EXPECT_EQ("", cef_runtime::LogSeveritySwitchValue(LOGSEVERITY_DEFAULT));
}

}  // namespace

// base/cef_logging.h names its severities LOG_<SEVERITY> in cef::logging,
// numbered from VERBOSE = -1 to FATAL = 3, and code outside the
// macros builds messages from those names.
TEST(LoggingTest, SeverityConstantsHaveTheFrameworkNamesAndNumbers) {
  EXPECT_EQ(-1, cef::logging::LOG_VERBOSE);
  EXPECT_EQ(0, cef::logging::LOG_INFO);
  EXPECT_EQ(1, cef::logging::LOG_WARNING);
  EXPECT_EQ(2, cef::logging::LOG_ERROR);
  EXPECT_EQ(3, cef::logging::LOG_FATAL);
  // The count runs from INFO at 0 to FATAL at 3, so VERBOSE at -1 is not part of it.
  EXPECT_EQ(4, cef::logging::LOG_NUM_SEVERITIES);

  std::string path = TempLog("names");
  std::remove(path.c_str());
  cef_runtime::InitLoggingFromCommandLine(Switches(path, "warning"));
  EXPECT_EQ(cef::logging::LOG_WARNING, cef::logging::GetMinLogLevel());
  EXPECT_EQ(0, cef::logging::GetVlogLevel(__FILE__));
  EXPECT_FALSE(LOG_IS_ON(INFO));
  EXPECT_TRUE(LOG_IS_ON(ERROR));
  // LAZY_STREAM evaluates the stream only when its condition holds. The LogMessage is a temporary
  // that is destroyed at the end of the full statement, after the text has been streamed in; its
  // file and line arguments come out as "store(7)".
  LAZY_STREAM(
      ::cef::logging::LogMessage("store", 7, cef::logging::LOG_ERROR).stream(),
      LOG_IS_ON(ERROR))
      << "built by hand";
  std::vector<std::string> lines = ReadLines(path);
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find(":ERROR:store(7)] built by hand"))
      << lines[0];
  std::remove(path.c_str());
  cef_runtime::InitLogging(cef_runtime::LoggingSettings());
}
