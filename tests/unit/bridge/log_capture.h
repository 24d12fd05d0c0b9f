// Test helper: collects every event a log4cxx logger emits (level and
// message) while it is alive, so tests can assert on exact log lines.
#ifndef QOR_TESTS_UNIT_BRIDGE_LOG_CAPTURE_H_
#define QOR_TESTS_UNIT_BRIDGE_LOG_CAPTURE_H_

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/logger.h>

#include <memory>
#include <string>
#include <vector>

namespace bridge_test {

struct CapturedLine {
  std::string level;  // "DEBUG", "INFO", "WARN", "ERROR", ...
  std::string message;
};

class LogCapture {
 public:
  // Captures the logger named |logger_name| at every level.
  explicit LogCapture(const std::string& logger_name);
  ~LogCapture();

  const std::vector<CapturedLine>& lines() const;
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
  std::shared_ptr<Sink> sink_;
};

}  // namespace bridge_test

#endif  // QOR_TESTS_UNIT_BRIDGE_LOG_CAPTURE_H_
