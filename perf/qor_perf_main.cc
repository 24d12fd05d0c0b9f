// qor-perf: runs the V8 micro-benchmarks of the registry in a renderer
// context of the runtime and prints their times, or compares each with the
// same operation through V8's own API, by default on the clean floor (a
// separate process with nothing but a V8 isolate and context).
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "perf/clean_floor.h"
#include "perf/perf_environment.h"
#include "perf/perf_report.h"
#include "perf/perf_runner.h"
#include "perf/performance_test_tests.h"

namespace {

using client::performance_test::CleanFloorProcess;
using client::performance_test::CleanFloorTwins;
using client::performance_test::InProcessTwins;
using client::performance_test::PerfComparison;
using client::performance_test::PerfEnvironment;
using client::performance_test::PerfResult;
using client::performance_test::PerfRunOptions;
using client::performance_test::PerfSelection;

constexpr int kExitTestFailed = 1;
constexpr int kExitUsage = 2;

struct Options {
  PerfSelection selection;
  int iterations = -1;
  int repeat = 3;
  bool compare = false;
  bool in_process_floor = false;
  std::string floor_program;
  bool json = false;
  bool list = false;
};

int ListTests() {
  for (size_t i = 0; i < client::performance_test::kPerfTestsCount; ++i) {
    const auto& entry = client::performance_test::kPerfTests[i];
    std::cout << entry.name << " " << entry.iterations << "\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app(
      "Runs the V8 micro-benchmarks in a renderer context of the runtime "
      "and prints, per test, the iterations, the milliseconds the test "
      "reports and the nanoseconds per iteration (CPU time of the loop; the "
      "fastest of --repeat runs).",
      "qor-perf");
  app.add_option("names", options.selection.names,
                 "Exact names of the tests to run (default: all)");
  app.add_option("--filter", options.selection.filters,
                 "Run the tests whose name contains this text (repeatable)");
  app.add_option(
         "--iterations", options.iterations,
         "Iterations of every test (default: each test's own, " +
             std::to_string(client::performance_test::kDefaultIterations) + ")")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--repeat", options.repeat,
                 "Runs per test; the fastest counts")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  app.add_flag("--compare", options.compare,
               "Also run each operation through V8's own API and print both "
               "times, their ratio and the median ratio. The raw-V8 column "
               "runs in a clean process (qor-perf-floor) that has nothing but "
               "an isolate and a context; lazy values (double, date, string) "
               "are handed to V8 on both sides");
  app.add_flag("--in-process-floor", options.in_process_floor,
               "With --compare: run the raw-V8 column in this process's "
               "renderer environment instead of the clean process");
  app.add_option("--floor-program", options.floor_program,
                 "With --compare: the clean-floor program (default: "
                 "qor-perf-floor beside qor-perf)");
  app.add_flag("--json", options.json, "Print JSON instead of a table");
  app.add_flag("--list", options.list, "List the tests and exit");
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    app.exit(e);
    return e.get_exit_code() == 0 ? 0 : kExitUsage;
  }
  if (options.list)
    return ListTests();

  std::vector<size_t> selected;
  std::string error;
  if (!client::performance_test::SelectTests(options.selection, &selected,
                                             &error)) {
    std::cerr << "qor-perf: " << error << " (see --list)\n";
    return kExitUsage;
  }

  PerfEnvironment environment;
  if (!environment.ok()) {
    std::cerr << "qor-perf: " << environment.error() << "\n";
    return kExitTestFailed;
  }
  PerfRunOptions run_options;
  run_options.iterations = options.iterations;
  run_options.repeat = options.repeat;
  run_options.before_run = [&environment] { environment.SettleHeap(); };

  bool all_ok = true;
  if (options.compare) {
    CleanFloorProcess floor_process(options.floor_program.empty()
                                        ? CleanFloorProcess::DefaultProgram()
                                        : options.floor_program);
    InProcessTwins in_process(run_options.before_run);
    CleanFloorTwins clean_floor(&floor_process);
    client::performance_test::RawTwinRunner* twins = &in_process;
    if (!options.in_process_floor) {
      if (!floor_process.Start(&error)) {
        std::cerr << "qor-perf: " << error << "\n";
        return kExitTestFailed;
      }
      twins = &clean_floor;
    }
    std::vector<PerfComparison> comparisons =
        client::performance_test::CompareTests(selected, run_options, twins);
    for (const PerfComparison& comparison : comparisons)
      all_ok = all_ok && comparison.runtime.ok && comparison.raw_v8.ok;
    const std::string floor = twins->Floor();
    std::cout << (options.json
                      ? client::performance_test::JsonText(
                            client::performance_test::ComparisonToJson(
                                comparisons, floor))
                      : client::performance_test::FormatComparisonTable(
                            comparisons, floor));
    if (!clean_floor.error().empty())
      std::cerr << "qor-perf: clean floor: " << clean_floor.error() << "\n";
  } else {
    std::vector<PerfResult> results =
        client::performance_test::RunTests(selected, run_options);
    for (const PerfResult& result : results)
      all_ok = all_ok && result.ok;
    std::cout << (options.json
                      ? client::performance_test::JsonText(
                            client::performance_test::ResultsToJson(results))
                      : client::performance_test::FormatResultsTable(results));
  }
  std::cout.flush();
  if (!all_ok) {
    std::cerr << "qor-perf: a test could not make its set-up\n";
    return kExitTestFailed;
  }
  return 0;
}
