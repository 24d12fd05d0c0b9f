// The system's named loggers: one log4cxx logger per component, named
// "com.qor.sb." followed by the component.
#ifndef QOR_LOGGING_LOGGERS_H_
#define QOR_LOGGING_LOGGERS_H_

#include <log4cxx/logger.h>

#include <string>

namespace qor {
namespace logging {

// Prefix of every logger name of the system.
extern const char kLoggerPrefix[];  // "com.qor.sb."

// Component names (the part after the prefix).
extern const char kTriggerHandler[];    // native bridge
extern const char kFileDownloader[];    // file downloader
extern const char kQORUpdateMac[];      // update controller
extern const char kMain[];              // application main file
extern const char kClientHandler[];     // browser-side client code
extern const char kQORConfiguration[];  // configuration store
extern const char kPeer[];              // reference browser-process peer

// Full logger name of a component: "com.qor.sb." + component.
std::string LoggerName(const std::string& component);

// The logger of a component (created by log4cxx on first request; the same
// object on every later call).
log4cxx::LoggerPtr GetLogger(const std::string& component);

}  // namespace logging
}  // namespace qor

#endif  // QOR_LOGGING_LOGGERS_H_
