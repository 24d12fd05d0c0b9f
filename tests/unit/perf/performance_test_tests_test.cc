// The benchmark registry and its raw-V8 twins: the table's names, order and
// iteration counts; every test with no iterations only sets up; no test
// leaves a V8 value alive; without a context nothing crashes.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "perf/perf_runner.h"
#include "perf/performance_test_tests.h"
#include "perf/raw_v8_tests.h"
#include "testing/renderer_test_host.h"
#include "tests/unit/perf/perf_environment.h"

namespace client {
namespace performance_test {
namespace {

const char* const kExpectedNames[] = {
    "V8NullCreate",
    "V8BoolCreate",
    "V8IntCreate",
    "V8UIntCreate",
    "V8DoubleCreate",
    "V8DateCreate",
    "V8StringCreate",
    "V8ArrayCreate",
    "V8ArraySetValue",
    "V8ArrayGetValue",
    "V8FunctionCreate",
    "V8FunctionExecute",
    "V8FunctionExecuteWithContext",
    "V8ObjectCreate",
    "V8ObjectCreateWithAccessor",
    "V8ObjectSetValue",
    "V8ObjectGetValue",
    "V8ObjectSetValueWithAccessor",
    "V8ObjectGetValueWithAccessor",
    "V8ContextEnterExit",
    "V8ContextEval",
};
constexpr size_t kExpectedCount = sizeof(kExpectedNames) / sizeof(char*);

// Generous bound for a run that does only its set-up; timing is not tested.
constexpr int64 kSetUpOnlyBoundMs = 2000;

TEST(PerfRegistryTest, NamesOrderAndIterations) {
  EXPECT_EQ(100000, kDefaultIterations);
  ASSERT_EQ(kExpectedCount, kPerfTestsCount);
  ASSERT_EQ(kExpectedCount, kRawV8TestsCount);
  for (size_t i = 0; i < kExpectedCount; ++i) {
    SCOPED_TRACE(kExpectedNames[i]);
    EXPECT_STREQ(kExpectedNames[i], kPerfTests[i].name);
    EXPECT_STREQ(kExpectedNames[i], kRawV8Tests[i].name);
    EXPECT_NE(nullptr, kPerfTests[i].func);
    EXPECT_NE(nullptr, kRawV8Tests[i].func);
    EXPECT_EQ(kDefaultIterations, kPerfTests[i].iterations);
    EXPECT_EQ(kDefaultIterations, kRawV8Tests[i].iterations);
    EXPECT_NE(kPerfTests[i].func, kRawV8Tests[i].func);
  }
}

// One renderer context for the whole suite (V8 is per process).
class PerfTestsInContext : public ::testing::TestWithParam<size_t> {
 protected:
  static void SetUpTestSuite() { environment_ = new PerfEnvironment(); }
  static void TearDownTestSuite() {
    delete environment_;
    environment_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(environment_->ok()); }

  const PerfTestEntry& entry() const { return kPerfTests[GetParam()]; }
  const PerfTestEntry& raw_entry() const { return kRawV8Tests[GetParam()]; }

  static PerfEnvironment* environment_;
};

PerfEnvironment* PerfTestsInContext::environment_ = nullptr;

TEST_P(PerfTestsInContext, NoIterationsOnlySetsUp) {
  for (const PerfTestEntry* tested : {&entry(), &raw_entry()}) {
    for (int iterations : {0, -3}) {
      const PerfResult result = RunOnce(*tested, iterations);
      EXPECT_TRUE(result.ok) << iterations;
      EXPECT_GE(result.milliseconds, 0);
      EXPECT_LE(result.milliseconds, kSetUpOnlyBoundMs);
      EXPECT_GE(result.nanoseconds, 0);
    }
  }
}

TEST_P(PerfTestsInContext, RunsAndLeavesNoValueAlive) {
  // A first run makes what the context keeps for good (its global object's
  // wrapper, the shared undefined value); later runs must add nothing.
  ASSERT_TRUE(RunOnce(entry(), 1).ok);
  const size_t before = cef_runtime::testing::LiveV8ValueCount();
  const PerfResult result = RunOnce(entry(), 50);
  EXPECT_TRUE(result.ok);
  EXPECT_GE(result.milliseconds, 0);
  EXPECT_EQ(before, cef_runtime::testing::LiveV8ValueCount());

  const PerfResult raw = RunOnce(raw_entry(), 50);
  EXPECT_TRUE(raw.ok);
  EXPECT_EQ(before, cef_runtime::testing::LiveV8ValueCount());
  // The heap survives a full collection after the run (no dangling native
  // data left behind by either variant).
  environment_->SettleHeap();
  EXPECT_TRUE(RunOnce(entry(), 1).ok);
  EXPECT_TRUE(RunOnce(raw_entry(), 1).ok);
}

TEST_P(PerfTestsInContext, WithoutCurrentContextDoesNotCrash) {
  CefRefPtr<CefV8Context> context = environment_->context();
  ASSERT_TRUE(context->Exit());
  ASSERT_FALSE(CefV8Context::InContext());
  const int64 runtime_result = entry().func(3);
  const int64 raw_result = raw_entry().func(3);
  ASSERT_TRUE(context->Enter());
  // Tests that use what their set-up made report the failed set-up; the
  // others time calls that fail cheaply.
  const std::set<std::string> need_set_up = {
      "V8ArraySetValue",
      "V8ArrayGetValue",
      "V8FunctionExecute",
      "V8FunctionExecuteWithContext",
      "V8ObjectSetValue",
      "V8ObjectGetValue",
      "V8ObjectSetValueWithAccessor",
      "V8ObjectGetValueWithAccessor",
      "V8ContextEnterExit",
      "V8ContextEval",
  };
  if (need_set_up.count(entry().name)) {
    EXPECT_EQ(kSetUpFailed, runtime_result);
  } else {
    EXPECT_GE(runtime_result, 0);
  }
  // The raw twins need the isolate's current context for everything.
  EXPECT_EQ(kSetUpFailed, raw_result);
}

INSTANTIATE_TEST_SUITE_P(EveryTest,
                         PerfTestsInContext,
                         ::testing::Range<size_t>(0, kExpectedCount),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                           return std::string(kExpectedNames[info.param]);
                         });

}  // namespace
}  // namespace performance_test
}  // namespace client
