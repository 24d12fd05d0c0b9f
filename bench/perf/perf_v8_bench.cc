// Every V8 micro-benchmark of the registry beside its raw-V8 twin, in the
// same context of the same run: "Runtime/NAME" and "RawV8/NAME" time one
// operation each (the registry's loop of kBatch iterations per benchmark
// iteration, set-up included). The project's goal for the runtime's V8
// layer: median runtime/raw ratio at most 1.5, none above 3 (qor-perf
// --compare prints the ratios).
#include <benchmark/benchmark.h>

#include <string>

#include "perf/performance_test_tests.h"
#include "perf/raw_v8_tests.h"
#include "tests/unit/perf/perf_environment.h"

namespace {

using client::performance_test::PerfTestEntry;

constexpr int kBatch = 1000;

client::performance_test::PerfEnvironment& Environment() {
  static auto* environment = new client::performance_test::PerfEnvironment();
  return *environment;
}

void RunEntry(benchmark::State& state, const PerfTestEntry* entry) {
  if (!Environment().ok()) {
    state.SkipWithError(Environment().error().c_str());
    return;
  }
  for (auto _ : state) {
    if (entry->func(kBatch) == client::performance_test::kSetUpFailed) {
      state.SkipWithError("set-up failed");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void RegisterAll() {
  for (size_t i = 0; i < client::performance_test::kPerfTestsCount; ++i) {
    const PerfTestEntry* runtime = &client::performance_test::kPerfTests[i];
    const PerfTestEntry* raw = &client::performance_test::kRawV8Tests[i];
    benchmark::RegisterBenchmark(
        (std::string("Runtime/") + runtime->name).c_str(), RunEntry, runtime);
    benchmark::RegisterBenchmark((std::string("RawV8/") + raw->name).c_str(),
                                 RunEntry, raw);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RegisterAll();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
