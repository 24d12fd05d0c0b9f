/*
 * Moves scroll positions held by the painter, on behalf of wheel input and of page script. A wheel
 * turn is handed to the painter, and the page of the frame it names is called only if something
 * moved. A script call is first resolved to a page painter and a box index, then served by the
 * scroller of that page. Script arguments are read leniently: a wrong type falls back to a
 * default, and a call that cannot be served answers null.
 */
#include "interaction/page_scroll.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "interaction/input_params.h"
#include "ipc/control_messages.h"
#include "layout/page_scroller.h"
#include "script/main_page_call.h"

namespace cef_runtime {
namespace {

// The match is case-sensitive, and a missing, non-string or unknown value gives `otherwise`, so
// each caller picks its own default.
ScrollAlign AlignOf(CefRefPtr<CefV8Value> value, ScrollAlign otherwise) {
  if (!value || !value->IsString())
    return otherwise;
  const std::string name = value->GetStringValue().ToString();
  if (name == "start")
    return ScrollAlign::kStart;
  if (name == "center")
    return ScrollAlign::kCenter;
  if (name == "end")
    return ScrollAlign::kEnd;
  if (name == "nearest")
    return ScrollAlign::kNearest;
  return otherwise;
}

// A script coordinate as pixels: not finite counts as 0; huge values are
// kept inside int.
int Coordinate(CefRefPtr<CefV8Value> value) {
  if (!value || !(value->IsDouble() || value->IsInt()))
    return 0;
  const double number = value->GetDoubleValue();
  if (!std::isfinite(number))
    return 0;
  // The clamp must come before the cast, as converting a double outside int's range is undefined.
  // -2.7 becomes -2 and 5e12 becomes 1000000000.
  return static_cast<int>(std::max(-1e9, std::min(1e9, std::trunc(number))));
}

}  // namespace

void WheelScroll(const FramePages& pages,
                 ViewPainter* painter,
                 RendererBrowser* browser,
                 CefRefPtr<CefDictionaryValue> params) {
  RendererFrame* scrolled = nullptr;
  const int moved = painter->Wheel(
      browser, InputInt(params, ipc::kInputKeyX),
      InputInt(params, ipc::kInputKeyY), InputInt(params, ipc::kInputKeyDeltaX),
      InputInt(params, ipc::kInputKeyDeltaY), &scrolled);
  if (moved == kNothingScrolled)
    return;
  CallPageOfFrame(pages, scrolled, "scrolled", [moved]() -> CefV8ValueList {
    return {CefV8Value::CreateInt(moved)};
  });
}

CefRefPtr<CefV8Value> ScrollNative(ViewPainter* painter,
                                   RendererFrame* frame,
                                   const CefV8ValueList& arguments) {
  if (arguments.size() < 2 || !arguments[0]->IsString())
    return CefV8Value::CreateNull();
  const std::string op = arguments[0]->GetStringValue().ToString();
  CefRefPtr<CefV8Value> element =
      arguments[1]->IsObject() ? arguments[1] : nullptr;
  // Starts as the frame's own index; ScrollTarget() can replace it with that of the element's box.
  int index = kFrameScrollIndex;
  PagePainter* page = painter->ScrollTarget(frame, element, &index);
  if (!page)
    return CefV8Value::CreateNull();
  PageScroller scroller = page->Scroller();
  if (op == "state") {
    ScrollMetrics metrics;
    if (!scroller.Metrics(index, &metrics))
      return CefV8Value::CreateNull();
    // Script reads these by position, so the order here, the array size and the loop bound change
    // together.
    const int values[] = {metrics.left,         metrics.top,
                          metrics.scroll_width, metrics.scroll_height,
                          metrics.client_width, metrics.client_height};
    CefRefPtr<CefV8Value> state = CefV8Value::CreateArray(6);
    for (int i = 0; i < 6; ++i)
      state->SetValue(i, CefV8Value::CreateInt(values[i]));
    return state;
  }
  // With fewer than four arguments this falls through to the null at the end.
  if (op == "to" && arguments.size() >= 4) {
    return CefV8Value::CreateBool(scroller.ScrollTo(
        index, Coordinate(arguments[2]), Coordinate(arguments[3])));
  }
  if (op == "intoView" && element) {
    // A missing argument is passed as null, which makes AlignOf() take the default: "start" for
    // block, "nearest" for inline.
    const std::vector<int> moved = scroller.ScrollIntoView(
        index,
        AlignOf(arguments.size() > 2 ? arguments[2] : nullptr,
                ScrollAlign::kStart),
        AlignOf(arguments.size() > 3 ? arguments[3] : nullptr,
                ScrollAlign::kNearest));
    CefRefPtr<CefV8Value> list =
        CefV8Value::CreateArray(static_cast<int>(moved.size()));
    for (size_t i = 0; i < moved.size(); ++i)
      list->SetValue(static_cast<int>(i), CefV8Value::CreateInt(moved[i]));
    return list;
  }
  return CefV8Value::CreateNull();
}

}  // namespace cef_runtime
