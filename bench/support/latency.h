// Latency bookkeeping shared by the benchmarks: one sample per operation in
// microseconds, reported as counters beside Google Benchmark's own time.
#ifndef BENCH_SUPPORT_LATENCY_H_
#define BENCH_SUPPORT_LATENCY_H_

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "benchmark/benchmark.h"

namespace bench_support {

using Clock = std::chrono::steady_clock;

inline double Micros(Clock::duration d) {
  return std::chrono::duration<double, std::micro>(d).count();
}

// Samples per second of the run's time, as `msgs_per_s`.
inline void ReportRate(benchmark::State& state, size_t samples) {
  state.counters["msgs_per_s"] = benchmark::Counter(
      static_cast<double>(samples), benchmark::Counter::kIsRate);
}

// Sorts `us` and reports its percentiles and maximum as `<prefix>p50_us`,
// `<prefix>p90_us`, `<prefix>p99_us` and `<prefix>max_us`.
inline void ReportLatencies(benchmark::State& state,
                            std::vector<double>* us,
                            const std::string& prefix = "") {
  if (us->empty())
    return;
  std::sort(us->begin(), us->end());
  auto pct = [&](double p) {
    return (*us)[std::min(us->size() - 1,
                          static_cast<size_t>(p * (us->size() - 1)))];
  };
  state.counters[prefix + "p50_us"] = pct(0.50);
  state.counters[prefix + "p90_us"] = pct(0.90);
  state.counters[prefix + "p99_us"] = pct(0.99);
  state.counters[prefix + "max_us"] = us->back();
}

}  // namespace bench_support

#endif  // BENCH_SUPPORT_LATENCY_H_
