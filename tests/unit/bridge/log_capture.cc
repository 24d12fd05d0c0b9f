/*
 * Records the events of one log4cxx logger in memory by attaching an appender to it for the
 * lifetime of a LogCapture. The constructor saves the logger's level before opening it fully, the
 * destructor detaches the sink and puts that level back, and the queries in between scan the
 * recorded lines in arrival order.
 */
#include "tests/unit/bridge/log_capture.h"

#include <log4cxx/level.h>
#include <log4cxx/spi/loggingevent.h>

namespace bridge_test {

class LogCapture::Sink : public log4cxx::AppenderSkeleton {
 public:
  void append(const log4cxx::spi::LoggingEventPtr& event,
              log4cxx::helpers::Pool&) override {
    lines.push_back({event->getLevel()->toString(), event->getMessage()});
  }
  void close() override {}
  bool requiresLayout() const override { return false; }

  std::vector<CapturedLine> lines;
};

LogCapture::LogCapture(const std::string& logger_name)
    : logger_(log4cxx::Logger::getLogger(logger_name)),
      previous_level_(logger_->getLevel()),
      sink_(std::make_shared<Sink>()) {
  sink_->setName("bridge-test-capture");
  logger_->setLevel(log4cxx::Level::getAll());
  logger_->addAppender(sink_);
}

LogCapture::~LogCapture() {
  logger_->removeAppender(sink_);
  logger_->setLevel(previous_level_);
}

const std::vector<CapturedLine>& LogCapture::lines() const {
  // Refers to the live vector, so further logging or Clear() can invalidate iterators into it.
  return sink_->lines;
}

std::vector<std::string> LogCapture::MessagesAt(
    const std::string& level) const {
  std::vector<std::string> out;
  for (const CapturedLine& line : sink_->lines) {
    if (line.level == level)
      out.push_back(line.message);
  }
  return out;
}

bool LogCapture::HasLineStartingWith(const std::string& level,
                                     const std::string& prefix) const {
  for (const CapturedLine& line : sink_->lines) {
    // A message shorter than the prefix compares unequal, and an empty prefix matches any line of
    // the level.
    if (line.level == level &&
        line.message.compare(0, prefix.size(), prefix) == 0) {
      return true;
    }
  }
  return false;
}

void LogCapture::Clear() {
  sink_->lines.clear();
}

}  // namespace bridge_test
