// Selects and runs V8 micro-benchmarks of the registry and, for comparison,
// their raw-V8 twins in the same run. Needs a current V8 context (see
// PerfEnvironment); main thread only.
#ifndef QOR_PERF_PERF_RUNNER_H_
#define QOR_PERF_PERF_RUNNER_H_

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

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

// A test of the runtime beside its raw-V8 twin.
struct PerfComparison {
  PerfResult runtime;
  PerfResult raw_v8;
  // runtime / raw V8 time; meaningful only when has_ratio.
  double ratio = 0;
  bool has_ratio = false;
};

struct PerfSelection {
  // Exact test names; each must exist.
  std::vector<std::string> names;
  // Substrings of test names.
  std::vector<std::string> filters;
};

// Indexes into kPerfTests, in table order, of the tests that `selection`
// names (all tests when it names none). False with `error` set when an
// exact name is unknown or nothing matches.
bool SelectTests(const PerfSelection& selection,
                 std::vector<size_t>* selected,
                 std::string* error);

struct PerfRunOptions {
  // Iterations of every test; negative: each entry's own count.
  int iterations = -1;
  // Runs per test; the fastest counts.
  int repeat = 1;
  // Called before every single run (for example to settle the heap).
  std::function<void()> before_run;
};

// Runs `entry` with `iterations` once and measures it.
PerfResult RunOnce(const PerfTestEntry& entry, int iterations);

// Runs the selected tests of the registry.
std::vector<PerfResult> RunTests(const std::vector<size_t>& selected,
                                 const PerfRunOptions& options);

// Runs each selected test and its raw-V8 twin alternately.
std::vector<PerfComparison> CompareTests(const std::vector<size_t>& selected,
                                         const PerfRunOptions& options);

// The median of the ratios that exist; false when there is none.
bool MedianRatio(const std::vector<PerfComparison>& comparisons,
                 double* median);

}  // namespace performance_test
}  // namespace client

#endif  // QOR_PERF_PERF_RUNNER_H_
