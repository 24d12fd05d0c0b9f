/*
 * Chooses benchmarks from the registry, runs them repeatedly and sets them against raw-V8 twins.
 * SelectTests yields indexes into kPerfTests, which RunTests and CompareTests take as input. Both
 * measure through MeasureOne, which prepares, runs once and lets KeepFastest decide what survives
 * the rounds. A comparison derives its ratio from the surviving run of each side, and MedianRatio
 * later condenses those ratios into one figure.
 */
#include "perf/perf_runner.h"

#include <algorithm>

#include "perf/forced_value_tests.h"
#include "perf/raw_v8_tests.h"

namespace client {
namespace performance_test {

// Checks the exact names first, so one misspelt name fails the whole selection with `selected`
// left empty. Names and filters add up, and walking the table lists a test once even if several of
// them match it. The filter "Array" gives indexes 7, 8 and 9.
bool SelectTests(const PerfSelection& selection,
                 std::vector<size_t>* selected,
                 std::string* error) {
  selected->clear();
  for (const std::string& name : selection.names) {
    bool known = false;
    for (size_t i = 0; i < kPerfTestsCount; ++i)
      known = known || name == kPerfTests[i].name;
    if (!known) {
      *error = "unknown test \"" + name + "\"";
      return false;
    }
  }
  const bool all = selection.names.empty() && selection.filters.empty();
  for (size_t i = 0; i < kPerfTestsCount; ++i) {
    const std::string name = kPerfTests[i].name;
    bool wanted =
        all || std::find(selection.names.begin(), selection.names.end(),
                         name) != selection.names.end();
    for (const std::string& filter : selection.filters)
      wanted = wanted || name.find(filter) != std::string::npos;
    if (wanted)
      selected->push_back(i);
  }
  // A known name selects at least itself, so only filters used alone can lead here.
  if (selected->empty()) {
    *error = "no test matches the filter";
    return false;
  }
  return true;
}

namespace {

// Zero is a valid count and is passed on; only a negative one falls back to the entry's own.
int IterationsFor(const PerfTestEntry& entry, const PerfRunOptions& options) {
  return options.iterations >= 0 ? options.iterations : entry.iterations;
}

// Keeps the faster of two runs of one test; a failed run wins (it is the
// one to report).
void KeepFastest(const PerfResult& run, bool first, PerfResult* best) {
  // The first run is taken whatever it holds, since `best` is still a default value. Once a
  // failure is stored, best->ok blocks later good runs: 120, 90, failed, 80 ends as failed.
  if (first || !run.ok || (best->ok && run.nanoseconds < best->nanoseconds))
    *best = run;
}

PerfResult MeasureOne(const PerfTestEntry& entry,
                      const PerfRunOptions& options,
                      int round,
                      PerfResult best) {
  // Calling an empty std::function throws, so an unset hook is skipped.
  if (options.before_run)
    options.before_run();
  KeepFastest(RunOnce(entry, IterationsFor(entry, options)), round == 0, &best);
  return best;
}

}  // namespace

std::vector<PerfResult> RunTests(const std::vector<size_t>& selected,
                                 const PerfRunOptions& options) {
  std::vector<PerfResult> results;
  // Zero or a negative repeat still means one run, so `best` is never reported unmeasured.
  const int repeat = std::max(1, options.repeat);
  for (size_t index : selected) {
    // A bad index is dropped, so the results can be shorter than `selected`; match them by name,
    // not position.
    if (index >= kPerfTestsCount)
      continue;
    PerfResult best;
    for (int round = 0; round < repeat; ++round)
      best = MeasureOne(kPerfTests[index], options, round, best);
    results.push_back(best);
  }
  return results;
}

std::string InProcessTwins::Floor() const {
  return "raw V8 in this process's renderer environment";
}

PerfResult InProcessTwins::Run(const std::string& name,
                               bool forced,
                               int iterations) {
  const PerfTestEntry* twin = FindRawV8Test(name, forced);
  // A row without a twin becomes a failed run under its own name, which leaves the comparison
  // without a ratio instead of stopping it.
  if (!twin) {
    PerfResult missing;
    missing.name = name;
    missing.iterations = iterations;
    missing.ok = false;
    return missing;
  }
  if (before_run_)
    before_run_();
  return RunOnce(*twin, iterations);
}

std::vector<PerfComparison> CompareTests(const std::vector<size_t>& selected,
                                         const PerfRunOptions& options,
                                         RawTwinRunner* twins) {
  std::vector<PerfComparison> comparisons;
  const int repeat = std::max(1, options.repeat);
  for (size_t index : selected) {
    if (index >= kPerfTestsCount)
      continue;
    const PerfTestEntry& row = kPerfTests[index];
    // Null for a row without a forced form. The flag derived from it also goes to the twin, so
    // both sides measure the same form.
    const PerfTestEntry* forced = FindForcedValueTest(row.name);
    const PerfTestEntry& runtime_entry = forced ? *forced : row;
    const int iterations = IterationsFor(row, options);
    PerfComparison comparison;
    comparison.forced = forced != nullptr;
    // Runtime and twin take turns within a round, so a slow change in machine load touches both
    // sides.
    for (int round = 0; round < repeat; ++round) {
      comparison.runtime =
          MeasureOne(runtime_entry, options, round, comparison.runtime);
      KeepFastest(twins->Run(row.name, comparison.forced, iterations),
                  round == 0, &comparison.raw_v8);
    }
    // An empty loop would compare little more than clock overhead, and a zero twin time would
    // divide by zero.
    comparison.has_ratio = comparison.runtime.ok && comparison.raw_v8.ok &&
                           comparison.runtime.iterations > 0 &&
                           comparison.raw_v8.nanoseconds > 0;
    if (comparison.has_ratio) {
      // Cast before dividing, or 3 / 2 would give 1 instead of 1.5.
      comparison.ratio = static_cast<double>(comparison.runtime.nanoseconds) /
                         static_cast<double>(comparison.raw_v8.nanoseconds);
    }
    comparisons.push_back(comparison);
  }
  return comparisons;
}

std::vector<PerfComparison> CompareTests(const std::vector<size_t>& selected,
                                         const PerfRunOptions& options) {
  InProcessTwins twins(options.before_run);
  return CompareTests(selected, options, &twins);
}

bool MedianRatio(const std::vector<PerfComparison>& comparisons,
                 double* median) {
  std::vector<double> ratios;
  for (const PerfComparison& comparison : comparisons) {
    if (comparison.has_ratio)
      ratios.push_back(comparison.ratio);
  }
  if (ratios.empty())
    return false;
  std::sort(ratios.begin(), ratios.end());
  // Sorted ratios 1.2, 1.5, 4.0 give index 1, so 1.5; with 1.2, 1.5, 2.5, 4.0 the index is 2 and
  // the median (1.5 + 2.5) / 2 = 2.0.
  const size_t middle = ratios.size() / 2;
  *median = ratios.size() % 2 == 1 ? ratios[middle]
                                   : (ratios[middle - 1] + ratios[middle]) / 2;
  return true;
}

}  // namespace performance_test
}  // namespace client
