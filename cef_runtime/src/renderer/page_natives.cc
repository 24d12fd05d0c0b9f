#include "renderer/page_natives.h"

#include "renderer/page_fetcher.h"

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
       {"console", "setTimer", "clearTimer", "focus", "blur", "activeIndex",
        "viewWidth", "navigate", "reload", "setTitle"}) {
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
  if (function == "console") {
    if (arguments.size() == 2) {
      delegate_->Console(
          frame_.get(),
          ConsoleSeverity(arguments[0]->GetStringValue().ToString()),
          arguments[1]->GetStringValue().ToString());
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
  } else if (function == "focus") {
    focus_->FocusElement(frame_.get(), int_argument(0));
  } else if (function == "blur") {
    focus_->BlurElement(frame_.get(), int_argument(0));
  } else if (function == "activeIndex") {
    retval = CefV8Value::CreateInt(focus_->ActiveIndex(frame_.get()));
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
  } else if (function == "setTitle") {
    if (!arguments.empty())
      delegate_->TitleChanged(frame_.get(),
                              arguments[0]->GetStringValue().ToString());
  }
  return true;
}

}  // namespace cef_runtime
