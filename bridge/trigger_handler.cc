#include "bridge/trigger_handler.h"

#include <json/json.h>

#include <cstdint>
#include <exception>
#include <vector>

#include "bridge/frame_trust.h"
#include "bridge/json_to_v8.h"
#include "bridge/script_literal.h"
#include "bridge/shared_app_code_js.h"
#include "bridge/v8_util.h"
#include "common/process_messages.h"
#include "common/qor_helpers.h"
#include "common/secret_redaction.h"
#include "config/qor_configuration.h"
#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_values.h"
#include "logging/log_macros.h"
#include "logging/log_proxy_appender.h"
#include "logging/loggers.h"
#include "platform_info/platform_info.h"
#include "platform_info/qor_readiness_tests.h"

namespace {

log4cxx::LoggerPtr logger =
    qor::logging::GetLogger(qor::logging::kTriggerHandler);

bool IsString(const CefRefPtr<CefV8Value>& value) {
  return value && value->IsString();
}

// The browser of the V8 context that is current during the native call.
CefRefPtr<CefBrowser> CurrentBrowser() {
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  if (!context)
    return nullptr;
  return context->GetBrowser();
}

// The frame the called function belongs to (the current context), if any.
CefRefPtr<CefFrame> CallingFrame() {
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  return context ? context->GetFrame() : nullptr;
}

// The frame whose script is running (the entered context), if any. It
// differs from CallingFrame() when one frame's script calls a function of
// another frame it can reach.
CefRefPtr<CefFrame> RunningScriptFrame() {
  CefRefPtr<CefV8Context> context = CefV8Context::GetEnteredContext();
  return context ? context->GetFrame() : nullptr;
}

// The first of the two frames of a call that the assessment does not trust,
// or null when both are trusted. A missing frame is not trusted.
struct Untrusted {
  bool found = false;
  CefRefPtr<CefFrame> frame;
};
Untrusted FindUntrustedFrame() {
  Untrusted result;
  for (CefRefPtr<CefFrame> frame : {CallingFrame(), RunningScriptFrame()}) {
    if (!bridge::IsTrustedFrame(frame)) {
      result.found = true;
      result.frame = frame;
      return result;
    }
  }
  return result;
}

// The privileged calls: they change configuration or security, reveal
// identity, read or add readiness results, flush the log lines or quit.
bool IsPrivilegedCall(const std::string& function,
                      const CefV8ValueList& arguments) {
  if (function == "quit" || function == "getPlatformInfo" ||
      function == "addReadinessTests" || function == "getSavedReadiness" ||
      function == "parseSecurityDetails") {
    return true;
  }
  if (function != "onEvent" || arguments.empty() || !IsString(arguments[0]))
    return false;
  const std::string event = arguments[0]->GetStringValue().ToString();
  return event == "UpdateConfig" || event == "DoSendLogs";
}

// The name of a call in log lines and page errors, e.g. "onEvent(DoSendLogs)".
std::string CallName(const std::string& function,
                     const CefV8ValueList& arguments) {
  if (function == "onEvent" && !arguments.empty() && IsString(arguments[0]))
    return "onEvent(" + arguments[0]->GetStringValue().ToString() + ")";
  return function;
}

// One ERROR line per argument: "arg[i]" directly followed by the string's
// text, " invalid " for a value whose context is gone, or "?" otherwise.
void argumentListDump(const CefV8ValueList& arguments,
                      const log4cxx::LoggerPtr& log) {
  if (!log->isErrorEnabled())
    return;
  for (size_t i = 0; i < arguments.size(); ++i) {
    const CefRefPtr<CefV8Value>& value = arguments[i];
    if (!value || !value->IsValid()) {
      QOR_LOG_ERROR(log, "arg[" << i << "]"
                                << " invalid ");
    } else if (value->IsString()) {
      QOR_LOG_ERROR(log,
                    "arg[" << i << "]" << value->GetStringValue().ToString());
    } else {
      QOR_LOG_ERROR(log, "arg[" << i << "]"
                                << "?");
    }
  }
}

// Gives every argument a slot of the message's list and transfers it; an
// argument that cannot be transferred stays NULL and is logged.
void copyArgsToMessage(const CefV8ValueList& arguments,
                       CefRefPtr<CefProcessMessage> message,
                       const log4cxx::LoggerPtr& log) {
  CefRefPtr<CefListValue> list = message->GetArgumentList();
  list->SetSize(arguments.size());
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (!v8util::SetListValue(list, static_cast<int>(i), arguments[i])) {
      QOR_LOG_ERROR(log, "failed to xfer argument "
                             << i << " = "
                             << static_cast<const void*>(arguments[i].get()));
    }
  }
}

// Reads configuration text from the page as the store reads it, without
// applying it. False for text the store rejects (not JSON, nested deeper
// than the reader allows, an array at the top); the store is asked to apply
// such text anyway, so that its own diagnostics are written and it keeps
// nothing, and the rejection is logged.
bool ReadPageConfiguration(const std::string& text, Json::Value* root) {
  if (qor::ParseConfigurationJson(text, root) && !root->isArray())
    return true;
  try {
    QORConfiguration::get()->parseJSONConfiguration(text, false);
  } catch (const std::exception& e) {
    QOR_LOG_WARN(logger, "Configuration from the web application rejected ("
                             << text.size() << " bytes): " << e.what());
    return false;
  } catch (...) {
  }
  QOR_LOG_WARN(logger, "Configuration from the web application rejected ("
                           << text.size() << " bytes)");
  return false;
}

// Applies configuration read by ReadPageConfiguration with the key
// whitelist off. Returns false (and logs why) when the store fails part way;
// whatever it stored before the failure stays.
bool ApplyPageConfiguration(Json::Value& root, size_t size) {
  try {
    QORConfiguration::get()->applyParsedConfiguration(root, false);
    return true;
  } catch (const std::exception& e) {
    QOR_LOG_ERROR(logger, "Configuration from the web application failed ("
                              << size << " bytes): " << e.what());
  } catch (...) {
    QOR_LOG_ERROR(logger, "Configuration from the web application failed ("
                              << size << " bytes)");
  }
  return false;
}

// Event names quoted in errors are cut to this many bytes.
constexpr size_t kMaxNameInError = 64;

// The size of the string arguments, for the error text.
size_t ApproximateSize(const CefV8ValueList& arguments) {
  size_t size = 0;
  for (const CefRefPtr<CefV8Value>& value : arguments) {
    if (IsString(value))
      size += value->GetStringValue().ToString().size();
  }
  return size;
}

// Writes |text| as an error on the calling frame's console, which the
// browser process hears.
void ReportOnConsole(const std::string& text) {
  CefRefPtr<CefFrame> frame = CallingFrame();
  if (!frame)
    return;
  frame->ExecuteJavaScript(
      "console.error('" + bridge::EscapeScriptLiteral(text) + "');",
      frame->GetURL(), 0);
}

void WritePendingLogLines() {
  log4cxx::LogProxyAppender::writeJavascript(CefV8Context::GetCurrentContext());
}

}  // namespace

constexpr char TriggerHandler::kInvalidArguments[];
constexpr char TriggerHandler::kExtensionName[];
constexpr char TriggerHandler::kNotAllowedFromFrame[];

TriggerHandler::TriggerHandler() = default;

TriggerHandler::~TriggerHandler() = default;

void TriggerHandler::setup() {
  const std::string source(shared_app_code_js, shared_app_code_js_len);
  QOR_LOG_DEBUG(logger, "Entering TriggerHandler::setup");
  if (!CefRegisterExtension(kExtensionName, source, this))
    QOR_LOG_WARN(logger, "failed to register QOR_nativeClient");
}

bool TriggerHandler::Execute(const CefString& name,
                             CefRefPtr<CefV8Value> /* object */,
                             const CefV8ValueList& arguments,
                             CefRefPtr<CefV8Value>& retval,
                             CefString& exception) {
  const std::string function = name.ToString();
  // Nothing thrown below (configuration store, JSON library, filesystem)
  // may leave the V8 callback: it becomes the page's exception instead.
  try {
    QOR_LOG_DEBUG(logger, "into execute of " << function
                                             << " with arguments size "
                                             << arguments.size());
    // Without any script context there is no page to act for; the handlers
    // below find no browser then.
    // A privileged call needs both the frame the function belongs to and
    // the frame whose script is running to be trusted: frames of one origin
    // can reach each other's functions.
    if (IsPrivilegedCall(function, arguments) &&
        CefV8Context::GetCurrentContext()) {
      const Untrusted untrusted = FindUntrustedFrame();
      if (untrusted.found) {
        const CefRefPtr<CefFrame>& frame = untrusted.frame;
        const std::string call = CallName(function, arguments);
        const std::string origin =
            frame ? bridge::OriginOf(frame->GetURL().ToString()) : "";
        QOR_LOG_WARN(logger, "Refused "
                                 << call << " from a frame of origin "
                                 << (origin.empty() ? "(unknown)" : origin));
        exception = call + kNotAllowedFromFrame;
        return true;
      }
    }
    if (function == "onEvent")
      return HandleOnEvent(arguments, exception);
    if (function == "quit")
      return HandleQuit(arguments);
    if (function == "castle") {
      std::string payload;
      if (!arguments.empty() && IsString(arguments[0]))
        payload = arguments[0]->GetStringValue().ToString();
      trigger("bounce", payload);
      return true;
    }
    if (function == "getPlatformInfo") {
      if (arguments.size() == 1 && arguments[0] && arguments[0]->IsObject()) {
        CefRefPtr<CefV8Value> target = arguments[0];
        setPlatformInfo(target);
        return true;
      }
    } else if (function == "addReadinessTests") {
      if (arguments.size() == 1 && arguments[0] && arguments[0]->IsArray()) {
        CefRefPtr<CefV8Value> target = arguments[0];
        addReadinessTests(target);
        return true;
      }
    } else if (function == "getSavedReadiness") {
      retval = CefV8Value::CreateString(QORReadinessTests::RetrieveStored());
      return true;
    } else if (function == "parseSecurityDetails") {
      return HandleParseSecurityDetails(arguments, exception);
    }
  } catch (const std::exception& e) {
    QOR_LOG_ERROR(logger,
                  "native call " << function << " failed: " << e.what());
  } catch (...) {
    QOR_LOG_ERROR(logger, "native call " << function << " failed");
  }
  exception = kInvalidArguments;
  return true;
}

bool TriggerHandler::HandleOnEvent(const CefV8ValueList& arguments,
                                   CefString& exception) {
  const size_t count = arguments.size();
  bool understood = (count == 1 || count == 2) && IsString(arguments[0]);
  const std::string event =
      understood ? arguments[0]->GetStringValue().ToString() : std::string();
  // "UpdateConfig" without its payload has nothing to apply.
  if (understood && event == "UpdateConfig" && count != 2)
    understood = false;
  if (!understood) {
    QOR_LOG_ERROR(logger, "Cannot understand this onEvent call with "
                              << count << " arguments");
    argumentListDump(arguments, logger);
    exception = kInvalidArguments;
    return true;
  }

  CefRefPtr<CefBrowser> browser = CurrentBrowser();
  if (!browser)
    return false;

  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create(qor::messages::kEvent);
  copyArgsToMessage(arguments, message, logger);
  QOR_LOG_DEBUG(logger, "Sending event with "
                            << message->GetArgumentList()->GetSize()
                            << " arguments");

  // A configuration is read before the message goes out and applied only
  // once the browser process has been told, so that the two never disagree:
  // a text the store rejects is neither applied nor sent, and one the
  // channel cannot carry is not applied. The log lines are written first.
  Json::Value configuration;
  if (event == "UpdateConfig") {
    const std::string text = IsString(arguments[1])
                                 ? arguments[1]->GetStringValue().ToString()
                                 : std::string();
    QOR_LOG_DEBUG(logger, "Updating JSON Config from bridge with: "
                              << qor::RedactSecrets(text));
    if (!ReadPageConfiguration(text, &configuration)) {
      exception = kInvalidArguments;
      return true;
    }
  } else if (event == "DoSendLogs") {
    WritePendingLogLines();
  }

  if (!browser->SendProcessMessage(PID_BROWSER, message)) {
    // Too large (or too deep) for the channel, or the channel is gone: the
    // page learns it from its call, the browser process from the frame's
    // console.
    std::string text = "Event " + event.substr(0, kMaxNameInError) +
                       " could not be sent to the browser process (" +
                       std::to_string(ApproximateSize(arguments)) +
                       " bytes or more; too large or too deep)";
    if (event == "UpdateConfig")
      text += "; nothing was applied";
    QOR_LOG_ERROR(logger, text);
    ReportOnConsole(text);
    exception = text;
    return true;
  }
  if (event == "UpdateConfig" &&
      !ApplyPageConfiguration(configuration, ApproximateSize(arguments))) {
    exception = kInvalidArguments;
  }
  return true;
}

bool TriggerHandler::HandleQuit(const CefV8ValueList& arguments) {
  QOR_LOG_INFO(logger,
               "handling command to quit message loop per orders in process "
                   << QORHelpers::getPid() << ", thread=" << std::hex
                   << QORHelpers::getThreadId());
  CefRefPtr<CefBrowser> browser = CurrentBrowser();
  if (!browser)
    return false;
  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create(qor::messages::kQuit);
  copyArgsToMessage(arguments, message, logger);
  QOR_LOG_DEBUG(logger, "Sending quit event, arglist size="
                            << message->GetArgumentList()->GetSize());
  browser->SendProcessMessage(PID_BROWSER, message);
  return true;
}

bool TriggerHandler::HandleParseSecurityDetails(const CefV8ValueList& arguments,
                                                CefString& exception) {
  if (arguments.size() != 1 || !IsString(arguments[0])) {
    exception = kInvalidArguments;
    return true;
  }
  QOR_LOG_INFO(logger, "Parsing security details from web application.");
  CefRefPtr<CefBrowser> browser = CurrentBrowser();
  if (!browser)
    return false;
  const std::string text = arguments[0]->GetStringValue().ToString();
  // Applied only once the browser process has been told (see onEvent).
  Json::Value configuration;
  if (!ReadPageConfiguration(text, &configuration)) {
    exception = kInvalidArguments;
    return true;
  }
  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create(qor::messages::kSecurityUpdate);
  message->GetArgumentList()->SetString(
      qor::messages::kSecurityUpdatePayloadSlot, text);
  if (!browser->SendProcessMessage(PID_BROWSER, message)) {
    const std::string failure =
        "Security details could not be sent to the browser process (" +
        std::to_string(text.size()) +
        " bytes; too large or too deep); nothing was applied";
    QOR_LOG_WARN(logger, failure);
    ReportOnConsole(failure);
    exception = failure;
    return true;
  }
  if (!ApplyPageConfiguration(configuration, text.size()))
    exception = kInvalidArguments;
  return true;
}

bool TriggerHandler::trigger(std::string event, std::string payload) {
  QOR_LOG_INFO(logger, "In trigger aka emit(" << event << ")");
  const std::string statement = bridge::SendEventStatement(event, payload);
  QOR_LOG_INFO(logger, "About to execute " << statement);

  CefRefPtr<CefBrowser> browser = CurrentBrowser();
  if (!browser) {
    QOR_LOG_WARN(logger, "No browser in the current context; event "
                             << event << " not raised");
    return true;
  }
  QOR_LOG_DEBUG(logger,
                "browser is " << static_cast<const void*>(browser.get()));
  // A call the assessment does not trust (by the function's frame or by the
  // running script's frame) raises events only in the function's frame.
  CefRefPtr<CefFrame> caller = CallingFrame();
  CefRefPtr<CefFrame> frame =
      caller && FindUntrustedFrame().found ? caller : browser->GetMainFrame();
  if (!frame) {
    QOR_LOG_WARN(logger, "No main frame in the current browser; event "
                             << event << " not raised");
    return true;
  }
  QOR_LOG_DEBUG(logger, "frame is " << static_cast<const void*>(frame.get()));
  frame->ExecuteJavaScript(statement, frame->GetURL(), 0);
  return true;
}

void TriggerHandler::setPlatformInfo(CefRefPtr<CefV8Value>& object) {
  QOR_LOG_DEBUG(logger, "Filling in platform info, pid="
                            << QORHelpers::getPid() << ", thread=" << std::hex
                            << QORHelpers::getThreadId());
  QORConfiguration::get();
  const Json::Value info = platform_info::toJSON();
  bridge::SetJsonMembers(info, object, logger);
}

void TriggerHandler::addReadinessTests(CefRefPtr<CefV8Value>& array) {
  std::vector<CefRefPtr<CefV8Value>> tests;
  tests.push_back(QORReadinessTests::CanWriteFolder());
  for (CefRefPtr<CefV8Value>& entry : tests) {
    if (!entry)
      continue;
    const int n = array->GetArrayLength();
    entry->SetValue("id", CefV8Value::CreateInt(n + 1),
                    V8_PROPERTY_ATTRIBUTE_NONE);
    entry->SetValue("order", CefV8Value::CreateInt(n + 1),
                    V8_PROPERTY_ATTRIBUTE_NONE);
    array->SetValue(n, entry);
  }
}
