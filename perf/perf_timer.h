// Times the loop of one V8 micro-benchmark: the calendar clock of the runtime
// (millisecond deltas, the tests' result) and a monotonic clock read at the
// same moments, so that a runner can report nanoseconds per iteration.
#ifndef QOR_PERF_PERF_TIMER_H_
#define QOR_PERF_PERF_TIMER_H_

#include <chrono>

#include "include/internal/cef_time.h"
#include "include/internal/cef_types.h"

namespace client {
namespace performance_test {

class PerfTimer {
 public:
  PerfTimer() = default;
  PerfTimer(const PerfTimer&) = delete;
  PerfTimer& operator=(const PerfTimer&) = delete;

  // Reads the start time and marks the measurement as running.
  void Start();
  // Reads the stop time, clears the running mark and records the precise
  // duration as the thread's last timed loop. Does nothing when not running.
  void Stop();

  bool running() const { return running_; }
  // Stop minus start in milliseconds (calendar clock).
  int64 Delta() const;
  // Stop minus start in nanoseconds (monotonic clock).
  int64 ElapsedNanoseconds() const;

 private:
  CefTime start_;
  CefTime stop_;
  std::chrono::steady_clock::time_point precise_start_;
  std::chrono::steady_clock::time_point precise_stop_;
  bool running_ = false;
};

// The precise duration of the most recent timed loop that ended on this
// thread, in nanoseconds; -1 when none has ended since the last reset.
int64 LastTimedLoopNanoseconds();
void ResetLastTimedLoop();

}  // namespace performance_test
}  // namespace client

#endif  // QOR_PERF_PERF_TIMER_H_
