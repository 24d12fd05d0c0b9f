// Twins of the V8 micro-benchmarks written against V8's own API: the same
// operation on the same inputs, in the isolate and context that are current,
// with the same shape (untimed set-up, timed loop, milliseconds returned).
// They measure what the runtime's V8 layer adds on top of V8. Every handle an
// iteration makes is released within that iteration (one handle scope each).
#ifndef QOR_PERF_RAW_V8_TESTS_H_
#define QOR_PERF_RAW_V8_TESTS_H_

#include <cstddef>
#include <string>

#include "perf/performance_test_tests.h"

namespace client {
namespace performance_test {

// One entry per entry of kPerfTests, same names, same order.
extern const PerfTestEntry kRawV8Tests[];
extern const size_t kRawV8TestsCount;

// Forced forms of the twins of the lazy rows (double, date, string), the
// raw side of kForcedValueTests: each value is made and stored in element 0
// of an array, so that V8 holds it as the runtime's forced value does.
extern const PerfTestEntry kRawV8ForcedTests[];
extern const size_t kRawV8ForcedTestsCount;

// The twin named `name` (its forced form when `forced`); null when none.
const PerfTestEntry* FindRawV8Test(const std::string& name, bool forced);

}  // namespace performance_test
}  // namespace client

#endif  // QOR_PERF_RAW_V8_TESTS_H_
