// The log relay: a log4cxx appender that keeps every formatted log line as a
// pending (level, line) pair until it is delivered, either into the page as
// "LogMessage" events (writeJavascript) or to a browser's renderer as
// qor::messages::kAddLogAppender process messages (sendLogs).
//
// The pending list is bounded: past the bound the oldest lines are dropped and
// the next delivery starts with one warn line "N log lines dropped". A lock
// guards the list, so lines may be logged from any thread.
//
// A process that sends (the browser-process peer) names the thread its
// browser must be used on (setSendThread): sendLogs called elsewhere posts
// itself there, so lines logged on any thread go out in the order they were
// logged.
#ifndef QOR_LOGGING_LOG_PROXY_APPENDER_H_
#define QOR_LOGGING_LOG_PROXY_APPENDER_H_

#include <log4cxx/appenderskeleton.h>
#include <log4cxx/helpers/pool.h>
#include <log4cxx/spi/loggingevent.h>

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_process_message.h"
#include "include/cef_task.h"
#include "include/cef_v8.h"

namespace log4cxx {

class LogProxyAppender : public AppenderSkeleton,
                         public std::enable_shared_from_this<LogProxyAppender> {
 public:
  // A pending line: (level name in lower case, formatted line in UTF-8).
  typedef std::pair<std::string, std::string> PendingLine;

  // Told about each message sendLogs sends, just before it goes out, on the
  // sending thread. It may log: such lines are sent after the current batch.
  typedef std::function<void(CefRefPtr<CefBrowser> browser,
                             CefRefPtr<CefProcessMessage> message)>
      SendObserver;

  // Default bound of the pending list.
  static constexpr size_t kDefaultMaxPendingLines = 10000;

  // The relay's appender name on the root logger. The process message that
  // carries lines between processes has the same text but is a different
  // thing: qor::messages::kAddLogAppender.
  static constexpr char kRootAppenderName[] = "AddLogAppender";

  DECLARE_LOG4CXX_OBJECT(LogProxyAppender)
  BEGIN_LOG4CXX_CAST_MAP()
  LOG4CXX_CAST_ENTRY(LogProxyAppender)
  LOG4CXX_CAST_ENTRY_CHAIN(AppenderSkeleton)
  END_LOG4CXX_CAST_MAP()

  LogProxyAppender();
  ~LogProxyAppender() override;

  // Keeps the event's formatted line (the layout's output, or the bare
  // message without a layout); sends at once when sendImmediately is set.
  void append(const spi::LoggingEventPtr& event, helpers::Pool& pool) override;

  // Adds a line received from another process to the pending lines of the
  // root logger's relay (kRootAppenderName); dropped when there is none.
  static void append(std::string level, std::string line);

  // Sends every pending line to the renderer of targetBrowser as one
  // qor::messages::kAddLogAppender message each, oldest first, then forgets
  // them. Without a target browser the lines stay pending. With a send
  // thread, a call from another thread posts the sending there (the lines
  // stay pending when it cannot be posted). Lines logged while a delivery
  // runs (on any thread, or from within the sending) are sent by that
  // delivery after the ones it holds, so the order is kept.
  void sendLogs();

  // Writes the pending lines of the root logger's relay into the page of
  // `context` as QOR.eventBridge.receiver.emit('LogMessage', level, line)
  // calls in the main frame, oldest first. Does nothing (the lines stay
  // pending) unless the page has a global "App" object with an "attributes"
  // object.
  static void writeJavascript(CefRefPtr<CefV8Context> context);

  // The script that delivers one line into the page (trailing blanks and
  // line ends cut, level and line escaped for a string literal).
  static std::string BuildLogMessageScript(const std::string& level,
                                           const std::string& line);

  // Marks the appender closed; pending lines are kept.
  void close() override;
  bool requiresLayout() const override;

  void setTargetBrowser(CefRefPtr<CefBrowser> browser);
  void setSendImmediately(bool send_immediately);
  // sendLogs uses the target browser only on |thread_id|.
  void setSendThread(CefThreadId thread_id);
  // sendLogs sends on the calling thread (the initial state).
  void clearSendThread();
  // Null removes the observer.
  void setSendObserver(SendObserver observer);
  // 0 means unbounded. Shrinking drops the oldest lines beyond the bound.
  void setMaxPendingLines(size_t max_lines);
  size_t getMaxPendingLines() const;

  // Adds one line to this appender's pending list (bounded).
  void addPendingLine(std::string level, std::string line);
  // A copy of the pending lines, oldest first (without the dropped notice).
  std::vector<PendingLine> getPendingLines() const;
  size_t getDroppedLineCount() const;

  // The relay attached to the root logger under kRootAppenderName, or null.
  static std::shared_ptr<LogProxyAppender> FindRootAppender();

 private:
  // Removes and returns every pending line, led by the "dropped" notice when
  // lines were dropped since the last delivery.
  std::vector<PendingLine> takePendingLines();
  std::vector<PendingLine> takePendingLinesLocked();
  void trimToBoundLocked();
  // Posts sendLogs to the send thread unless a post is outstanding.
  void postSendLogs();

  mutable std::mutex pendingLock;
  std::deque<PendingLine> pendingLines;
  size_t maxPendingLines = kDefaultMaxPendingLines;
  size_t droppedLines = 0;
  CefRefPtr<CefBrowser> targetBrowser;
  bool sendImmediately = false;
  bool hasSendThread = false;
  CefThreadId sendThread = TID_UI;
  bool sendPosted = false;  // a posted sendLogs has not run yet
  bool sending = false;     // a delivery is running
  SendObserver sendObserver;
};

LOG4CXX_PTR_DEF(LogProxyAppender);

}  // namespace log4cxx

#endif  // QOR_LOGGING_LOG_PROXY_APPENDER_H_
