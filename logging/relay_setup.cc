/*
 * Attaches one relay appender to the root logger, where events from loggers below it arrive by
 * log4cxx's additivity. A repeated call finds the first relay and changes only its bound.
 */
#include "logging/relay_setup.h"

#include <log4cxx/level.h>
#include <log4cxx/logger.h>
#include <log4cxx/patternlayout.h>

namespace qor {
namespace logging {

const char kRelayPattern[] = "%d [%t] %-5p %c - %m%n";

std::shared_ptr<log4cxx::LogProxyAppender> AttachRelayAppender(
    size_t max_pending_lines) {
  std::shared_ptr<log4cxx::LogProxyAppender> existing =
      log4cxx::LogProxyAppender::FindRootAppender();
  if (existing) {
    existing->setMaxPendingLines(max_pending_lines);
    return existing;
  }

  auto layout = std::make_shared<log4cxx::PatternLayout>();
  layout->setConversionPattern(LOG4CXX_STR(kRelayPattern));

  // Bound, name, layout and threshold are set before addAppender, because events can reach the
  // appender as soon as it is attached.
  auto appender = std::make_shared<log4cxx::LogProxyAppender>();
  appender->setMaxPendingLines(max_pending_lines);
  appender->setName(LOG4CXX_STR(kRelayAppenderName));
  appender->setLayout(layout);
  appender->setThreshold(log4cxx::Level::getInfo());
  log4cxx::Logger::getRootLogger()->addAppender(appender);
  return appender;
}

}  // namespace logging
}  // namespace qor
