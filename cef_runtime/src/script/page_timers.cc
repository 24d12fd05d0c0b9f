/*
 * Keeps timers in a map by id; nothing here waits by itself. The caller asks NextDelay how long to
 * wait and then calls RunDue, which runs callbacks that may themselves add or clear timers. Due
 * times are steady-clock milliseconds, so changes to the system time do not move them.
 */
#include "script/page_timers.h"

#include <algorithm>
#include <chrono>
#include <limits>
#include <utility>
#include <vector>

namespace cef_runtime {

namespace {

// Repeating timers fire at most this often.
constexpr int64_t kMinIntervalMs = 4;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

int PageTimers::Add(RendererFrame* frame,
                    CefRefPtr<CefV8Value> callback,
                    double delay_ms,
                    bool repeat,
                    const CefV8ValueList& arguments) {
  // Written as a negation because every comparison with NaN is false.
  if (!(delay_ms >= 0))
    delay_ms = 0;
  const double max_delay = static_cast<double>(std::numeric_limits<int>::max());
  // Capped before the cast, since converting infinity or a huge double to an integer is undefined.
  // The cap is about 24.8 days.
  int64_t delay = static_cast<int64_t>(std::min(delay_ms, max_delay));
  // A repeating timer asked for 0 ms gets 4, for its first run too; a one-shot timer keeps 0.
  if (repeat)
    delay = std::max(delay, kMinIntervalMs);
  const int id = next_id_++;
  Timer timer;
  timer.frame = frame;
  timer.callback = callback;
  timer.arguments = arguments;
  timer.due_ms = NowMs() + delay;
  timer.interval_ms = delay;
  timer.repeat = repeat;
  timers_[id] = timer;
  return id;
}

void PageTimers::Clear(int id) {
  timers_.erase(id);
}

void PageTimers::ForgetFrame(RendererFrame* frame) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->second.frame.get() == frame)
      it = timers_.erase(it);
    else
      ++it;
  }
}

int PageTimers::NextDelay() const {
  if (timers_.empty())
    return -1;
  // The map is ordered by id, not by due time, so all timers are looked at.
  int64_t due = std::numeric_limits<int64_t>::max();
  for (const auto& timer : timers_)
    due = std::min(due, timer.second.due_ms);
  const int64_t wait = due - NowMs();
  if (wait <= 0)
    return 0;
  // Waits are cut to a minute: a timer due in 90 s gives 60000 now, and about 30000 when asked
  // again after that wait.
  return static_cast<int>(std::min<int64_t>(wait, 60 * 1000));
}

void PageTimers::RunDue() {
  const int64_t now = NowMs();
  // The ids are collected before any callback runs, so a timer added by a callback, even with
  // delay 0, waits for the next call.
  std::vector<std::pair<int64_t, int>> due;
  for (const auto& timer : timers_) {
    if (timer.second.due_ms <= now)
      due.emplace_back(timer.second.due_ms, timer.first);
  }
  // Timers due at the same millisecond run in the order they were added, as ids only rise.
  std::sort(due.begin(), due.end());
  for (const auto& entry : due) {
    auto it = timers_.find(entry.second);
    if (it == timers_.end())
      continue;  // Cleared by an earlier callback.
    // A copy, because the callback may clear its own timer and the frame, function and arguments
    // must outlast that.
    Timer timer = it->second;
    // Done before the call so that a callback clearing its own interval has the last word.
    // Counting from now drops missed ticks: due at 100 with interval 10 but run at 135, the next
    // is at 145.
    if (timer.repeat)
      it->second.due_ms = now + timer.interval_ms;
    else
      timers_.erase(it);
    RendererFrame* frame = timer.frame.get();
    CefRefPtr<CefV8Context> context = frame->GetV8Context();
    // Without a context the run is skipped; a one-shot timer is already gone, a repeating one
    // stays.
    if (!context)
      continue;
    if (!timer.callback->ExecuteFunctionWithContext(context, nullptr,
                                                    timer.arguments) &&
        timer.callback->HasException()) {
      host_->ReportUncaughtException(frame, timer.callback->GetException(),
                                     nullptr);
      // A repeating timer uses the same function object again, so the old exception must not
      // linger on it.
      timer.callback->ClearException();
    }
  }
}

}  // namespace cef_runtime
