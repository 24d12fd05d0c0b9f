// Selects and runs V8 micro-benchmarks of the registry and, for comparison,
// their raw-V8 twins in the same run, in this process or on the clean floor
// (see CleanFloorTwins). Needs a current V8 context (a renderer's);
// main thread only.
#ifndef QOR_PERF_PERF_RUNNER_H_
#define QOR_PERF_PERF_RUNNER_H_

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "include/internal/cef_types.h"
#include "perf/perf_measurement.h"
#include "perf/performance_test_tests.h"

namespace client {
namespace performance_test {

// A test of the runtime beside its raw-V8 twin.
struct PerfComparison {
  PerfResult runtime;
  PerfResult raw_v8;
  // runtime / raw V8 time; meaningful only when has_ratio.
  double ratio = 0;
  bool has_ratio = false;
  // A lazy row measured in its forced form on both sides (see
  // forced_value_tests.h).
  bool forced = false;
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

// Runs the selected tests of the registry.
std::vector<PerfResult> RunTests(const std::vector<size_t>& selected,
                                 const PerfRunOptions& options);

// Where the raw-V8 twins of a comparison run.
class RawTwinRunner {
 public:
  virtual ~RawTwinRunner() = default;
  // Which floor the raw column stands on, for the report.
  virtual std::string Floor() const = 0;
  // Measures the twin of row `name` (its forced form when `forced`) once,
  // from a settled heap. A failed run has ok false.
  virtual PerfResult Run(const std::string& name,
                         bool forced,
                         int iterations) = 0;
};

// The twins in this process's current context (the renderer environment),
// each run after `before_run`.
class InProcessTwins : public RawTwinRunner {
 public:
  explicit InProcessTwins(std::function<void()> before_run)
      : before_run_(std::move(before_run)) {}
  std::string Floor() const override;
  PerfResult Run(const std::string& name, bool forced, int iterations) override;

 private:
  std::function<void()> before_run_;
};

// Runs each selected test and its raw-V8 twin alternately, the twins on
// `twins`. Lazy rows (see forced_value_tests.h) run in their forced form on
// both sides.
std::vector<PerfComparison> CompareTests(const std::vector<size_t>& selected,
                                         const PerfRunOptions& options,
                                         RawTwinRunner* twins);
// As above with the twins in this process (InProcessTwins).
std::vector<PerfComparison> CompareTests(const std::vector<size_t>& selected,
                                         const PerfRunOptions& options);

// The median of the ratios that exist; false when there is none.
bool MedianRatio(const std::vector<PerfComparison>& comparisons,
                 double* median);

}  // namespace performance_test
}  // namespace client

#endif  // QOR_PERF_PERF_RUNNER_H_
