/*
 * Runs one test and joins the milliseconds it returns with the CPU and wall times the timer
 * recorded for its loop.
 */
#include "perf/perf_measurement.h"

#include "perf/perf_timer.h"

namespace client {
namespace performance_test {

double PerfResult::NanosecondsPerIteration() const {
  if (iterations <= 0)
    return 0;
  // For example, 2100000 ns over 100000 iterations give 21.
  return static_cast<double>(nanoseconds) / iterations;
}

PerfResult RunOnce(const PerfTestEntry& entry, int iterations) {
  PerfResult result;
  result.name = entry.name;
  result.iterations = iterations;
  // Clears the previous run's times, which a test that fails before its loop would otherwise
  // appear to have.
  ResetLastTimedLoop();
  result.milliseconds = entry.func(iterations);
  const TimedLoop loop = LastTimedLoop();
  result.nanoseconds = loop.cpu_nanoseconds;
  result.wall_nanoseconds = loop.wall_nanoseconds;
  result.ok = result.milliseconds != kSetUpFailed && result.nanoseconds >= 0;
  // Zeroed so that the failure marker is not mistaken for a time.
  if (!result.ok) {
    result.milliseconds = 0;
    result.nanoseconds = 0;
    result.wall_nanoseconds = 0;
  }
  return result;
}

}  // namespace performance_test
}  // namespace client
