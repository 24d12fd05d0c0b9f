// The screen of a browser's view: what CefRenderHandler::GetScreenInfo
// and GetScreenPoint say, made safe to paint with.
#include "browser/browser_impl.h"

#include <algorithm>
#include <cstdint>

namespace cef_runtime {

// The caller passes the view rectangle in, and it only matters when the handler reports no usable
// screen size.
ipc::ScreenMetrics BrowserImpl::CurrentScreen(const CefRect& view) {
  CefRefPtr<CefRenderHandler> handler =
      client_ ? client_->GetRenderHandler() : nullptr;
  CefScreenInfo info;
  const bool known = handler && handler->GetScreenInfo(this, info);
  ipc::ScreenMetrics metrics;
  metrics.scale = known ? ipc::SaneDeviceScale(info.device_scale_factor) : 1.0;
  // A screen that gives no size of its own is the size of the view.
  const bool has_rect = known && info.rect.width > 0 && info.rect.height > 0;
  // A negative view size is clamped to 0, so a view width of -5 gives a screen width of 0.
  metrics.width = has_rect ? info.rect.width : std::max(0, view.width);
  metrics.height = has_rect ? info.rect.height : std::max(0, view.height);
  const bool has_available =
      known && info.available_rect.width > 0 && info.available_rect.height > 0;
  // This falls back to the width chosen above, so that must be set first: a 1920 wide screen with
  // an empty available_rect reports 1920 here.
  metrics.available_width =
      has_available ? info.available_rect.width : metrics.width;
  metrics.available_height =
      has_available ? info.available_rect.height : metrics.height;
  return metrics;
}

CefRefPtr<CefDictionaryValue> BrowserImpl::ScreenArgs() {
  CefRefPtr<CefRenderHandler> handler =
      client_ ? client_->GetRenderHandler() : nullptr;
  CefRect view;
  // A handler may write to the rectangle and still return false, so it is reset to empty.
  if (handler && !handler->GetViewRect(this, view))
    view = CefRect();
  CefRefPtr<CefDictionaryValue> args = CefDictionaryValue::Create();
  ipc::WriteScreenMetrics(CurrentScreen(view), args);
  return args;
}

void BrowserImpl::ScreenPointOf(int x, int y, int* screen_x, int* screen_y) {
  CefRefPtr<CefRenderHandler> handler =
      client_ ? client_->GetRenderHandler() : nullptr;
  int sx = x, sy = y;
  if (handler && handler->GetScreenPoint(this, x, y, sx, sy)) {
    *screen_x = sx;
    *screen_y = sy;
    return;
  }
  CefRect view;
  if (handler && handler->GetViewRect(this, view)) {
    // Adds in 64 bits and clamps, because int overflow is undefined: 2147483647 + 10 stays
    // 2147483647.
    auto add = [](int a, int b) {
      return static_cast<int>(std::min<int64_t>(
          INT32_MAX, std::max<int64_t>(INT32_MIN, int64_t{a} + b)));
    };
    // Starts from x and y, since the failed GetScreenPoint call may have changed sx and sy.
    sx = add(x, view.x);
    sy = add(y, view.y);
  }
  *screen_x = sx;
  *screen_y = sy;
}

}  // namespace cef_runtime
