// Forced forms of the registry's lazy rows. CefV8Value::CreateDouble,
// CreateDate and CreateString keep their value natively and make the V8
// value only when it is handed to V8, while their raw-V8 twins make the V8
// value at once. For a fair comparison both sides run a forced form: make
// the value and store it in element 0 of an array (a CefV8Value array here,
// a v8::Array in kRawV8ForcedTests). Same shape and contract as the
// registry's tests; they need a current V8 context.
#ifndef QOR_PERF_FORCED_VALUE_TESTS_H_
#define QOR_PERF_FORCED_VALUE_TESTS_H_

#include <cstddef>
#include <string>

#include "perf/performance_test_tests.h"

namespace client {
namespace performance_test {

// Named as the registry rows they stand for.
extern const PerfTestEntry kForcedValueTests[];
extern const size_t kForcedValueTestsCount;

// The forced form of the row `name`; null for a row that is not lazy.
const PerfTestEntry* FindForcedValueTest(const std::string& name);

}  // namespace performance_test
}  // namespace client

#endif  // QOR_PERF_FORCED_VALUE_TESTS_H_
