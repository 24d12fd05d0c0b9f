// The screen a browser's view is shown on, as the renderer needs it: the
// device scale factor the view is painted at (physical pixels per view
// pixel) and the screen's full and available sizes in view pixels. The
// browser side fills it from CefRenderHandler::GetScreenInfo and sends it
// with every paint request and every screen change.
#ifndef CEF_RUNTIME_SRC_IPC_SCREEN_METRICS_H_
#define CEF_RUNTIME_SRC_IPC_SCREEN_METRICS_H_

#include <cmath>

#include "include/cef_values.h"

namespace cef_runtime {
namespace ipc {

// Device scale factors outside this range are taken as the nearest bound.
constexpr double kMinDeviceScale = 0.25;
constexpr double kMaxDeviceScale = 8.0;

struct ScreenMetrics {
  double scale = 1.0;
  int width = 0;
  int height = 0;
  int available_width = 0;
  int available_height = 0;
};

// A scale factor a view can be painted at: 1 for none or nonsense.
inline double SaneDeviceScale(double scale) {
  if (!std::isfinite(scale) || scale <= 0)
    return 1.0;
  return std::fmin(kMaxDeviceScale, std::fmax(kMinDeviceScale, scale));
}

// Physical pixels of `length` view pixels at `scale`.
inline int PhysicalPixels(int length, double scale) {
  return static_cast<int>(std::ceil(length * scale - 1e-6));
}

constexpr char kScreenScale[] = "device_scale_factor";         // DOUBLE
constexpr char kScreenWidth[] = "screen_width";                // INT
constexpr char kScreenHeight[] = "screen_height";              // INT
constexpr char kScreenAvailableWidth[] = "available_width";    // INT
constexpr char kScreenAvailableHeight[] = "available_height";  // INT

inline void WriteScreenMetrics(const ScreenMetrics& m,
                               CefRefPtr<CefDictionaryValue> out) {
  out->SetDouble(kScreenScale, m.scale);
  out->SetInt(kScreenWidth, m.width);
  out->SetInt(kScreenHeight, m.height);
  out->SetInt(kScreenAvailableWidth, m.available_width);
  out->SetInt(kScreenAvailableHeight, m.available_height);
}

// The metrics `in` holds; false (and `m` untouched) when it holds none.
inline bool ReadScreenMetrics(CefRefPtr<CefDictionaryValue> in,
                              ScreenMetrics* m) {
  if (!in || in->GetType(kScreenScale) != VTYPE_DOUBLE)
    return false;
  m->scale = SaneDeviceScale(in->GetDouble(kScreenScale));
  m->width = in->GetInt(kScreenWidth);
  m->height = in->GetInt(kScreenHeight);
  m->available_width = in->GetInt(kScreenAvailableWidth);
  m->available_height = in->GetInt(kScreenAvailableHeight);
  return true;
}

}  // namespace ipc
}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_IPC_SCREEN_METRICS_H_
