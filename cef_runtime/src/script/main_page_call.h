// How the renderer's input units call into the page of a browser's main
// frame: a function of the page object, with arguments made and the result
// read inside the frame's context, and the small values such calls take.
#ifndef CEF_RUNTIME_SRC_SCRIPT_MAIN_PAGE_CALL_H_
#define CEF_RUNTIME_SRC_SCRIPT_MAIN_PAGE_CALL_H_

#include <functional>
#include <string>

#include "frame/renderer_browser.h"
#include "include/cef_v8.h"
#include "script/frame_page.h"

namespace cef_runtime {

// Calls `function` of the main frame's page with the arguments
// `make_arguments` makes; `use_result` (when given) reads the result (null
// when the call failed) before the context is left. False when the main
// frame has no page or no context.
bool CallMainFramePage(
    const FramePages& pages,
    RendererBrowser* browser,
    const char* function,
    const std::function<CefV8ValueList()>& make_arguments,
    const std::function<void(CefRefPtr<CefV8Value>)>& use_result = nullptr);

// The same for the page of any frame.
bool CallPageOfFrame(
    const FramePages& pages,
    RendererFrame* frame,
    const char* function,
    const std::function<CefV8ValueList()>& make_arguments,
    const std::function<void(CefRefPtr<CefV8Value>)>& use_result = nullptr);

// A view point {x, y} for the page (inside its context).
CefRefPtr<CefV8Value> MakePagePoint(int x, int y);

// The page's modifier flags {shift, ctrl, alt, meta} of cef_event_flags_t
// `modifiers` (inside its context).
CefRefPtr<CefV8Value> MakePageModifiers(int modifiers);

// Member `key` of a page object as text; "" when it is not a string.
std::string PageString(CefRefPtr<CefV8Value> object, const char* key);
// A page number as an integer (clamped to int, toward zero); 0 when it is
// not a finite number.
int PageNumber(CefRefPtr<CefV8Value> value);
// Member `key` of a page object as an integer, as PageNumber.
int PageInt(CefRefPtr<CefV8Value> object, const char* key);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_SCRIPT_MAIN_PAGE_CALL_H_
