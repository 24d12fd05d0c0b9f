/*
 * Connects the renderer's callbacks to the configuration store, the log relay and the native
 * bridge. Each new script context makes the delegate ask the browser process for the
 * configuration; the text arrives later in a separate message, so page scripts may already be
 * running when it is applied. Whatever the store or the log relay throws is caught here and
 * becomes a log line. The delegate holds no data itself: its work changes state kept by the store
 * and the appender.
 */
#include "bridge/custom_delegates.h"

#include <exception>
#include <string>

#include "bridge/frame_trust.h"
#include "bridge/trigger_handler.h"
#include "common/process_messages.h"
#include "config/qor_configuration.h"
#include "include/cef_request.h"
#include "include/cef_values.h"
#include "logging/log_macros.h"
#include "logging/log_proxy_appender.h"
#include "logging/loggers.h"

namespace custom_delegates {

namespace {

log4cxx::LoggerPtr logger = qor::logging::GetLogger("TriggerRenderDelegate");

constexpr char kSecureBrowserScript[] = "navigator.isSecureBrowser = true;";

// Makes sure the store exists and, since this renderer process owns its
// cross-origin whitelist, hands the store a handle so that a configured
// "ValidURLPrefix" rebuilds the whitelist.
void EnsureConfigurationStore() {
  // Only the address of this variable is used. Being static, it stays valid and the same for the
  // life of the process, so repeated calls pass the same handle.
  static char cross_origin_whitelist_owner;
  QORConfiguration::get()->SetCrossOriginHandle(&cross_origin_whitelist_owner);
}

// Applies the browser process's configuration. A text the store rejects is
// logged and otherwise ignored: the renderer keeps what the store kept.
void ApplyBrowserConfiguration(const std::string& text) {
  try {
    QORConfiguration::get()->ApplyConfiguration(text);
  } catch (const std::exception& e) {
    // The line gives the size and the reason but not the text, which keeps configuration contents
    // out of this message.
    QOR_LOG_ERROR(logger, "Configuration from the browser process rejected ("
                              << text.size() << " bytes): " << e.what());
  } catch (...) {
    QOR_LOG_ERROR(logger, "Configuration from the browser process rejected ("
                              << text.size() << " bytes)");
  }
}

void QueueRelayedLogLine(const std::string& level, const std::string& line) {
  try {
    // A failed append costs just this line: the exception stops here and the caller still reports
    // the message as handled.
    log4cxx::LogProxyAppender::append(level, line);
  } catch (const std::exception& e) {
    QOR_LOG_ERROR(logger, "Relayed log line dropped: " << e.what());
  } catch (...) {
    QOR_LOG_ERROR(logger, "Relayed log line dropped");
  }
}

}  // namespace

void CreateRenderDelegates(client::ClientAppRenderer::DelegateSet& delegates) {
  delegates.insert(new TriggerRenderDelegate());
}

TriggerRenderDelegate::TriggerRenderDelegate() = default;

TriggerRenderDelegate::~TriggerRenderDelegate() = default;

void TriggerRenderDelegate::OnWebKitInitialized(
    CefRefPtr<client::ClientAppRenderer> /* app */) {
  try {
    // A failure here is logged and does not stop the extension below from being registered.
    EnsureConfigurationStore();
  } catch (const std::exception& e) {
    QOR_LOG_ERROR(logger, "Configuration store unavailable: " << e.what());
  } catch (...) {
    QOR_LOG_ERROR(logger, "Configuration store unavailable");
  }
  // The extension registry keeps the handler alive once setup succeeds.
  CefRefPtr<TriggerHandler> handler = new TriggerHandler();
  handler->setup();
}

void TriggerRenderDelegate::OnContextCreated(
    CefRefPtr<client::ClientAppRenderer> /* app */,
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefRefPtr<CefV8Context> /* context */) {
  if (frame)
    frame->ExecuteJavaScript(kSecureBrowserScript, frame->GetURL(), 0);
  // Tested apart from the frame, so a missing frame does not prevent the request. Subframes have
  // contexts of their own: a page with two of them sends three requests.
  if (browser) {
    browser->SendProcessMessage(
        PID_BROWSER,
        CefProcessMessage::Create(qor::messages::kGetQORConfiguration));
  }
}

bool TriggerRenderDelegate::OnBeforeNavigation(
    CefRefPtr<client::ClientAppRenderer> /* app */,
    CefRefPtr<CefBrowser> /* browser */,
    CefRefPtr<CefFrame> frame,
    CefRefPtr<CefRequest> request,
    cef_navigation_type_t /* navigation_type */,
    bool /* is_redirect */) {
  if (!request)
    return false;
  // Without a frame the source is empty, which MayNavigate accepts for a file target, whereas a
  // page loaded over https is refused one.
  const std::string from = frame ? frame->GetURL().ToString() : std::string();
  const std::string to = request->GetURL().ToString();
  if (bridge::MayNavigate(from, to))
    return false;
  QOR_LOG_WARN(logger, "Navigation refused from origin "
                           << bridge::OriginOf(from) << " to " << to);
  return true;
}

bool TriggerRenderDelegate::OnProcessMessageReceived(
    CefRefPtr<client::ClientAppRenderer> /* app */,
    CefRefPtr<CefBrowser> /* browser */,
    CefProcessId /* source_process */,
    CefRefPtr<CefProcessMessage> message) {
  if (!message)
    return false;
  const std::string name = message->GetName().ToString();
  if (name == qor::messages::kAddLogAppender) {
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    // The count is checked before a slot is read; a message with three slots, for example, is
    // reported as unhandled.
    if (!args || args->GetSize() != qor::messages::kAddLogAppenderSlotCount)
      return false;
    QueueRelayedLogLine(
        args->GetString(qor::messages::kAddLogAppenderLevelSlot).ToString(),
        args->GetString(qor::messages::kAddLogAppenderLineSlot).ToString());
    return true;
  }
  if (name == qor::messages::kSetQORConfiguration) {
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    if (!args ||
        args->GetSize() != qor::messages::kSetQORConfigurationSlotCount) {
      return false;
    }
    ApplyBrowserConfiguration(
        args->GetString(qor::messages::kSetQORConfigurationTextSlot)
            .ToString());
    // True means the message was recognised, not that the store accepted the text, since a
    // rejection is only logged.
    return true;
  }
  return false;
}

}  // namespace custom_delegates
