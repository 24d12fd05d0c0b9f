// Captures what one logger writes ("LEVEL message" per line) into a temporary
// file for the duration of a test.

#ifndef QOR_UPDATE_TESTING_LOG_CAPTURE_H_
#define QOR_UPDATE_TESTING_LOG_CAPTURE_H_

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include <log4cxx/fileappender.h>
#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/logger.h>
#include <log4cxx/patternlayout.h>
#include <boost/filesystem.hpp>

namespace update_testing {

// Captures only while it exists, so it has to outlive the code whose lines are wanted. It sets no
// level of its own; the logger's level decides what arrives.
class LogCapture {
 public:
  explicit LogCapture(log4cxx::LoggerPtr logger)
      : logger_(std::move(logger)),
        path_((boost::filesystem::temp_directory_path() /
               boost::filesystem::unique_path("qor-log-%%%%-%%%%-%%%%"))
                  .string()) {
    LOG4CXX_DECODE_CHAR(file_name, path_);
    auto layout =
        std::make_shared<log4cxx::PatternLayout>(LOG4CXX_STR("%p %m%n"));
    // The false means the file is truncated rather than appended to.
    appender_ =
        std::make_shared<log4cxx::FileAppender>(layout, file_name, false);
    logger_->addAppender(appender_);
  }
  ~LogCapture() {
    // Detached before closing, so the logger no longer writes to a closed appender. The error code
    // overload keeps a failed removal from throwing out of the destructor.
    logger_->removeAppender(appender_);
    appender_->close();
    boost::system::error_code ec;
    boost::filesystem::remove(path_, ec);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Reads the file afresh on each call, so it can be used repeatedly during the capture.
  std::string text() const {
    std::ifstream in(path_);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

 private:
  log4cxx::LoggerPtr logger_;
  std::string path_;
  std::shared_ptr<log4cxx::FileAppender> appender_;
};

}  // namespace update_testing

#endif  // QOR_UPDATE_TESTING_LOG_CAPTURE_H_
