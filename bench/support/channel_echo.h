// Round trips of one envelope over the runtime's channel to a forked child
// that sends every envelope back: the channel's cost (encoding, framing,
// decoding on both sides) as a baseline for benchmarks of the paths above it.
#ifndef BENCH_SUPPORT_CHANNEL_ECHO_H_
#define BENCH_SUPPORT_CHANNEL_ECHO_H_

#include <sys/wait.h>

#include <memory>
#include <vector>

#include "bench/support/latency.h"
#include "benchmark/benchmark.h"
#include "ipc/channel.h"
#include "testing/echo_child.h"

namespace bench_support {

// Sends `message` once per iteration and waits for its echo; reports the
// rate and latency percentiles.
inline void RunChannelEcho(benchmark::State& state,
                           const cef_runtime::ipc::Envelope& message) {
  std::unique_ptr<cef_runtime::ipc::Channel> parent;
  const pid_t child = cef_runtime_test::StartEchoChild(&parent);
  if (child < 0) {
    state.SkipWithError("echo child");
    return;
  }
  std::vector<cef_runtime::ipc::Envelope> in;
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!cef_runtime_test::EchoRoundTrip(*parent, message, &in)) {
      state.SkipWithError("echo failed");
      break;
    }
    us.push_back(Micros(Clock::now() - start));
  }
  parent.reset();
  waitpid(child, nullptr, 0);
  ReportRate(state, us.size());
  ReportLatencies(state, &us);
}

}  // namespace bench_support

#endif  // BENCH_SUPPORT_CHANNEL_ECHO_H_
