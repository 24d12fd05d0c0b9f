// peer::PeerLogRelay: sends qor-peer's own log lines (INFO and above, kept by
// the log relay appender on the root logger) and the --relay-log lines to the
// page's renderer as qor::messages::kAddLogAppender messages, one per line.
// Lines logged before the page has loaded are kept and go out, oldest first,
// when it has; after that every line is sent as it is logged. Messages are
// sent on the browser's main thread, whichever thread logged them.
#ifndef QOR_PEER_PEER_LOG_RELAY_H_
#define QOR_PEER_PEER_LOG_RELAY_H_

#include <cstddef>
#include <memory>
#include <vector>

#include "include/cef_browser.h"
#include "logging/log_proxy_appender.h"
#include "peer/peer_options.h"

namespace peer {

class PeerLogRelay {
 public:
  // Attaches the relay to the root logger (pending lines bounded to
  // |max_pending_lines|, 0 = unbounded). |observer| is told about each
  // message just before it is sent, on the main thread.
  PeerLogRelay(size_t max_pending_lines,
               log4cxx::LogProxyAppender::SendObserver observer);
  // Stops sending.
  ~PeerLogRelay();

  // Queues |relay_lines| behind the lines logged so far and sends them all
  // to the renderer of |browser|; from now on lines are sent as logged.
  void Start(CefRefPtr<CefBrowser> browser,
             const std::vector<RelayLogLine>& relay_lines);
  // Nothing more is sent (later lines stay pending); the browser and the
  // observer are let go.
  void Stop();

 private:
  std::shared_ptr<log4cxx::LogProxyAppender> appender_;

  PeerLogRelay(const PeerLogRelay&) = delete;
  PeerLogRelay& operator=(const PeerLogRelay&) = delete;
};

}  // namespace peer

#endif  // QOR_PEER_PEER_LOG_RELAY_H_
