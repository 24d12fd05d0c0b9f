// One measured run of a V8 micro-benchmark (a registry test or a raw-V8
// twin): the test's own millisecond result beside the precise CPU and wall
// times of its timed loop. Shared by qor-perf and the clean-floor process.
#ifndef QOR_PERF_PERF_MEASUREMENT_H_
#define QOR_PERF_PERF_MEASUREMENT_H_

#include <string>

#include "include/internal/cef_types.h"
#include "perf/performance_test_tests.h"

namespace client {
namespace performance_test {

// One measured run (the fastest of the repetitions).
struct PerfResult {
  std::string name;
  int iterations = 0;
  // What the test returned: milliseconds by the calendar clock.
  int64 milliseconds = 0;
  // CPU time of the timed loop (what the runner compares).
  int64 nanoseconds = 0;
  // The timed loop by the monotonic clock.
  int64 wall_nanoseconds = 0;
  // False when the test's set-up failed.
  bool ok = true;

  // Nanoseconds per iteration; 0 for no iterations.
  double NanosecondsPerIteration() const;
};

// Runs `entry` with `iterations` once and measures it.
PerfResult RunOnce(const PerfTestEntry& entry, int iterations);

}  // namespace performance_test
}  // namespace client

#endif  // QOR_PERF_PERF_MEASUREMENT_H_
