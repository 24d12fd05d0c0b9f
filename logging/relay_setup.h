// Sets up the process's single log destination: the relay appender on the
// root logger under its appender name (kRelayAppenderName), with the pattern
// layout "%d [%t] %-5p %c - %m%n" and threshold INFO.
#ifndef QOR_LOGGING_RELAY_SETUP_H_
#define QOR_LOGGING_RELAY_SETUP_H_

#include <cstddef>
#include <memory>

#include "logging/log_proxy_appender.h"

namespace qor {
namespace logging {

// The relay's appender name on the root logger.
inline constexpr const char* kRelayAppenderName =
    log4cxx::LogProxyAppender::kRootAppenderName;
extern const char kRelayPattern[];  // "%d [%t] %-5p %c - %m%n"

// Builds the relay appender (bounded to `max_pending_lines`, 0 = unbounded)
// and adds it to the root logger. When the root logger already has a relay
// it is returned with its bound updated instead, so a process never gets two.
std::shared_ptr<log4cxx::LogProxyAppender> AttachRelayAppender(
    size_t max_pending_lines =
        log4cxx::LogProxyAppender::kDefaultMaxPendingLines);

}  // namespace logging
}  // namespace qor

#endif  // QOR_LOGGING_RELAY_SETUP_H_
