#include "renderer/page_natives.h"

#include <optional>

#include "common/origin_whitelist_table.h"
#include "renderer/page_fetcher.h"
#include "renderer/renderer_browser.h"

namespace cef_runtime {

namespace {

cef_log_severity_t ConsoleSeverity(const std::string& level) {
  if (level == "warn")
    return LOGSEVERITY_WARNING;
  if (level == "error")
    return LOGSEVERITY_ERROR;
  if (level == "debug")
    return LOGSEVERITY_DEBUG;
  return LOGSEVERITY_INFO;
}

}  // namespace

CefRefPtr<CefV8Value> PageNatives::CreateObject() {
  CefRefPtr<CefV8Value> natives = CefV8Value::CreateObject(nullptr, nullptr);
  for (const char* name :
       {"console", "setTimer", "clearTimer", "focusChanged", "viewWidth",
        "navigate", "reload", "resolve", "origin", "storage", "request",
        "abortRequest", "setTitle", "elementBox"}) {
    natives->SetValue(name, CefV8Value::CreateFunction(name, this),
                      V8_PROPERTY_ATTRIBUTE_NONE);
  }
  return natives;
}

bool PageNatives::Execute(const CefString& name,
                          CefRefPtr<CefV8Value> /*object*/,
                          const CefV8ValueList& arguments,
                          CefRefPtr<CefV8Value>& retval,
                          CefString& /*exception*/) {
  if (!frame_->IsValid())
    return true;
  const std::string function = name.ToString();
  auto int_argument = [&arguments](size_t i) {
    return i < arguments.size() ? arguments[i]->GetIntValue() : -1;
  };
  auto string_argument = [&arguments](size_t i) {
    return i < arguments.size() ? arguments[i]->GetStringValue().ToString()
                                : std::string();
  };
  if (function == "console") {
    if (arguments.size() == 2) {
      delegate_->Console(frame_.get(), ConsoleSeverity(string_argument(0)),
                         string_argument(1));
    } else if (arguments.size() == 4) {
      delegate_->ConsoleAt(frame_.get(), ConsoleSeverity(string_argument(0)),
                           string_argument(1), string_argument(2),
                           int_argument(3));
    }
  } else if (function == "setTimer") {
    if (arguments.size() == 4 && arguments[0]->IsFunction()) {
      CefV8ValueList timer_arguments;
      const int count = arguments[3]->GetArrayLength();
      for (int i = 0; i < count; ++i)
        timer_arguments.push_back(arguments[3]->GetValue(i));
      retval = CefV8Value::CreateInt(timers_->Add(
          frame_.get(), arguments[0], arguments[1]->GetDoubleValue(),
          arguments[2]->GetBoolValue(), timer_arguments));
    }
  } else if (function == "clearTimer") {
    timers_->Clear(int_argument(0));
  } else if (function == "focusChanged") {
    focus_->FocusChanged(frame_.get(),
                         arguments.empty() ? nullptr : arguments[0]);
  } else if (function == "viewWidth") {
    retval = CefV8Value::CreateInt(focus_->view_width());
  } else if (function == "navigate") {
    if (!arguments.empty()) {
      const std::string target =
          ResolveUrl(frame_->url(), arguments[0]->GetStringValue().ToString());
      if (!target.empty())
        delegate_->LoadUrl(frame_.get(), target);
    }
  } else if (function == "reload") {
    delegate_->LoadUrl(frame_.get(), frame_->url());
  } else if (function == "resolve") {
    retval = CefV8Value::CreateString(
        ResolveUrl(string_argument(0), string_argument(1)));
  } else if (function == "origin") {
    retval = CefV8Value::CreateString(UrlOrigin(string_argument(0)));
  } else if (function == "storage") {
    retval = Storage(arguments);
  } else if (function == "request") {
    retval = Request(arguments);
  } else if (function == "abortRequest") {
    requests_->Cancel(int_argument(0));
  } else if (function == "elementBox") {
    litehtml::position box;
    if (!arguments.empty() && arguments[0]->IsObject() &&
        delegate_->ElementBox(frame_.get(), arguments[0], &box)) {
      retval = CefV8Value::CreateArray(4);
      const int values[] = {box.x, box.y, box.width, box.height};
      for (int i = 0; i < 4; ++i)
        retval->SetValue(i, CefV8Value::CreateInt(values[i]));
    } else {
      retval = CefV8Value::CreateNull();
    }
  } else if (function == "setTitle") {
    if (!arguments.empty())
      delegate_->TitleChanged(frame_.get(),
                              arguments[0]->GetStringValue().ToString());
  }
  return true;
}

// static
bool PageNatives::MayRequest(const std::string& page_url,
                             const std::string& target_url) {
  const std::string scheme = UrlScheme(target_url);
  if (scheme != "http" && scheme != "https")
    return false;
  return UrlOrigin(target_url) == UrlOrigin(page_url) ||
         IsCrossOriginAccessWhitelisted(page_url, target_url);
}

CefRefPtr<CefV8Value> PageNatives::Request(const CefV8ValueList& arguments) {
  if (arguments.size() != 5 || !arguments[4]->IsFunction())
    return nullptr;
  const std::string page_url = frame_->url();
  PageRequest request;
  request.method = arguments[0]->GetStringValue().ToString();
  request.url = ResolveUrl(page_url, arguments[1]->GetStringValue().ToString());
  const int header_count =
      arguments[2]->IsArray() ? arguments[2]->GetArrayLength() : 0;
  for (int i = 0; i < header_count; ++i) {
    const std::string header =
        arguments[2]->GetValue(i)->GetStringValue().ToString();
    // No header may smuggle a line break into the request.
    if (header.find_first_of("\r\n") == std::string::npos)
      request.headers.push_back(header);
  }
  request.body = arguments[3]->GetStringValue().ToString();
  CefRefPtr<RendererFrame> frame = frame_;
  CefRefPtr<CefV8Value> callback = arguments[4];
  const int id = requests_->Start(
      frame.get(), std::move(request),
      [page_url](const std::string& url) { return MayRequest(page_url, url); },
      [frame, callback](const PageResponse& response) {
        CefRefPtr<CefV8Context> context = frame->GetV8Context();
        if (!frame->IsValid() || !context)
          return;
        callback->ExecuteFunctionWithContext(
            context, nullptr,
            {CefV8Value::CreateInt(response.status),
             CefV8Value::CreateString(response.status_text),
             CefV8Value::CreateString(response.headers),
             CefV8Value::CreateString(response.body),
             CefV8Value::CreateString(response.url),
             CefV8Value::CreateString(response.error)});
        if (callback->HasException())
          callback->ClearException();
      });
  return CefV8Value::CreateInt(id);
}

CefRefPtr<CefV8Value> PageNatives::Storage(const CefV8ValueList& arguments) {
  if (arguments.size() != 4)
    return nullptr;
  const std::string op = arguments[0]->GetStringValue().ToString();
  const bool session = arguments[1]->GetBoolValue();
  const std::string key = arguments[2]->GetStringValue().ToString();
  // Local storage is the origin's; session storage the origin's within
  // this browser.
  std::string area = UrlOrigin(frame_->url());
  if (session && frame_->browser())
    area = std::to_string(frame_->browser()->GetIdentifier()) + " " + area;
  else if (session)
    return nullptr;
  if (op == "get") {
    std::optional<std::string> value = storage_->Get(area, key);
    return value ? CefV8Value::CreateString(*value) : nullptr;
  }
  if (op == "set") {
    return CefV8Value::CreateBool(
        storage_->Set(area, key, arguments[3]->GetStringValue().ToString()));
  }
  if (op == "remove")
    storage_->Remove(area, key);
  else if (op == "clear")
    storage_->Clear(area);
  else if (op == "length")
    return CefV8Value::CreateInt(static_cast<int>(storage_->Length(area)));
  else if (op == "key") {
    const int index = arguments[2]->GetIntValue();
    std::optional<std::string> found =
        index >= 0 ? storage_->Key(area, static_cast<size_t>(index))
                   : std::nullopt;
    return found ? CefV8Value::CreateString(*found) : nullptr;
  }
  return nullptr;
}

}  // namespace cef_runtime
