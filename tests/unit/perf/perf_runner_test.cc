// Selection of tests, the median of the ratios, measured runs and the text
// and JSON reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "perf/perf_report.h"
#include "perf/perf_runner.h"
#include "perf/performance_test_tests.h"
#include "tests/unit/perf/perf_environment.h"

namespace client {
namespace performance_test {
namespace {

// One row of the selection table. A row with ok false checks only that the call failed with a
// non-empty error text, so its last two fields are not compared.
struct SelectionCase {
  const char* label;
  std::vector<std::string> names;
  std::vector<std::string> filters;
  bool ok;
  std::vector<std::string> expected;  // checked when not empty
  // Compared for each successful row, which lets the row that selects all tests leave `expected`
  // empty and still be checked by size.
  size_t expected_count;
};

// Turns table indices back into names so that a mismatch prints something readable. Each index
// must be below kPerfTestsCount, since nothing checks the bounds here.
std::vector<std::string> NamesOf(const std::vector<size_t>& selected) {
  std::vector<std::string> names;
  for (size_t index : selected)
    names.push_back(kPerfTests[index].name);
  return names;
}

TEST(PerfSelectionTest, NamesAndFilters) {
  // The union row would count V8ContextEval twice if matches were simply appended: the filter
  // "Context" finds three tests and the name adds one of them again, yet three are expected. The
  // row with "v8nullcreate" shows that names are case-sensitive and that one bad name fails the
  // whole selection.
  const SelectionCase cases[] = {
      {"nothing named: all", {}, {}, true, {}, kPerfTestsCount},
      {"exact name only, not its longer namesakes",
       {"V8ObjectCreate"},
       {},
       true,
       {"V8ObjectCreate"},
       1},
      {"names come in table order",
       {"V8ContextEval", "V8NullCreate"},
       {},
       true,
       {"V8NullCreate", "V8ContextEval"},
       2},
      {"substring filter",
       {},
       {"Accessor"},
       true,
       {"V8ObjectCreateWithAccessor", "V8ObjectSetValueWithAccessor",
        "V8ObjectGetValueWithAccessor"},
       3},
      {"filters and names unite, no duplicates",
       {"V8ContextEval"},
       {"Context"},
       true,
       {"V8FunctionExecuteWithContext", "V8ContextEnterExit", "V8ContextEval"},
       3},
      {"unknown name", {"V8Nope"}, {}, false, {}, 0},
      {"unknown name beside a good one",
       {"V8NullCreate", "v8nullcreate"},
       {},
       false,
       {},
       0},
      {"filter that matches nothing", {}, {"Bogus"}, false, {}, 0},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<size_t> selected;
    std::string error;
    const bool ok =
        SelectTests(PerfSelection{c.names, c.filters}, &selected, &error);
    EXPECT_EQ(c.ok, ok);
    if (!ok) {
      EXPECT_FALSE(error.empty());
      continue;
    }
    EXPECT_EQ(c.expected_count, selected.size());
    if (!c.expected.empty()) {
      EXPECT_EQ(c.expected, NamesOf(selected));
    }
  }
}

// Sets the ratio directly instead of deriving it from times, so the median cases depend on nothing
// but the ratio and its flag.
PerfComparison Comparison(const char* name, double ratio, bool has_ratio) {
  PerfComparison comparison;
  comparison.runtime.name = name;
  comparison.raw_v8.name = name;
  comparison.ratio = ratio;
  comparison.has_ratio = has_ratio;
  return comparison;
}

TEST(PerfMedianTest, OddEvenMissingAndNone) {
  struct Case {
    const char* label;
    std::vector<PerfComparison> comparisons;
    bool ok;
    double median;
  };
  // Sorted, the odd case is 1, 2, 3 with median 2, and the even case is 1, 2, 3, 4 with (2 + 3) /
  // 2 = 2.5. In the third case the 100 has no ratio flag; counting it would give (2 + 5) / 2 = 3.5
  // instead of 2.
  const Case cases[] = {
      {"odd count",
       {Comparison("a", 3, true), Comparison("b", 1, true),
        Comparison("c", 2, true)},
       true,
       2},
      {"even count: mean of the middle two",
       {Comparison("a", 4, true), Comparison("b", 1, true),
        Comparison("c", 2, true), Comparison("d", 3, true)},
       true,
       2.5},
      {"missing ratios are left out",
       {Comparison("a", 100, false), Comparison("b", 1, true),
        Comparison("c", 5, true), Comparison("d", 2, true)},
       true,
       2},
      {"no ratio at all", {Comparison("a", 1, false)}, false, 0},
      {"nothing", {}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // No row expects -1, so a successful call that never writes its output fails the comparison
    // below.
    double median = -1;
    EXPECT_EQ(c.ok, MedianRatio(c.comparisons, &median));
    if (c.ok) {
      EXPECT_DOUBLE_EQ(c.median, median);
    }
  }
}

TEST(PerfReportTest, TablesAndJson) {
  // The time per iteration comes from the nanoseconds: 2500000 / 1000 = 2500.0. The milliseconds
  // alone would give 2000, so the checks below tell the two sources apart.
  PerfResult fast;
  fast.name = "V8NullCreate";
  fast.iterations = 1000;
  fast.milliseconds = 2;
  fast.nanoseconds = 2500000;
  PerfResult failed;
  failed.name = "V8ContextEval";
  failed.iterations = 1000;
  failed.ok = false;

  const std::string table = FormatResultsTable({fast, failed});
  EXPECT_NE(std::string::npos, table.find("ns/iter"));
  EXPECT_NE(std::string::npos, table.find("2500.0"));
  EXPECT_NE(std::string::npos, table.find("failed"));

  const Json::Value json = ResultsToJson({fast, failed});
  ASSERT_EQ(2u, json["tests"].size());
  EXPECT_EQ("V8NullCreate", json["tests"][0]["name"].asString());
  EXPECT_EQ(1000, json["tests"][0]["iterations"].asInt());
  EXPECT_EQ(2, json["tests"][0]["milliseconds"].asInt());
  EXPECT_DOUBLE_EQ(2500.0,
                   json["tests"][0]["nanoseconds_per_iteration"].asDouble());
  EXPECT_FALSE(json["tests"][1]["ok"].asBool());

  PerfComparison with_ratio;
  with_ratio.runtime = fast;
  with_ratio.raw_v8 = fast;
  // Only the raw side's time changes, which makes the stored ratio consistent with the times:
  // 2500000 / 1000000 = 2.5.
  with_ratio.raw_v8.nanoseconds = 1000000;
  with_ratio.ratio = 2.5;
  with_ratio.has_ratio = true;
  // has_ratio is left at its default. The JSON must then carry null for this row, and the median
  // is taken from the one remaining ratio, 2.5.
  PerfComparison without_ratio;
  without_ratio.runtime = failed;
  without_ratio.raw_v8 = failed;

  const std::string comparison_table =
      FormatComparisonTable({with_ratio, without_ratio});
  EXPECT_NE(std::string::npos, comparison_table.find("2.50"));
  EXPECT_NE(std::string::npos, comparison_table.find("Median ratio: 2.50"));

  const Json::Value comparison_json =
      ComparisonToJson({with_ratio, without_ratio});
  EXPECT_DOUBLE_EQ(2.5, comparison_json["tests"][0]["ratio"].asDouble());
  EXPECT_TRUE(comparison_json["tests"][1]["ratio"].isNull());
  EXPECT_DOUBLE_EQ(2.5, comparison_json["median_ratio"].asDouble());
  EXPECT_TRUE(ComparisonToJson({})["median_ratio"].isNull());
}

TEST(PerfRunnerTest, RunsAndComparesSelectedTests) {
  // Must outlive the runs below, because the benchmarks need its context to be current.
  PerfEnvironment environment;
  ASSERT_TRUE(environment.ok()) << environment.error();
  std::vector<size_t> selected;
  std::string error;
  ASSERT_TRUE(
      SelectTests(PerfSelection{{"V8IntCreate", "V8ObjectGetValue"}, {}},
                  &selected, &error));
  int settled = 0;
  PerfRunOptions options;
  options.iterations = 20;
  options.repeat = 2;
  // The hook captures a local counter by reference, so `options` must not be used after this
  // test's scope ends.
  options.before_run = [&settled] { ++settled; };

  const std::vector<PerfResult> results = RunTests(selected, options);
  ASSERT_EQ(2u, results.size());
  EXPECT_EQ("V8IntCreate", results[0].name);
  EXPECT_EQ("V8ObjectGetValue", results[1].name);
  for (const PerfResult& result : results) {
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(20, result.iterations);
    EXPECT_GT(result.nanoseconds, 0);
  }
  // One call before each measured run: 2 tests times 2 repeats.
  EXPECT_EQ(4, settled);

  const std::vector<PerfComparison> comparisons =
      CompareTests(selected, options);
  ASSERT_EQ(2u, comparisons.size());
  for (const PerfComparison& comparison : comparisons) {
    EXPECT_EQ(comparison.runtime.name, comparison.raw_v8.name);
    EXPECT_TRUE(comparison.has_ratio);
    EXPECT_GT(comparison.ratio, 0);
  }
  // The counter carries on from 4. The comparison adds 8 calls, for 2 tests, 2 variants and 2
  // repeats, so the raw V8 side gets the hook as well.
  EXPECT_EQ(12, settled);
}

}  // namespace
}  // namespace performance_test
}  // namespace client
