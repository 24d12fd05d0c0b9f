/*
 * Turns a command line into options, and options into a finished run with its text and exit
 * status. ParsePerfCli fills PerfCliOptions; RunPerfCli resolves the selection to test indexes and
 * measures them alone through RunTests or beside their raw-V8 twins through CompareTests. A run's
 * text is collected in PerfCliOutput instead of being printed, so the caller can pass it on; only
 * the parser prints directly.
 */
#include "perf/perf_cli.h"

#include <v8.h>
#include <CLI/CLI.hpp>

#include <sstream>

#include "perf/clean_floor.h"
#include "perf/perf_report.h"
#include "perf/performance_test_tests.h"
#include "qor_build_info.h"

namespace client {
namespace performance_test {

namespace {

// Runs a full garbage collection so that each measurement starts from a
// settled heap.
void SettleHeap() {
  // Null when no isolate is entered on this thread, in which case there is no heap to settle.
  v8::Isolate* isolate = v8::Isolate::GetCurrent();
  if (isolate)
    isolate->LowMemoryNotification();
}

}  // namespace

int ParsePerfCli(const std::vector<std::string>& arguments,
                 PerfCliOptions* options) {
  CLI::App app(
      "qor-perf: runs the V8 micro-benchmarks in a renderer context of the "
      "runtime "
      "and prints, per test, the iterations, the milliseconds the test "
      "reports and the nanoseconds per iteration (CPU time of the loop; the "
      "fastest of --repeat runs).",
      "qor-perf");
  app.set_version_flag("--version", QOR_VERSION_LINE("qor-perf"),
                       "Print the version and the commit, then exit");
  app.add_option("names", options->selection.names,
                 "Exact names of the tests to run (default: all)");
  app.add_option("--filter", options->selection.filters,
                 "Run the tests whose name contains this text (repeatable)");
  // Without this option the field keeps its initial -1, which stands for each test's own count.
  // The check admits 0 and above, so a user cannot enter that marker.
  app.add_option("--iterations", options->iterations,
                 "Iterations of every test (default: each test's own, " +
                     std::to_string(kDefaultIterations) + ")")
      ->check(CLI::NonNegativeNumber);
  app.add_option("--repeat", options->repeat,
                 "Runs per test; the fastest counts")
      ->check(CLI::Range(1, 1000))
      ->capture_default_str();
  app.add_flag("--compare", options->compare,
               "Also run each operation through V8's own API and print both "
               "times, their ratio and the median ratio. The raw-V8 column "
               "runs in a clean process (qor-perf-floor) that has nothing but "
               "an isolate and a context; lazy values (double, date, string) "
               "are handed to V8 on both sides");
  app.add_flag("--in-process-floor", options->in_process_floor,
               "With --compare: run the raw-V8 column in the renderer's "
               "environment instead of the clean process");
  app.add_option("--floor-program", options->floor_program,
                 "With --compare: the clean-floor program (default: "
                 "qor-perf-floor beside qor-perf)");
  app.add_flag("--json", options->json, "Print JSON instead of a table");
  app.add_flag("--list", options->list, "List the tests and exit");

  // CLI11 takes the first word as the program name, so one is put in front: {"--json"} becomes
  // {"qor-perf", "--json"} with a count of 2.
  std::vector<std::string> words(1, "qor-perf");
  words.insert(words.end(), arguments.begin(), arguments.end());
  // These pointers lead into the strings of `words`, which must therefore stay unchanged until
  // parse returns.
  std::vector<char*> argv;
  for (std::string& word : words)
    argv.push_back(&word[0]);
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::ParseError& e) {
    // Help and version requests also arrive as a ParseError, with exit code 0. The call prints the
    // fitting text; every other CLI11 code is reduced to kExitUsage, so the library's own numbers
    // do not become exit statuses.
    app.exit(e);
    return e.get_exit_code() == 0 ? 0 : kExitUsage;
  }
  return -1;
}

std::string PerfTestList() {
  std::string text;
  // Shows the counts stored in the registry, in its order; --iterations has no influence here.
  for (size_t i = 0; i < kPerfTestsCount; ++i) {
    text += kPerfTests[i].name;
    text += " " + std::to_string(kPerfTests[i].iterations) + "\n";
  }
  return text;
}

bool CheckPerfSelection(const PerfCliOptions& options, PerfCliOutput* output) {
  // Filled only because SelectTests needs somewhere to write; the answer is whether the selection
  // resolves. RunPerfCli selects again and does not rely on this check.
  std::vector<size_t> selected;
  std::string error;
  if (SelectTests(options.selection, &selected, &error))
    return true;
  output->err = "qor-perf: " + error + " (see --list)\n";
  output->status = kExitUsage;
  return false;
}

PerfCliOutput RunPerfCli(const PerfCliOptions& options) {
  PerfCliOutput output;
  std::vector<size_t> selected;
  std::string error;
  if (!SelectTests(options.selection, &selected, &error)) {
    output.err = "qor-perf: " + error + " (see --list)\n";
    output.status = kExitUsage;
    return output;
  }
  PerfRunOptions run_options;
  run_options.iterations = options.iterations;
  run_options.repeat = options.repeat;
  run_options.before_run = [] { SettleHeap(); };

  std::ostringstream err;
  bool all_ok = true;
  if (options.compare) {
    CleanFloorProcess floor_process(options.floor_program.empty()
                                        ? CleanFloorProcess::DefaultProgram()
                                        : options.floor_program);
    // Given the same hook as the runtime's runs, so raw runs in this process can settle the heap
    // too. The clean-floor process does that itself for each request.
    InProcessTwins in_process(run_options.before_run);
    // Keeps a pointer to floor_process, which is declared earlier and so destroyed later.
    CleanFloorTwins clean_floor(&floor_process);
    RawTwinRunner* twins = &in_process;
    if (!options.in_process_floor) {
      // Started before any measurement, so a floor program that cannot run ends the command
      // without a partial table.
      if (!floor_process.Start(&error)) {
        output.err = "qor-perf: " + error + "\n";
        output.status = kExitTestFailed;
        return output;
      }
      twins = &clean_floor;
    }
    std::vector<PerfComparison> comparisons =
        CompareTests(selected, run_options, twins);
    // One failed side is enough to fail the whole run, since a ratio needs both times.
    for (const PerfComparison& comparison : comparisons)
      all_ok = all_ok && comparison.runtime.ok && comparison.raw_v8.ok;
    const std::string floor = twins->Floor();
    output.out = options.json ? JsonText(ComparisonToJson(comparisons, floor))
                              : FormatComparisonTable(comparisons, floor);
    // Stays empty with --in-process-floor, because clean_floor is then never asked to run
    // anything.
    if (!clean_floor.error().empty())
      err << "qor-perf: clean floor: " << clean_floor.error() << "\n";
  } else {
    std::vector<PerfResult> results = RunTests(selected, run_options);
    for (const PerfResult& result : results)
      all_ok = all_ok && result.ok;
    output.out = options.json ? JsonText(ResultsToJson(results))
                              : FormatResultsTable(results);
  }
  // The table or JSON is kept in output.out even now; the failure shows in the error text and the
  // status.
  if (!all_ok) {
    err << "qor-perf: a test could not make its set-up\n";
    output.status = kExitTestFailed;
  }
  output.err = err.str();
  return output;
}

}  // namespace performance_test
}  // namespace client
