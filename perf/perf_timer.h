// Times the loop of one V8 micro-benchmark: the calendar clock of the runtime
// (millisecond deltas, the tests' result) and, read at the same moments, a
// monotonic clock and the thread's CPU clock, so that a runner can report
// nanoseconds per iteration. The CPU clock leaves out the time other
// processes take on a shared machine.
#ifndef QOR_PERF_PERF_TIMER_H_
#define QOR_PERF_PERF_TIMER_H_

#include <chrono>

#include "include/internal/cef_time.h"
#include "include/internal/cef_types.h"
#include "include/internal/cef_types_wrappers.h"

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
  // CPU time of this thread between start and stop, in nanoseconds.
  int64 CpuNanoseconds() const;

 private:
  CefTime start_;
  CefTime stop_;
  std::chrono::steady_clock::time_point precise_start_;
  std::chrono::steady_clock::time_point precise_stop_;
  int64 cpu_start_ = 0;
  int64 cpu_stop_ = 0;
  bool running_ = false;
};

// The timing skeleton every micro-benchmark shares: runs |body| |iterations|
// times between the timer's start and stop and returns the loop's duration
// in milliseconds (PerfTimer::Delta). Set-up stays outside, before the call;
// values made inside |body| are released inside each iteration.
template <typename Body>
int64 TimeIterations(int iterations, Body&& body) {
  PerfTimer timer;
  timer.Start();
  for (int i = 0; i < iterations; ++i)
    body();
  timer.Stop();
  return timer.Delta();
}

// Precise durations of a timed loop; -1 when no loop has ended.
struct TimedLoop {
  int64 wall_nanoseconds = -1;
  int64 cpu_nanoseconds = -1;
};

// The most recent timed loop that ended on this thread since the last reset.
TimedLoop LastTimedLoop();
void ResetLastTimedLoop();

}  // namespace performance_test
}  // namespace client

#endif  // QOR_PERF_PERF_TIMER_H_
