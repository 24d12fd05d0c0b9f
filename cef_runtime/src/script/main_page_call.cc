/*
 * Runs functions of a frame's page object from native code and converts values between the two
 * sides. CallMainFramePage hands over to CallPageOfFrame, which enters the context, builds the
 * arguments, makes the call, lets the caller read the result and leaves. The Make helpers serve
 * the argument step and the Page readers the result step.
 */
#include "script/main_page_call.h"

#include <cmath>
#include <limits>

#include "include/internal/cef_types.h"

namespace cef_runtime {

bool CallMainFramePage(
    const FramePages& pages,
    RendererBrowser* browser,
    const char* function,
    const std::function<CefV8ValueList()>& make_arguments,
    const std::function<void(CefRefPtr<CefV8Value>)>& use_result) {
  return CallPageOfFrame(pages, browser ? browser->main_frame() : nullptr,
                         function, make_arguments, use_result);
}

bool CallPageOfFrame(
    const FramePages& pages,
    RendererFrame* frame,
    const char* function,
    const std::function<CefV8ValueList()>& make_arguments,
    const std::function<void(CefRefPtr<CefV8Value>)>& use_result) {
  auto page = frame ? pages.find(frame->GetIdentifier()) : pages.end();
  CefRefPtr<CefV8Context> context = frame ? frame->GetV8Context() : nullptr;
  // Enter() is tested last, so an early return never has a context to leave.
  if (page == pages.end() || !context || !context->IsValid() ||
      !context->Enter())
    return false;
  // The arguments are objects of the page's context.
  CefRefPtr<CefV8Value> result =
      CallPage(page->second, context, function, make_arguments());
  // The result is null if the function is missing or threw, yet true is still returned: it means
  // the context was entered, not that the call worked.
  if (use_result)
    use_result(result);
  context->Exit();
  return true;
}

CefRefPtr<CefV8Value> MakePagePoint(int x, int y) {
  CefRefPtr<CefV8Value> point = CefV8Value::CreateObject(nullptr, nullptr);
  point->SetValue("x", CefV8Value::CreateInt(x), V8_PROPERTY_ATTRIBUTE_NONE);
  point->SetValue("y", CefV8Value::CreateInt(y), V8_PROPERTY_ATTRIBUTE_NONE);
  return point;
}

CefRefPtr<CefV8Value> MakePageModifiers(int modifiers) {
  CefRefPtr<CefV8Value> flags = CefV8Value::CreateObject(nullptr, nullptr);
  const struct {
    const char* name;
    int flag;
  } kFlags[] = {{"shift", EVENTFLAG_SHIFT_DOWN},
                {"ctrl", EVENTFLAG_CONTROL_DOWN},
                {"alt", EVENTFLAG_ALT_DOWN},
                {"meta", EVENTFLAG_COMMAND_DOWN}};
  // All four names are set, even when false: shift and alt held gives shift and alt true, ctrl and
  // meta false.
  for (const auto& entry : kFlags) {
    flags->SetValue(entry.name,
                    CefV8Value::CreateBool((modifiers & entry.flag) != 0),
                    V8_PROPERTY_ATTRIBUTE_NONE);
  }
  return flags;
}

std::string PageString(CefRefPtr<CefV8Value> object, const char* key) {
  CefRefPtr<CefV8Value> value =
      object && object->IsObject() ? object->GetValue(key) : nullptr;
  // Nothing is converted: a member holding the number 5 gives "".
  return value && value->IsString() ? value->GetStringValue().ToString()
                                    : std::string();
}

int PageNumber(CefRefPtr<CefV8Value> value) {
  if (!value || !(value->IsInt() || value->IsUInt() || value->IsDouble()))
    return 0;
  const double number = value->GetDoubleValue();
  if (!std::isfinite(number))
    return 0;
  // The range is tested before the cast, which is undefined for values outside int. 3.9 gives 3,
  // -3.9 gives -3 and 1e12 gives 2147483647.
  if (number <= std::numeric_limits<int>::min())
    return std::numeric_limits<int>::min();
  if (number >= std::numeric_limits<int>::max())
    return std::numeric_limits<int>::max();
  return static_cast<int>(number);
}

// A missing member gives 0, the same as a stored 0.
int PageInt(CefRefPtr<CefV8Value> object, const char* key) {
  return PageNumber(object && object->IsObject() ? object->GetValue(key)
                                                 : nullptr);
}

}  // namespace cef_runtime
