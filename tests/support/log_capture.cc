/*
 * Attaches an in-memory appender to one log4cxx logger and answers questions about what reached
 * it. Logging threads push into the sink under its mutex; the searching methods work on the copy
 * that lines() returns, so they hold no lock while they compare.
 */
#include "tests/support/log_capture.h"

#include <utility>

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/level.h>
#include <log4cxx/spi/loggingevent.h>

namespace qor_test {

// Loggers may be written from several threads at once.
class LogCapture::Sink : public log4cxx::AppenderSkeleton {
 public:
  void append(const log4cxx::spi::LoggingEventPtr& event,
              log4cxx::helpers::Pool&) override {
    std::lock_guard<std::mutex> lock(mutex);
    lines.push_back({event->getLevel()->toString(), event->getMessage()});
  }
  void close() override {}
  bool requiresLayout() const override { return false; }

  mutable std::mutex mutex;
  std::vector<CapturedLine> lines;
};

LogCapture::LogCapture(const std::string& logger_name, Levels levels)
    : LogCapture(log4cxx::Logger::getLogger(logger_name), levels) {}

// The old level is read in the initializer list, before the body can change it. getLevel() gives
// only the level set on this logger itself, null when it inherits one, so that is what the
// destructor puts back.
LogCapture::LogCapture(log4cxx::LoggerPtr logger, Levels levels)
    : logger_(std::move(logger)),
      previous_level_(logger_->getLevel()),
      restore_level_(levels == Levels::kAll),
      sink_(std::make_shared<Sink>()) {
  sink_->setName("qor-test-log-capture");
  if (restore_level_)
    logger_->setLevel(log4cxx::Level::getAll());
  logger_->addAppender(sink_);
}

LogCapture::~LogCapture() {
  logger_->removeAppender(sink_);
  if (restore_level_)
    logger_->setLevel(previous_level_);
}

std::vector<CapturedLine> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(sink_->mutex);
  return sink_->lines;
}

std::string LogCapture::text() const {
  std::string out;
  for (const CapturedLine& line : lines())
    out += line.level + " " + line.message + "\n";
  return out;
}

std::vector<std::string> LogCapture::MessagesAt(
    const std::string& level) const {
  std::vector<std::string> out;
  for (const CapturedLine& line : lines()) {
    if (line.level == level)
      out.push_back(line.message);
  }
  return out;
}

bool LogCapture::HasLineStartingWith(const std::string& level,
                                     const std::string& prefix) const {
  for (const CapturedLine& line : lines()) {
    // compare() clamps the range to the message's length, so a message shorter than the prefix
    // just fails to match, and an empty prefix matches every message at the level.
    if (line.level == level &&
        line.message.compare(0, prefix.size(), prefix) == 0) {
      return true;
    }
  }
  return false;
}

void LogCapture::Clear() {
  std::lock_guard<std::mutex> lock(sink_->mutex);
  sink_->lines.clear();
}

}  // namespace qor_test
