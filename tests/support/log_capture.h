// Collects what one log4cxx logger emits (level and message) while the object
// lives, so that tests can assert on exact log lines.
#ifndef QOR_TESTS_SUPPORT_LOG_CAPTURE_H_
#define QOR_TESTS_SUPPORT_LOG_CAPTURE_H_

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <log4cxx/logger.h>

namespace qor_test {

struct CapturedLine {
  std::string level;  // "DEBUG", "INFO", "WARN", "ERROR", ...
  std::string message;
};

class LogCapture {
 public:
  // Which events reach the capture: every level (the logger's level is
  // lowered while the capture lives), or only those the logger lets through.
  enum class Levels { kAll, kLoggersOwn };

  explicit LogCapture(const std::string& logger_name,
                      Levels levels = Levels::kAll);
  explicit LogCapture(log4cxx::LoggerPtr logger, Levels levels = Levels::kAll);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<CapturedLine> lines() const;
  // Every line as "LEVEL message\n", in order.
  std::string text() const;
  // The messages logged at |level| ("ERROR", ...), in order.
  std::vector<std::string> MessagesAt(const std::string& level) const;
  // True when some line at |level| starts with |prefix|.
  bool HasLineStartingWith(const std::string& level,
                           const std::string& prefix) const;
  void Clear();

 private:
  class Sink;
  log4cxx::LoggerPtr logger_;
  log4cxx::LevelPtr previous_level_;
  bool restore_level_;
  std::shared_ptr<Sink> sink_;
};

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_LOG_CAPTURE_H_
