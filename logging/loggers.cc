/*
 * Turns a component into a log4cxx logger through its prefixed name: "Main" yields
 * "com.qor.sb.Main". The dots make these loggers children of "com.qor.sb", whose level they
 * inherit unless given their own.
 */
#include "logging/loggers.h"

namespace qor {
namespace logging {

const char kLoggerPrefix[] = "com.qor.sb.";
const char kTriggerHandler[] = "TriggerHandler";
const char kFileDownloader[] = "FileDownloader";
const char kQORUpdateMac[] = "QORUpdateMac";
const char kMain[] = "Main";
const char kClientHandler[] = "ClientHandler";
const char kQORConfiguration[] = "QORConfiguration";
const char kPeer[] = "Peer";

std::string LoggerName(const std::string& component) {
  return kLoggerPrefix + component;
}

log4cxx::LoggerPtr GetLogger(const std::string& component) {
  return log4cxx::Logger::getLogger(LoggerName(component));
}

}  // namespace logging
}  // namespace qor
