// Round trips of one envelope over the runtime's channel to a forked child
// that sends every envelope back: the channel's cost (encoding, framing,
// decoding on both sides) as a baseline for benchmarks of the paths above it.
#ifndef BENCH_SUPPORT_CHANNEL_ECHO_H_
#define BENCH_SUPPORT_CHANNEL_ECHO_H_

#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "bench/support/latency.h"
#include "benchmark/benchmark.h"
#include "ipc/channel.h"

namespace bench_support {

// Sends `message` once per iteration and waits for its echo; reports the
// rate and latency percentiles.
inline void RunChannelEcho(benchmark::State& state,
                           const cef_runtime::ipc::Envelope& message) {
  std::unique_ptr<cef_runtime::ipc::Channel> parent, child_end;
  if (!cef_runtime::ipc::Channel::CreatePair(&parent, &child_end)) {
    state.SkipWithError("channel pair");
    return;
  }
  pid_t child = fork();
  if (child == 0) {
    parent.reset();
    std::vector<cef_runtime::ipc::Envelope> in;
    for (;;) {
      child_end->WaitReadable(-1);
      in.clear();
      const bool open = child_end->ReadAvailable(&in);
      for (auto& e : in)
        child_end->Send(e);
      if (!open)
        _exit(0);
    }
  }
  child_end.reset();
  std::vector<cef_runtime::ipc::Envelope> in;
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = Clock::now();
    parent->Send(message);
    in.clear();
    while (in.empty() && parent->is_open()) {
      parent->WaitReadable(-1);
      parent->ReadAvailable(&in);
    }
    if (in.empty()) {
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
