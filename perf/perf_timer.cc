/*
 * Reads three clocks around a loop and leaves its precise durations in a thread-local record,
 * because a test function itself returns only milliseconds. A caller resets the record before a
 * test and reads it afterwards on the same thread; -1 then means no loop ended.
 */
#include "perf/perf_timer.h"

#include <time.h>

namespace client {
namespace performance_test {

namespace {

thread_local TimedLoop t_last_loop;

int64 ThreadCpuNow() {
  struct timespec now = {};
  if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now) != 0)
    return 0;
  return static_cast<int64>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

}  // namespace

void PerfTimer::Start() {
  running_ = true;
  cef_time_now(&start_);
  cpu_start_ = ThreadCpuNow();
  // Read last here and first in Stop, so the other clock reads stay outside the monotonic
  // interval.
  precise_start_ = std::chrono::steady_clock::now();
}

void PerfTimer::Stop() {
  if (!running_)
    return;
  precise_stop_ = std::chrono::steady_clock::now();
  cpu_stop_ = ThreadCpuNow();
  cef_time_now(&stop_);
  running_ = false;
  t_last_loop.wall_nanoseconds = ElapsedNanoseconds();
  t_last_loop.cpu_nanoseconds = CpuNanoseconds();
}

int64 PerfTimer::Delta() const {
  long long delta = 0;
  if (!cef_time_delta(&start_, &stop_, &delta))
    return 0;
  return static_cast<int64>(delta);
}

int64 PerfTimer::ElapsedNanoseconds() const {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(precise_stop_ -
                                                              precise_start_)
      .count();
}

int64 PerfTimer::CpuNanoseconds() const {
  return cpu_stop_ - cpu_start_;
}

TimedLoop LastTimedLoop() {
  return t_last_loop;
}

void ResetLastTimedLoop() {
  t_last_loop = TimedLoop();
}

}  // namespace performance_test
}  // namespace client
