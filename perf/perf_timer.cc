#include "perf/perf_timer.h"

namespace client {
namespace performance_test {

namespace {

thread_local int64 t_last_loop_nanoseconds = -1;

}  // namespace

void PerfTimer::Start() {
  running_ = true;
  cef_time_now(&start_);
  precise_start_ = std::chrono::steady_clock::now();
}

void PerfTimer::Stop() {
  if (!running_)
    return;
  precise_stop_ = std::chrono::steady_clock::now();
  cef_time_now(&stop_);
  running_ = false;
  t_last_loop_nanoseconds = ElapsedNanoseconds();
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

int64 LastTimedLoopNanoseconds() {
  return t_last_loop_nanoseconds;
}

void ResetLastTimedLoop() {
  t_last_loop_nanoseconds = -1;
}

}  // namespace performance_test
}  // namespace client
