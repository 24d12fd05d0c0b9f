/*
 * Collects log lines in a bounded queue and hands them on in batches. Lines enter through
 * addPendingLine and leave through takePendingLinesLocked, which empties the queue in one step;
 * sendLogs turns a batch into process messages, writeJavascript into script calls. One
 * non-recursive mutex, pendingLock, guards the queue, the settings and the two flags, so it is
 * released before any call that may log or lock again. The flag sending keeps deliveries from
 * overlapping, and sendPosted keeps a second task from being posted while one is outstanding.
 */
#include "logging/log_proxy_appender.h"

#include <log4cxx/helpers/transcoder.h>
#include <log4cxx/logger.h>
#include <log4cxx/private/appenderskeleton_priv.h>

#include "common/process_messages.h"
#include "common/string_util.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_values.h"

using namespace log4cxx;  // NOLINT: IMPLEMENT_LOG4CXX_OBJECT needs the name.

IMPLEMENT_LOG4CXX_OBJECT(LogProxyAppender)

namespace log4cxx {

namespace {

const char kDroppedLevel[] = "warn";

// Cuts trailing blanks, carriage returns and line feeds.
std::string TrimLineEnd(const std::string& line) {
  // For "done \r\n" the last kept character is at index 3, so four characters remain. A line of
  // nothing but these characters gives npos and becomes empty. Tabs are not cut.
  size_t end = line.find_last_not_of(" \r\n");
  return end == std::string::npos ? std::string() : line.substr(0, end + 1);
}

}  // namespace

LogProxyAppender::LogProxyAppender() = default;

LogProxyAppender::~LogProxyAppender() = default;

void LogProxyAppender::append(const spi::LoggingEventPtr& event,
                              helpers::Pool& pool) {
  LogString formatted;
  LayoutPtr layout = getLayout();
  if (layout)
    layout->format(formatted, event, pool);
  else
    formatted = event->getMessage();

  std::string line;
  helpers::Transcoder::encodeUTF8(formatted, line);
  std::string level_name;
  helpers::Transcoder::encodeUTF8(event->getLevel()->toString(), level_name);

  addPendingLine(ToLower(level_name), std::move(line));

  bool send_now;
  {
    // The flag is copied in its own scope because sendLogs takes the same mutex, which a thread
    // must not lock twice.
    std::lock_guard<std::mutex> lock(pendingLock);
    send_now = sendImmediately;
  }
  if (send_now)
    sendLogs();
}

// static
void LogProxyAppender::append(std::string level, std::string line) {
  std::shared_ptr<LogProxyAppender> appender = FindRootAppender();
  if (!appender)
    return;
  // Only queues the line: sendImmediately is not consulted on this path, so the line waits for the
  // next delivery.
  appender->addPendingLine(std::move(level), std::move(line));
}

void LogProxyAppender::sendLogs() {
  std::unique_lock<std::mutex> lock(pendingLock);
  if (!targetBrowser)
    return;
  if (hasSendThread && !CefCurrentlyOn(sendThread)) {
    // postSendLogs takes pendingLock itself, so it must be free before the call.
    lock.unlock();
    postSendLogs();
    return;
  }
  // A delivery already running (further up this thread's stack, or on
  // another thread without a send thread) sends these lines after its own.
  if (sending)
    return;
  sending = true;
  // Ends the delivery however the loop is left, so a failed send never
  // blocks later ones.
  struct SendingReset {
    // A reference to the caller's lock, which is declared earlier and so outlives this object. The
    // flag is therefore cleared while the mutex is still held.
    std::unique_lock<std::mutex>& lock;
    bool& sending;
    ~SendingReset() {
      // An exception during sending arrives here with the mutex released, so it is taken again
      // before the flag is written.
      if (!lock.owns_lock())
        lock.lock();
      sending = false;
    }
  } reset{lock, sending};
  for (;;) {
    // Read again for each batch, so a browser set or cleared during a delivery counts from the
    // next batch on; with none, the remaining lines stay queued.
    CefRefPtr<CefBrowser> browser = targetBrowser;
    std::vector<PendingLine> lines;
    if (browser)
      lines = takePendingLinesLocked();
    // The empty check and the clearing of the flag happen under one hold of the lock. A line
    // queued before the check is sent by this loop, and a sendLogs call after it finds the flag
    // clear.
    if (lines.empty())
      break;
    // Copied under the lock, so replacing the observer during a batch does not disturb the one in
    // use.
    SendObserver observer = sendObserver;
    // Sent outside the lock: sending and the observer may log.
    lock.unlock();
    for (PendingLine& pending : lines) {
      CefRefPtr<CefProcessMessage> message =
          CefProcessMessage::Create(qor::messages::kAddLogAppender);
      CefRefPtr<CefListValue> args = message->GetArgumentList();
      args->SetSize(qor::messages::kAddLogAppenderSlotCount);
      args->SetString(qor::messages::kAddLogAppenderLevelSlot, pending.first);
      args->SetString(qor::messages::kAddLogAppenderLineSlot, pending.second);
      if (observer)
        observer(browser, message);
      browser->SendProcessMessage(PID_RENDERER, message);
    }
    lock.lock();
  }
}

void LogProxyAppender::postSendLogs() {
  // The task holds a weak reference, so a waiting post does not keep the appender alive and does
  // nothing once it is gone.
  std::weak_ptr<LogProxyAppender> self = weak_from_this();
  CefThreadId thread_id;
  {
    std::lock_guard<std::mutex> lock(pendingLock);
    // Only an appender owned by a shared pointer can be reached safely from
    // a task; one posted task sends everything pending when it runs.
    if (self.expired() || sendPosted)
      return;
    sendPosted = true;
    thread_id = sendThread;
  }
  class SendLogsTask : public CefTask {
   public:
    explicit SendLogsTask(std::weak_ptr<LogProxyAppender> appender)
        : appender_(std::move(appender)) {}
    void Execute() override {
      if (std::shared_ptr<LogProxyAppender> appender = appender_.lock()) {
        {
          std::lock_guard<std::mutex> lock(appender->pendingLock);
          // Cleared before sending, so a call from another thread during this delivery can post a
          // new task.
          appender->sendPosted = false;
        }
        appender->sendLogs();
      }
    }

   private:
    std::weak_ptr<LogProxyAppender> appender_;
    IMPLEMENT_REFCOUNTING(SendLogsTask);
  };
  // A refused post must clear the flag again, or later calls would believe a task is on its way
  // and never post one.
  if (!CefPostTask(thread_id, new SendLogsTask(self))) {
    std::lock_guard<std::mutex> lock(pendingLock);
    sendPosted = false;
  }
}

// static
std::string LogProxyAppender::BuildLogMessageScript(const std::string& level,
                                                    const std::string& line) {
  // Both texts come from other components or processes: each is escaped so
  // it cannot end its string literal.
  return "QOR.eventBridge.receiver.emit('LogMessage', \"" +
         EscapeString(level) + "\", \"" + EscapeString(TrimLineEnd(line)) +
         "\");";
}

// static
void LogProxyAppender::writeJavascript(CefRefPtr<CefV8Context> context) {
  if (!context || !context->IsValid())
    return;
  // Property reads need the context entered; entering again is harmless when
  // called from inside it.
  if (!context->Enter())
    return;

  CefRefPtr<CefFrame> frame;
  std::shared_ptr<LogProxyAppender> appender;
  bool ready = false;
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  if (global) {
    CefRefPtr<CefV8Value> app = global->GetValue("App");
    if (app && app->IsObject()) {
      CefRefPtr<CefV8Value> attributes = app->GetValue("attributes");
      if (attributes && attributes->IsObject()) {
        appender = FindRootAppender();
        CefRefPtr<CefBrowser> browser = context->GetBrowser();
        if (browser)
          frame = browser->GetMainFrame();
        ready = appender && frame;
      }
    }
  }
  // Balances Enter on every path, whichever of the nested checks failed, and comes before any
  // script is run through the frame.
  context->Exit();
  if (!ready)
    return;

  // Taken under the lock, written outside it: running script may log, and
  // lines logged meanwhile stay pending for the next request.
  for (const PendingLine& pending : appender->takePendingLines()) {
    frame->ExecuteJavaScript(
        BuildLogMessageScript(pending.first, pending.second), "", 0);
  }
}

void LogProxyAppender::close() {
  // Takes the mutex of the log4cxx base class, which guards its closed flag; pendingLock is not
  // involved.
  std::lock_guard<std::recursive_mutex> lock(m_priv->mutex);
  if (!m_priv->closed)
    m_priv->closed = true;
}

bool LogProxyAppender::requiresLayout() const {
  // A layout is optional because append falls back to the bare message.
  return false;
}

void LogProxyAppender::setTargetBrowser(CefRefPtr<CefBrowser> browser) {
  std::lock_guard<std::mutex> lock(pendingLock);
  targetBrowser = browser;
}

void LogProxyAppender::setSendImmediately(bool send_immediately) {
  std::lock_guard<std::mutex> lock(pendingLock);
  sendImmediately = send_immediately;
}

void LogProxyAppender::setSendThread(CefThreadId thread_id) {
  std::lock_guard<std::mutex> lock(pendingLock);
  hasSendThread = true;
  sendThread = thread_id;
}

void LogProxyAppender::clearSendThread() {
  std::lock_guard<std::mutex> lock(pendingLock);
  // sendThread keeps its old value, which sendLogs ignores while hasSendThread is false.
  hasSendThread = false;
}

void LogProxyAppender::setSendObserver(SendObserver observer) {
  std::lock_guard<std::mutex> lock(pendingLock);
  sendObserver = std::move(observer);
}

void LogProxyAppender::setMaxPendingLines(size_t max_lines) {
  std::lock_guard<std::mutex> lock(pendingLock);
  maxPendingLines = max_lines;
  // Applies a smaller bound at once instead of waiting for the next line.
  trimToBoundLocked();
}

size_t LogProxyAppender::getMaxPendingLines() const {
  std::lock_guard<std::mutex> lock(pendingLock);
  return maxPendingLines;
}

void LogProxyAppender::addPendingLine(std::string level, std::string line) {
  std::lock_guard<std::mutex> lock(pendingLock);
  pendingLines.emplace_back(std::move(level), std::move(line));
  // With a bound of 2 and lines a and b queued, adding c drops a and raises droppedLines to 1.
  trimToBoundLocked();
}

std::vector<LogProxyAppender::PendingLine> LogProxyAppender::getPendingLines()
    const {
  std::lock_guard<std::mutex> lock(pendingLock);
  return std::vector<PendingLine>(pendingLines.begin(), pendingLines.end());
}

size_t LogProxyAppender::getDroppedLineCount() const {
  std::lock_guard<std::mutex> lock(pendingLock);
  // Counts drops since the queue was last taken, not over the appender's lifetime.
  return droppedLines;
}

// static
std::shared_ptr<LogProxyAppender> LogProxyAppender::FindRootAppender() {
  AppenderPtr appender =
      Logger::getRootLogger()->getAppender(LOG4CXX_STR(kRootAppenderName));
  if (!appender)
    return nullptr;
  // The cast gives null when the appender under this name is of another type, so callers need just
  // one null check.
  return ::log4cxx::cast<::log4cxx::LogProxyAppender>(appender);
}

std::vector<LogProxyAppender::PendingLine>
LogProxyAppender::takePendingLines() {
  std::lock_guard<std::mutex> lock(pendingLock);
  return takePendingLinesLocked();
}

// The caller must hold pendingLock. Queue and drop counter are reset together, so each drop is
// reported in one notice only.
std::vector<LogProxyAppender::PendingLine>
LogProxyAppender::takePendingLinesLocked() {
  std::vector<PendingLine> lines;
  if (pendingLines.empty() && droppedLines == 0)
    return lines;
  // One extra place for the dropped notice, which goes first because the lost lines were older
  // than those still queued.
  lines.reserve(pendingLines.size() + 1);
  if (droppedLines > 0) {
    lines.emplace_back(kDroppedLevel,
                       std::to_string(droppedLines) + " log lines dropped");
    droppedLines = 0;
  }
  for (PendingLine& pending : pendingLines)
    lines.push_back(std::move(pending));
  pendingLines.clear();
  return lines;
}

// The caller must hold pendingLock. The loop, rather than a single removal, serves a lowered
// bound: going from 5 queued lines to a bound of 2 drops three.
void LogProxyAppender::trimToBoundLocked() {
  if (maxPendingLines == 0)
    return;
  while (pendingLines.size() > maxPendingLines) {
    pendingLines.pop_front();
    ++droppedLines;
  }
}

}  // namespace log4cxx
