#include "peer/peer_log_relay.h"

#include <utility>

#include "include/cef_task.h"
#include "logging/relay_setup.h"

namespace peer {

PeerLogRelay::PeerLogRelay(size_t max_pending_lines,
                           log4cxx::LogProxyAppender::SendObserver observer)
    : appender_(qor::logging::AttachRelayAppender(max_pending_lines)) {
  // The runtime's browsers are used on the main thread only.
  appender_->setSendThread(TID_UI);
  appender_->setSendObserver(std::move(observer));
}

PeerLogRelay::~PeerLogRelay() {
  Stop();
}

void PeerLogRelay::Start(CefRefPtr<CefBrowser> browser,
                         const std::vector<RelayLogLine>& relay_lines) {
  // Through the same pending list as logged lines, so all keep their order.
  for (const RelayLogLine& line : relay_lines)
    log4cxx::LogProxyAppender::append(line.level, line.text);
  appender_->setTargetBrowser(browser);
  appender_->setSendImmediately(true);
  appender_->sendLogs();
}

void PeerLogRelay::Stop() {
  appender_->setSendImmediately(false);
  appender_->setTargetBrowser(nullptr);
  appender_->setSendObserver(nullptr);
}

}  // namespace peer
