/*
 * Times the making of a value together with its store into an array. Each test supplies a lambda
 * that makes one value, TimeForcedValues adds the array and the store, and the table at the end
 * makes the tests available by name.
 */
#include "perf/forced_value_tests.h"

#include "include/cef_v8.h"
#include "perf/perf_timer.h"

namespace client {
namespace performance_test {

namespace {

// Stores a value made by `make` in element 0 of an array, `iterations`
// times; the value is released within its iteration.
template <typename Make>
int64 TimeForcedValues(int iterations, Make make) {
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(1);
  // Returned before any loop is timed; RunOnce turns this value into a result with ok false.
  if (!array)
    return kSetUpFailed;
  // Index 0 is overwritten on each pass, so the array does not grow with the iteration count.
  return TimeIterations(iterations, [&] { array->SetValue(0, make()); });
}

int64 ForcedDoubleCreate(int iterations) {
  return TimeForcedValues(iterations,
                          [] { return CefV8Value::CreateDouble(12.432); });
}

int64 ForcedDateCreate(int iterations) {
  // Filled in before the loop, so only CreateDate and the store are timed. 1 January 2012 was a
  // Sunday, which is day_of_week 0.
  CefTime time;
  time.year = 2012;
  time.month = 1;
  time.day_of_week = 0;
  time.day_of_month = 1;
  return TimeForcedValues(iterations,
                          [&time] { return CefV8Value::CreateDate(time); });
}

int64 ForcedStringCreate(int iterations) {
  // Built once, so converting the literal is not part of the measured time.
  const CefString text("test string");
  return TimeForcedValues(iterations,
                          [&text] { return CefV8Value::CreateString(text); });
}

}  // namespace

const PerfTestEntry kForcedValueTests[] = {
    {"V8DoubleCreate", ForcedDoubleCreate, kDefaultIterations},
    {"V8DateCreate", ForcedDateCreate, kDefaultIterations},
    {"V8StringCreate", ForcedStringCreate, kDefaultIterations},
};

const size_t kForcedValueTestsCount =
    sizeof(kForcedValueTests) / sizeof(kForcedValueTests[0]);

const PerfTestEntry* FindForcedValueTest(const std::string& name) {
  for (size_t i = 0; i < kForcedValueTestsCount; ++i) {
    if (name == kForcedValueTests[i].name)
      return &kForcedValueTests[i];
  }
  return nullptr;
}

}  // namespace performance_test
}  // namespace client
