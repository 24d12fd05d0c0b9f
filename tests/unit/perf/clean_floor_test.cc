// The clean floor: the protocol between qor-perf and qor-perf-floor, the
// floor process measuring twins (and refusing what it does not know), the
// forced forms of the lazy rows on both sides, and comparisons against the
// floor.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "perf/clean_floor.h"
#include "perf/floor_protocol.h"
#include "perf/forced_value_tests.h"
#include "perf/perf_runner.h"
#include "perf/raw_v8_tests.h"
#include "testing/renderer_test_host.h"
#include "tests/unit/perf/perf_environment.h"

namespace client {
namespace performance_test {
namespace {

// The two literals are joined at compile time, so QOR_BIN_DIR must expand to a string literal.
const char kFloorProgram[] = QOR_BIN_DIR "/qor-perf-floor";
// The rows that have a forced form. A change here also needs a change to the counts of 3 in
// ForcedValueTest, which checks that no other runtime row has such a form.
const char* const kLazyRows[] = {"V8DoubleCreate", "V8DateCreate",
                                 "V8StringCreate"};

// Passes a request and a result through their full path: struct to JSON, JSON to a text line, and
// back again.
TEST(FloorProtocolTest, RequestsAndResultsRoundTrip) {
  Json::Value line;
  ASSERT_TRUE(ParseFloorLine(
      FloorLine(FloorRequestToJson({"V8DateCreate", true, 77})), &line));
  FloorRequest request;
  std::string error;
  ASSERT_TRUE(FloorRequestFromJson(line, &request, &error)) << error;
  EXPECT_EQ("V8DateCreate", request.test);
  EXPECT_TRUE(request.forced);
  EXPECT_EQ(77, request.iterations);

  PerfResult sent;
  sent.name = "V8ObjectCreate";
  sent.iterations = 100000;
  sent.milliseconds = 3;
  sent.nanoseconds = 5000000000LL;  // beyond 32 bits
  sent.wall_nanoseconds = 6000000000LL;
  sent.ok = true;
  const std::string text = FloorLine(FloorResultToJson(sent));
  // The protocol puts one message on one line, so the line must contain exactly one line break.
  EXPECT_EQ(1u, std::count(text.begin(), text.end(), '\n'));
  ASSERT_TRUE(ParseFloorLine(text, &line));
  PerfResult received;
  ASSERT_TRUE(FloorResultFromJson(line, &received, &error)) << error;
  EXPECT_EQ(sent.name, received.name);
  EXPECT_EQ(sent.iterations, received.iterations);
  EXPECT_EQ(sent.milliseconds, received.milliseconds);
  // If cut to 32 bits, 5000000000 would come back as 705032704.
  EXPECT_EQ(sent.nanoseconds, received.nanoseconds);
  EXPECT_EQ(sent.wall_nanoseconds, received.wall_nanoseconds);
  EXPECT_TRUE(received.ok);
}

// Refusal happens in two stages: ParseFloorLine rejects text that is not a JSON object, and the
// FromJson functions reject objects whose fields are missing or of the wrong kind.
TEST(FloorProtocolTest, RefusesIncompleteOrWrongLines) {
  Json::Value value;
  // An empty line, a valid JSON value that is not an object, and an object cut off in the middle.
  EXPECT_FALSE(ParseFloorLine("", &value));
  EXPECT_FALSE(ParseFloorLine("[1, 2]", &value));
  EXPECT_FALSE(ParseFloorLine("{\"test\": ", &value));

  FloorRequest request;
  std::string error;
  // In order: no fields, no iterations, a negative count, a test name that is a number, and a
  // forced flag that is a number instead of a boolean.
  for (const char* text :
       {"{}", "{\"test\": \"V8NullCreate\"}",
        "{\"test\": \"V8NullCreate\", \"iterations\": -1}",
        "{\"test\": 5, \"iterations\": 1}",
        "{\"test\": \"V8NullCreate\", \"iterations\": 1, \"forced\": 1}"}) {
    SCOPED_TRACE(text);
    // Each text is valid JSON, so the failure that follows can only come from the field checks.
    ASSERT_TRUE(ParseFloorLine(text, &value));
    error.clear();
    EXPECT_FALSE(FloorRequestFromJson(value, &request, &error));
    EXPECT_FALSE(error.empty());
  }

  PerfResult result;
  // The floor process answers a bad request with an error object; its text must reach the caller
  // unchanged.
  ASSERT_TRUE(ParseFloorLine("{\"error\": \"unknown test\"}", &value));
  EXPECT_FALSE(FloorResultFromJson(value, &result, &error));
  EXPECT_EQ("unknown test", error);
  // A result that claims to be ok but lacks its numbers is refused too.
  ASSERT_TRUE(ParseFloorLine("{\"name\": \"x\", \"ok\": true}", &value));
  // error still holds "unknown test" from the check above, which would hide a missing message.
  error.clear();
  EXPECT_FALSE(FloorResultFromJson(value, &result, &error));
  EXPECT_FALSE(error.empty());
}

// One floor process serves all the requests below, so this also checks that it goes on answering
// after each one.
TEST(CleanFloorProcessTest, MeasuresTwinsAndRefusesUnknownOnes) {
  CleanFloorProcess floor(kFloorProgram);
  std::string error;
  ASSERT_TRUE(floor.Start(&error)) << error;
  for (size_t i = 0; i < kRawV8TestsCount; ++i) {
    SCOPED_TRACE(kRawV8Tests[i].name);
    PerfResult result;
    ASSERT_TRUE(floor.Run(FloorRequest{kRawV8Tests[i].name, false, 20}, &result,
                          &error))
        << error;
    EXPECT_EQ(kRawV8Tests[i].name, result.name);
    // The answer must repeat the name and count that were asked for, so a result cannot be taken
    // for another row's.
    EXPECT_EQ(20, result.iterations);
    EXPECT_TRUE(result.ok);
    EXPECT_GT(result.nanoseconds, 0);
  }
  for (const char* name : kLazyRows) {
    SCOPED_TRACE(name);
    PerfResult result;
    ASSERT_TRUE(floor.Run(FloorRequest{name, true, 20}, &result, &error))
        << error;
    EXPECT_TRUE(result.ok);
    EXPECT_GT(result.nanoseconds, 0);
  }
  // No forced form of a row that is not lazy; no such test at all.
  PerfResult result;
  EXPECT_FALSE(
      floor.Run(FloorRequest{"V8ObjectCreate", true, 1}, &result, &error));
  // The error names the refused test, so the caller can tell which row failed.
  EXPECT_NE(std::string::npos, error.find("V8ObjectCreate"));
  EXPECT_FALSE(floor.Run(FloorRequest{"V8Nope", false, 1}, &result, &error));
  EXPECT_NE(std::string::npos, error.find("V8Nope"));
  // The process survives refused requests.
  EXPECT_TRUE(
      floor.Run(FloorRequest{"V8NullCreate", false, 0}, &result, &error));
  // A count of zero is a valid request, unlike the -1 refused above: it reports success with no
  // iterations, and its time is not checked.
  EXPECT_TRUE(result.ok);
  EXPECT_EQ(0, result.iterations);
}

// A program that cannot be started must show up as a false return and an error text at every
// level, not as a crash.
TEST(CleanFloorProcessTest, MissingProgramIsReportedNotFatal) {
  CleanFloorProcess floor(QOR_BIN_DIR "/no-such-floor-program");
  std::string error;
  EXPECT_FALSE(floor.Start(&error));
  // The error has to include the path that was tried.
  EXPECT_NE(std::string::npos, error.find("no-such-floor-program"));
  PerfResult result;
  EXPECT_FALSE(
      floor.Run(FloorRequest{"V8NullCreate", false, 1}, &result, &error));

  // twins works through the floor it is given. Its Run returns a result rather than a bool, so
  // failure shows in ok, with the reason in error().
  CleanFloorTwins twins(&floor);
  const PerfResult failed = twins.Run("V8NullCreate", false, 1);
  EXPECT_FALSE(failed.ok);
  EXPECT_FALSE(twins.error().empty());
}

TEST(CleanFloorProcessTest, DefaultProgramLiesBesideTheExecutable) {
  const std::string program = CleanFloorProcess::DefaultProgram();
  EXPECT_NE(std::string::npos, program.rfind("/qor-perf-floor"));
  // The name is a suffix only if its position plus its length is the whole size. For
  // "/b/qor-perf-floor" that is 2 + 15 = 17.
  EXPECT_EQ(program.size(), program.rfind("/qor-perf-floor") +
                                std::string("/qor-perf-floor").size());
}

// Checks the tables without running anything: each lazy row has a forced form in the runtime and
// raw tables, and the other runtime rows have none.
TEST(ForcedValueTest, EveryLazyRowHasAForcedFormOnBothSides) {
  ASSERT_EQ(3u, kForcedValueTestsCount);
  ASSERT_EQ(3u, kRawV8ForcedTestsCount);
  for (const char* name : kLazyRows) {
    SCOPED_TRACE(name);
    const PerfTestEntry* runtime = FindForcedValueTest(name);
    const PerfTestEntry* raw = FindRawV8Test(name, true);
    ASSERT_NE(nullptr, runtime);
    ASSERT_NE(nullptr, raw);
    EXPECT_STREQ(name, runtime->name);
    EXPECT_STREQ(name, raw->name);
    EXPECT_EQ(kDefaultIterations, runtime->iterations);
    // The forced raw form must be a function of its own; sharing the ordinary one would measure
    // the row unforced.
    EXPECT_NE(FindRawV8Test(name, false)->func, raw->func);
  }
  // The other direction: a row outside kLazyRows must not have a forced form, or the list above is
  // out of date.
  for (size_t i = 0; i < kPerfTestsCount; ++i) {
    bool lazy = false;
    for (const char* name : kLazyRows)
      lazy = lazy || std::string(name) == kPerfTests[i].name;
    if (!lazy) {
      EXPECT_EQ(nullptr, FindForcedValueTest(kPerfTests[i].name))
          << kPerfTests[i].name;
    }
  }
}

// The environment is built once and shared by the tests of this suite, so a test that leaves its
// context must enter it again before it ends.
class ForcedInContext : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { environment_ = new PerfEnvironment(); }
  static void TearDownTestSuite() {
    delete environment_;
    environment_ = nullptr;
  }
  // A failed assertion in SetUp makes gtest skip the test body, so no test runs in a broken
  // environment.
  void SetUp() override { ASSERT_TRUE(environment_->ok()); }

  static PerfEnvironment* environment_;
};

PerfEnvironment* ForcedInContext::environment_ = nullptr;

TEST_F(ForcedInContext, ForcedFormsRunAndLeaveNoValueAlive) {
  for (const char* name : kLazyRows) {
    SCOPED_TRACE(name);
    const PerfTestEntry* runtime = FindForcedValueTest(name);
    const PerfTestEntry* raw = FindRawV8Test(name, true);
    // One run before counting, so that values which a first run creates and keeps are already part
    // of the baseline.
    ASSERT_TRUE(RunOnce(*runtime, 1).ok);
    const size_t before = cef_runtime::testing::LiveV8ValueCount();
    for (const PerfTestEntry* entry : {runtime, raw}) {
      const PerfResult result = RunOnce(*entry, 50);
      EXPECT_TRUE(result.ok);
      EXPECT_GT(result.nanoseconds, 0);
      // Checked after each form separately, so a leak is tied to the entry that caused it.
      EXPECT_EQ(before, cef_runtime::testing::LiveV8ValueCount());
    }
  }
}

// With no context entered, both forms must return kSetUpFailed instead of a time.
TEST_F(ForcedInContext, WithoutContextTheSetUpFails) {
  CefRefPtr<CefV8Context> context = environment_->context();
  ASSERT_TRUE(context->Exit());
  for (const char* name : kLazyRows) {
    EXPECT_EQ(kSetUpFailed, FindForcedValueTest(name)->func(3)) << name;
    EXPECT_EQ(kSetUpFailed, FindRawV8Test(name, true)->func(3)) << name;
  }
  // Undoes the Exit above for the tests that share this environment. The EXPECT checks in between
  // do not return early, so this line is reached.
  ASSERT_TRUE(context->Enter());
}

// Runs the whole comparison, with the runtime side in this process and the raw side in the floor
// process.
TEST_F(ForcedInContext, ComparisonOnTheFloorForcesLazyRowsOnBothSides) {
  CleanFloorProcess floor(kFloorProgram);
  std::string error;
  ASSERT_TRUE(floor.Start(&error)) << error;
  CleanFloorTwins twins(&floor);
  EXPECT_NE(std::string::npos, twins.Floor().find("clean process"));
  std::vector<size_t> selected;
  ASSERT_TRUE(SelectTests(
      PerfSelection{{"V8IntCreate", "V8DoubleCreate", "V8StringCreate"}, {}},
      &selected, &error));
  PerfRunOptions options;
  options.iterations = 30;
  options.repeat = 2;
  const std::vector<PerfComparison> comparisons =
      CompareTests(selected, options, &twins);
  ASSERT_EQ(3u, comparisons.size());
  // V8IntCreate is not lazy and is compared as it is. The other two must be forced, so that both
  // sides do the same work.
  EXPECT_FALSE(comparisons[0].forced);
  EXPECT_TRUE(comparisons[1].forced);
  EXPECT_TRUE(comparisons[2].forced);
  for (const PerfComparison& comparison : comparisons) {
    SCOPED_TRACE(comparison.runtime.name);
    EXPECT_EQ(comparison.runtime.name, comparison.raw_v8.name);
    // The count is that of a single run: repeat is 2, yet 30 is reported and not 60.
    EXPECT_EQ(30, comparison.raw_v8.iterations);
    EXPECT_TRUE(comparison.has_ratio);
    EXPECT_GT(comparison.ratio, 0);
  }
  // Run reports failures through this text, so an empty one means no request to the floor failed
  // along the way.
  EXPECT_TRUE(twins.error().empty()) << twins.error();
}

}  // namespace
}  // namespace performance_test
}  // namespace client
