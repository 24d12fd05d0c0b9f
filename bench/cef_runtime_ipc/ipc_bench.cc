// Benchmarks of the runtime's inter-process path, each beside its baseline
// in the same run:
// - a message round trip between two processes over a raw socket pair
//   (baseline), over the runtime's channel (frames + envelope codec), and
//   as a process message browser -> renderer -> browser through the whole
//   runtime (target: at most 2x the raw round trip).
// The start of the programs users run is measured in bench/helper.
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/channel_echo.h"
#include "bench/support/latency.h"
#include "benchmark/benchmark.h"
#include "include/cef_app.h"
#include "include/cef_client.h"
#include "include/cef_runtime_browser.h"
#include "include/cef_task.h"
#include "ipc/channel.h"
#include "ipc/codec.h"
#include "ipc/little_endian.h"
#include "tests/integration/cef_runtime/test_protocol.h"

namespace {

using bench_support::Clock;
using bench_support::Micros;
using bench_support::ReportLatencies;
using bench_support::ReportRate;

const char kHelper[] = QOR_BIN_DIR "/cef_runtime_test_helper";
const char kBlankPage[] =
    "file://" QOR_SOURCE_DIR "/tests/integration/cef_runtime/pages/blank.html";

// A message like the ones the system sends: a name and a few slots.
cef_runtime::ipc::Envelope SampleMessage() {
  cef_runtime::ipc::Envelope e;
  e.kind = cef_runtime::ipc::EnvelopeKind::kProcessMessage;
  e.browser_id = 1;
  e.name = test_protocol::kEcho;
  e.args = CefListValue::Create();
  e.args->SetString(0, "ComputerDetailsRequest");
  e.args->SetInt(1, 42);
  e.args->SetBool(2, true);
  e.args->SetString(3, std::string(60, 'p'));
  return e;
}

std::string SampleFrame() {
  std::string payload;
  cef_runtime::ipc::EncodeEnvelope(SampleMessage(), &payload);
  std::string frame(4, '\0');
  cef_runtime::ipc::StoreLe32(static_cast<uint32_t>(payload.size()), &frame[0]);
  return frame + payload;
}

bool ReadFully(int fd, char* buf, size_t n) {
  while (n > 0) {
    ssize_t r = read(fd, buf, n);
    if (r <= 0)
      return false;
    buf += r;
    n -= static_cast<size_t>(r);
  }
  return true;
}

// Baseline: the same bytes as one framed message, echoed by a child process
// with plain blocking reads and writes.
void BM_RawSocketPairRoundTrip(benchmark::State& state) {
  const std::string frame = SampleFrame();
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) {
    state.SkipWithError("socketpair");
    return;
  }
  pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    std::vector<char> buf(frame.size());
    while (ReadFully(fds[1], buf.data(), buf.size())) {
      if (write(fds[1], buf.data(), buf.size()) !=
          static_cast<ssize_t>(buf.size()))
        break;
    }
    _exit(0);
  }
  close(fds[1]);
  std::vector<char> buf(frame.size());
  std::vector<double> us;
  for (auto _ : state) {
    auto start = Clock::now();
    if (write(fds[0], frame.data(), frame.size()) !=
            static_cast<ssize_t>(frame.size()) ||
        !ReadFully(fds[0], buf.data(), buf.size())) {
      state.SkipWithError("echo failed");
      break;
    }
    us.push_back(Micros(Clock::now() - start));
  }
  close(fds[0]);
  waitpid(child, nullptr, 0);
  state.SetLabel(std::to_string(frame.size()) + " bytes");
  ReportRate(state, us.size());
  ReportLatencies(state, &us);
}
BENCHMARK(BM_RawSocketPairRoundTrip)->UseRealTime();

// The runtime's channel: envelope encoded, framed, decoded on both sides.
void BM_ChannelRoundTrip(benchmark::State& state) {
  bench_support::RunChannelEcho(state, SampleMessage());
}
BENCHMARK(BM_ChannelRoundTrip)->UseRealTime();

// ---- the whole runtime ------------------------------------------------------

// Quits the message loop once the current wait's condition holds.
void CheckDone();
// Starts the task that ends waits past their deadline.
void ArmWatchdog();

class BenchClient : public CefClient {
 public:
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> /*browser*/,
                                CefProcessId /*source*/,
                                CefRefPtr<CefProcessMessage> message) override {
    const std::string name = message->GetName().ToString();
    if (name == test_protocol::kEchoReply)
      ++replies;
    else if (name == test_protocol::kContextCreated)
      ++contexts;
    CheckDone();
    return true;
  }
  int replies = 0;
  int contexts = 0;
  IMPLEMENT_REFCOUNTING(BenchClient);
};

class ExitRecorder : public CefRuntimeProcessObserver {
 public:
  void OnSubprocessExited(int, const CefString&, int, int) override {
    ++exited;
    CheckDone();
  }
  int exited = 0;
  IMPLEMENT_REFCOUNTING(ExitRecorder);
};

bool g_runtime_up = false;
CefRefPtr<ExitRecorder> g_exits;

bool EnsureRuntime() {
  if (g_runtime_up)
    return true;
  static char arg0[] = "cef_runtime_ipc_bench";
  static char* argv[] = {arg0, nullptr};
  CefSettings settings;
  CefString(&settings.browser_subprocess_path) = kHelper;
  settings.log_severity = LOGSEVERITY_ERROR;
  g_runtime_up =
      CefInitialize(CefMainArgs(1, argv), settings, nullptr, nullptr);
  if (g_runtime_up) {
    g_exits = new ExitRecorder();
    CefRuntimeAddProcessObserver(g_exits.get());
    ArmWatchdog();
  }
  return g_runtime_up;
}

// Runs the browser's message loop (blocking in poll, as a real browser
// does) until `done` holds after some event, or the timeout passes. One
// watchdog task, armed once, enforces the timeouts, so a wait costs no task
// of its own (a round trip is a wait).
std::function<bool()>* g_done = nullptr;
Clock::time_point g_wait_deadline;
bool g_timed_out = false;

void CheckDone() {
  if (g_done && (*g_done)())
    CefQuitMessageLoop();
}

class Watchdog : public CefTask {
 public:
  static constexpr int64_t kPeriodMs = 250;
  void Execute() override {
    if (g_done && Clock::now() > g_wait_deadline) {
      g_timed_out = true;
      CefQuitMessageLoop();
    }
    CefPostDelayedTask(TID_UI, this, kPeriodMs);
  }
  IMPLEMENT_REFCOUNTING(Watchdog);
};

void ArmWatchdog() {
  CefPostDelayedTask(TID_UI, new Watchdog(), Watchdog::kPeriodMs);
}

bool PumpUntil(std::function<bool()> done, int timeout_s = 30) {
  if (done())
    return true;
  g_done = &done;
  g_timed_out = false;
  g_wait_deadline = Clock::now() + std::chrono::seconds(timeout_s);
  CefRunMessageLoop();
  g_done = nullptr;
  return !g_timed_out && done();
}

CefRefPtr<CefBrowser> OpenBlank(CefRefPtr<BenchClient> client) {
  CefWindowInfo window;
  window.SetAsWindowless(nullptr);
  return CefRuntimeCreateBrowserSync(window, client.get(), kBlankPage,
                                     CefBrowserSettings());
}

void CloseAndWait(CefRefPtr<CefBrowser> browser) {
  const int before = g_exits->exited;
  browser->GetHost()->CloseBrowser(true);
  PumpUntil([&]() { return g_exits->exited > before; });
}

void BM_ProcessMessageRoundTrip(benchmark::State& state) {
  if (!EnsureRuntime()) {
    state.SkipWithError("CefInitialize failed");
    return;
  }
  CefRefPtr<BenchClient> client = new BenchClient();
  CefRefPtr<CefBrowser> browser = OpenBlank(client);
  if (!browser || !PumpUntil([&]() { return client->contexts > 0; })) {
    state.SkipWithError("no renderer context (renderer role unavailable?)");
    if (browser)
      CloseAndWait(browser);
    return;
  }
  const cef_runtime::ipc::Envelope sample = SampleMessage();
  std::vector<double> us;
  for (auto _ : state) {
    auto start = Clock::now();
    CefRefPtr<CefProcessMessage> m =
        CefProcessMessage::Create(test_protocol::kEcho);
    CefRefPtr<CefListValue> args = m->GetArgumentList();
    for (size_t i = 0; i < sample.args->GetSize(); ++i)
      args->SetValue(i, sample.args->GetValue(i));
    const int expected = client->replies + 1;
    browser->SendProcessMessage(PID_RENDERER, m);
    if (!PumpUntil([&]() { return client->replies >= expected; })) {
      state.SkipWithError("no echo");
      break;
    }
    us.push_back(Micros(Clock::now() - start));
  }
  CloseAndWait(browser);
  ReportRate(state, us.size());
  ReportLatencies(state, &us);
}
BENCHMARK(BM_ProcessMessageRoundTrip)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // The helper is this benchmark's own sub-process executable only through
  // CefInitialize; without --type this returns at once.
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  if (g_runtime_up) {
    g_exits = nullptr;
    CefShutdown();
  }
  benchmark::Shutdown();
  return 0;
}
