// The registry of V8 micro-benchmarks: 21 tests of basic operations of the
// V8 interface (making values, reading and writing elements and properties,
// making and calling functions, entering contexts, evaluating script). Each
// test does its untimed set-up, times `iterations` runs of one operation and
// returns the elapsed milliseconds. Every test must run on the renderer's
// main thread with a current V8 context, and releases every V8 value it
// makes before it returns.
#ifndef QOR_PERF_PERFORMANCE_TEST_TESTS_H_
#define QOR_PERF_PERFORMANCE_TEST_TESTS_H_

#include <cstddef>

#include "include/internal/cef_types.h"

namespace client {
namespace performance_test {

// Iterations of every test in the table.
constexpr int kDefaultIterations = 100000;
// Result of a test whose set-up failed.
constexpr int64 kSetUpFailed = -1;

// A test: runs the timed loop `iterations` times (none for 0 or less) and
// returns its duration in milliseconds, or kSetUpFailed when its set-up
// could not be made (no current V8 context); it never runs without one.
typedef int64 (*PerfTestFunc)(int iterations);

struct PerfTestEntry {
  const char* name;
  PerfTestFunc func;
  int iterations;
};

int64 PerfTestV8NullCreate(int iterations);
int64 PerfTestV8BoolCreate(int iterations);
int64 PerfTestV8IntCreate(int iterations);
int64 PerfTestV8UIntCreate(int iterations);
int64 PerfTestV8DoubleCreate(int iterations);
int64 PerfTestV8DateCreate(int iterations);
int64 PerfTestV8StringCreate(int iterations);
int64 PerfTestV8ArrayCreate(int iterations);
int64 PerfTestV8ArraySetValue(int iterations);
int64 PerfTestV8ArrayGetValue(int iterations);
int64 PerfTestV8FunctionCreate(int iterations);
int64 PerfTestV8FunctionExecute(int iterations);
int64 PerfTestV8FunctionExecuteWithContext(int iterations);
int64 PerfTestV8ObjectCreate(int iterations);
int64 PerfTestV8ObjectCreateWithAccessor(int iterations);
int64 PerfTestV8ObjectSetValue(int iterations);
int64 PerfTestV8ObjectGetValue(int iterations);
int64 PerfTestV8ObjectSetValueWithAccessor(int iterations);
int64 PerfTestV8ObjectGetValueWithAccessor(int iterations);
int64 PerfTestV8ContextEnterExit(int iterations);
int64 PerfTestV8ContextEval(int iterations);

// The tests in their fixed order.
extern const PerfTestEntry kPerfTests[];
extern const size_t kPerfTestsCount;

}  // namespace performance_test
}  // namespace client

#endif  // QOR_PERF_PERFORMANCE_TEST_TESTS_H_
