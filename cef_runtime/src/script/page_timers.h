// The pages' timers (setTimeout / setInterval) of one renderer: when the
// next one is due and running those that are, in the frame's context.
#ifndef CEF_RUNTIME_SRC_SCRIPT_PAGE_TIMERS_H_
#define CEF_RUNTIME_SRC_SCRIPT_PAGE_TIMERS_H_

#include <cstdint>
#include <map>

#include "frame/renderer_frame.h"
#include "frame/renderer_host.h"
#include "include/cef_v8.h"

namespace cef_runtime {

class PageTimers {
 public:
  // Errors of callbacks are reported through `host`.
  explicit PageTimers(RendererHost* host) : host_(host) {}
  PageTimers(const PageTimers&) = delete;
  PageTimers& operator=(const PageTimers&) = delete;

  // Returns the timer's id (never 0). A negative or NaN delay is 0.
  int Add(RendererFrame* frame,
          CefRefPtr<CefV8Value> callback,
          double delay_ms,
          bool repeat,
          const CefV8ValueList& arguments);
  void Clear(int id);
  // Drops every timer of `frame`.
  void ForgetFrame(RendererFrame* frame);
  void ClearAll() { timers_.clear(); }

  // Milliseconds until the next timer is due (0 if one is), -1 without one.
  int NextDelay() const;
  // Runs every due timer, earliest first.
  void RunDue();

 private:
  struct Timer {
    CefRefPtr<RendererFrame> frame;
    CefRefPtr<CefV8Value> callback;
    CefV8ValueList arguments;
    int64_t due_ms = 0;
    int64_t interval_ms = 0;
    bool repeat = false;
  };

  RendererHost* host_;
  std::map<int, Timer> timers_;
  int next_id_ = 1;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_SCRIPT_PAGE_TIMERS_H_
