/*
 * Turns finished benchmark results into aligned text or JSON values and measures nothing itself.
 * Both tables work in two passes: the first collects the row names to size the name column, the
 * second prints heading and rows with formats built on that width. The JSON functions share one
 * helper for the figures of a run. A failed run keeps its row: the tables put a word or a dash in
 * place of its times, the JSON carries an "ok" flag.
 */
#include "perf/perf_report.h"

#include <json/writer.h>

#include <algorithm>
#include <boost/format.hpp>
#include <sstream>

namespace client {
namespace performance_test {

namespace {

// Format directive of the left-aligned name column, as wide as the longest
// name (at least the heading's).
std::string NameColumn(const std::vector<std::string>& names) {
  size_t width = 4;
  for (const std::string& name : names)
    width = std::max(width, name.size());
  // Names of 12 and 15 characters give "%-15s"; the callers append their own columns to it.
  return "%-" + std::to_string(width) + "s";
}

// A failed run reads "failed" here and "-" in the milliseconds column, so its row says it once.
std::string NanosecondsText(const PerfResult& result) {
  if (!result.ok)
    return "failed";
  return (boost::format("%.1f") % result.NanosecondsPerIteration()).str();
}

std::string MillisecondsText(const PerfResult& result) {
  if (!result.ok)
    return "-";
  // The divisor is a double, so the fraction survives: 1234567 ns becomes "1.235".
  return (boost::format("%.3f") % (result.nanoseconds / 1e6)).str();
}

// A comparison's row name: the test's, with "*" for a forced row.
std::string RowName(const PerfComparison& comparison) {
  return comparison.forced ? comparison.runtime.name + "*"
                           : comparison.runtime.name;
}

// Leaves out name and iterations, which the callers add where they belong. The figures are written
// for a failed run too, so a reader must look at "ok" first.
Json::Value RunToJson(const PerfResult& result) {
  Json::Value run(Json::objectValue);
  run["milliseconds"] = static_cast<Json::Int64>(result.milliseconds);
  run["nanoseconds"] = static_cast<Json::Int64>(result.nanoseconds);
  run["wall_nanoseconds"] = static_cast<Json::Int64>(result.wall_nanoseconds);
  run["nanoseconds_per_iteration"] = result.NanosecondsPerIteration();
  run["ok"] = result.ok;
  return run;
}

}  // namespace

std::string FormatResultsTable(const std::vector<PerfResult>& results) {
  std::vector<std::string> names;
  for (const PerfResult& result : results)
    names.push_back(result.name);
  const std::string name_column = NameColumn(names);
  std::ostringstream out;
  // The heading repeats the widths of the row format below; change both together or the columns
  // drift apart.
  out << boost::format(name_column + " %10s %8s %12s\n") % "Test" %
             "Iterations" % "ms" % "CPU ns/iter";
  for (const PerfResult& result : results) {
    out << boost::format(name_column + " %10d %8s %12s\n") % result.name %
               result.iterations %
               (result.ok ? std::to_string(result.milliseconds) : "-") %
               NanosecondsText(result);
  }
  return out.str();
}

Json::Value ResultsToJson(const std::vector<PerfResult>& results) {
  Json::Value root(Json::objectValue);
  // A reference into `root`, so appending fills the result directly. Setting the array before the
  // loop makes empty input give [] instead of null.
  Json::Value& tests = root["tests"] = Json::Value(Json::arrayValue);
  for (const PerfResult& result : results) {
    Json::Value test = RunToJson(result);
    test["name"] = result.name;
    test["iterations"] = result.iterations;
    tests.append(test);
  }
  return root;
}

std::string FormatComparisonTable(
    const std::vector<PerfComparison>& comparisons,
    const std::string& floor) {
  std::vector<std::string> names;
  bool any_forced = false;
  for (const PerfComparison& comparison : comparisons) {
    // The name is measured with its "*", so a marked row cannot push its columns out of line.
    names.push_back(RowName(comparison));
    any_forced = any_forced || comparison.forced;
  }
  const std::string name_column = NameColumn(names);
  std::ostringstream out;
  out << boost::format(name_column + " %10s %11s %11s %13s %13s %6s\n") %
             "Test" % "Iterations" % "runtime ms" % "raw V8 ms" %
             "runtime ns/it" % "raw V8 ns/it" % "ratio";
  for (const PerfComparison& comparison : comparisons) {
    // Made into text first, because a missing ratio has to fit the same %6s column as a number.
    const std::string ratio =
        comparison.has_ratio ? (boost::format("%.2f") % comparison.ratio).str()
                             : std::string("-");
    out << boost::format(name_column + " %10d %11s %11s %13s %13s %6s\n") %
               RowName(comparison) % comparison.runtime.iterations %
               MillisecondsText(comparison.runtime) %
               MillisecondsText(comparison.raw_v8) %
               NanosecondsText(comparison.runtime) %
               NanosecondsText(comparison.raw_v8) % ratio;
  }
  out << "(CPU time of the loops; ratio = runtime / raw V8)\n";
  if (!floor.empty())
    out << "Floor: " << floor << "\n";
  if (any_forced) {
    out << "* forced: the value is also stored in an array element on both "
           "sides, so that V8 holds it in both columns\n";
  }
  double median = 0;
  if (MedianRatio(comparisons, &median))
    out << boost::format("Median ratio: %.2f\n") % median;
  else
    out << "Median ratio: -\n";
  return out.str();
}

Json::Value ComparisonToJson(const std::vector<PerfComparison>& comparisons,
                             const std::string& floor) {
  Json::Value root(Json::objectValue);
  if (!floor.empty())
    root["floor"] = floor;
  Json::Value& tests = root["tests"] = Json::Value(Json::arrayValue);
  for (const PerfComparison& comparison : comparisons) {
    Json::Value test(Json::objectValue);
    // The bare name, without the table's "*"; the "forced" member carries that fact.
    test["name"] = comparison.runtime.name;
    test["iterations"] = comparison.runtime.iterations;
    test["forced"] = comparison.forced;
    test["runtime"] = RunToJson(comparison.runtime);
    test["raw_v8"] = RunToJson(comparison.raw_v8);
    // Both branches must have one type, hence the wrapped double; a default Json::Value is null.
    test["ratio"] =
        comparison.has_ratio ? Json::Value(comparison.ratio) : Json::Value();
    tests.append(test);
  }
  double median = 0;
  // The condition runs before either branch, so `median` is filled by the time it is read.
  root["median_ratio"] =
      MedianRatio(comparisons, &median) ? Json::Value(median) : Json::Value();
  return root;
}

std::string JsonText(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "  ";
  // writeString ends without a newline, so one is added.
  return Json::writeString(builder, value) + "\n";
}

}  // namespace performance_test
}  // namespace client
