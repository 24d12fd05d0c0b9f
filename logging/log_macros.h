// The logging convention of every component: test the level first (so a
// filtered-out message is never built), build the message with stream
// insertion in a log4cxx message buffer, and log it with its source location
// (path below the source root, full function signature, line).
//
//   static log4cxx::LoggerPtr logger = qor::logging::GetLogger("Component");
//   QOR_LOG_INFO(logger, "Loaded " << count << " items");
#ifndef QOR_LOGGING_LOG_MACROS_H_
#define QOR_LOGGING_LOG_MACROS_H_

#include <ios>
#include <ostream>

#include <log4cxx/helpers/messagebuffer.h>
#include <log4cxx/level.h>
#include <log4cxx/logger.h>
#include <log4cxx/spi/location/locationinfo.h>

namespace qor {
namespace logging {

// `file` without the source root (QOR_LOG_SOURCE_ROOT, set by the build),
// so locations read "bridge/trigger_handler.cc". A compiler cache may hand
// the compiler paths relative to a build folder inside the tree
// ("../bridge/trigger_handler.cc"); those lose their leading "../" parts.
// Other paths are unchanged.
constexpr const char* RelativeSourcePath(const char* file) {
#ifdef QOR_LOG_SOURCE_ROOT
  const char* root = QOR_LOG_SOURCE_ROOT;
  const char* p = file;
  while (*root && *p == *root) {
    ++root;
    ++p;
  }
  if (!*root)
    return p;
#endif
  const char* relative = file;
  while (relative[0] == '.' && relative[1] == '.' && relative[2] == '/') {
    relative += 3;
  }
  return relative;
}

// log4cxx hands every message buffer of a thread the same stream, so a line
// that changes the stream's format (std::hex, a precision) would pass it on
// to the thread's later lines. The stream's format goes back to the
// defaults before the message is taken from it; the text already written
// stays as it is. A message of strings alone never reaches a stream.
inline std::ostream& WithDefaultFormat(std::ostream& stream) {
  stream.flags(std::ios_base::dec | std::ios_base::skipws);
  stream.precision(6);
  stream.width(0);
  stream.fill(' ');
  return stream;
}
template <typename Buffer>
Buffer& WithDefaultFormat(Buffer& buffer) {
  return buffer;
}

}  // namespace logging
}  // namespace qor

#define QOR_LOG_LOCATION                                         \
  ::log4cxx::spi::LocationInfo(                                  \
      ::qor::logging::RelativeSourcePath(__FILE__),              \
      ::log4cxx::spi::LocationInfo::calcShortFileName(__FILE__), \
      __PRETTY_FUNCTION__, __LINE__)

#define QOR_LOG_AT(logger, enabled_for, level_getter, message)                \
  do {                                                                        \
    if (::log4cxx::Logger::enabled_for(logger)) {                             \
      ::log4cxx::helpers::MessageBuffer qor_log_buffer_;                      \
      (logger)->forcedLog(                                                    \
          ::log4cxx::Level::level_getter(),                                   \
          qor_log_buffer_.str(                                                \
              ::qor::logging::WithDefaultFormat(qor_log_buffer_ << message)), \
          QOR_LOG_LOCATION);                                                  \
    }                                                                         \
  } while (0)

#define QOR_LOG_DEBUG(logger, message) \
  QOR_LOG_AT(logger, isDebugEnabledFor, getDebug, message)
#define QOR_LOG_INFO(logger, message) \
  QOR_LOG_AT(logger, isInfoEnabledFor, getInfo, message)
#define QOR_LOG_WARN(logger, message) \
  QOR_LOG_AT(logger, isWarnEnabledFor, getWarn, message)
#define QOR_LOG_ERROR(logger, message) \
  QOR_LOG_AT(logger, isErrorEnabledFor, getError, message)

// Booleans are written as 1 or 0, thread ids in lower-case hexadecimal.
#define QOR_LOG_BOOL(value) ((value) ? 1 : 0)

#endif  // QOR_LOGGING_LOG_MACROS_H_
