// Presents benchmark results: aligned text tables for people and JSON for
// tools, for plain runs and for comparisons with raw V8.
#ifndef QOR_PERF_PERF_REPORT_H_
#define QOR_PERF_PERF_REPORT_H_

#include <json/value.h>

#include <string>
#include <vector>

#include "perf/perf_runner.h"

namespace client {
namespace performance_test {

// Columns: name, iterations, milliseconds (the test's result), CPU
// nanoseconds per iteration.
std::string FormatResultsTable(const std::vector<PerfResult>& results);
// {"tests": [{"name", "iterations", "milliseconds",
//             "nanoseconds_per_iteration", "ok"}]}
Json::Value ResultsToJson(const std::vector<PerfResult>& results);

// Columns: name (marked "*" when forced), iterations, runtime and raw V8
// CPU milliseconds and nanoseconds per iteration, ratio; then the floor the
// raw column stands on (when given), what "*" means, and the median ratio.
std::string FormatComparisonTable(
    const std::vector<PerfComparison>& comparisons,
    const std::string& floor = std::string());
// {"floor", "tests": [{"name", "iterations", "forced", "runtime": {...},
//  "raw_v8": {...}, "ratio"}], "median_ratio"} with null for a missing
// ratio ("floor" only when given).
Json::Value ComparisonToJson(const std::vector<PerfComparison>& comparisons,
                             const std::string& floor = std::string());

// Compact JSON text of `value` with a final newline.
std::string JsonText(const Json::Value& value);

}  // namespace performance_test
}  // namespace client

#endif  // QOR_PERF_PERF_REPORT_H_
