// Page events per second from QOR_native.emit in a real renderer (qor-helper)
// to the browser process's OnProcessMessageReceived, and their latency,
// beside the runtime's own round trips measured in the same run:
// - BM_RuntimeChannelRoundTrip (baseline): a process message envelope
//   between two processes over the runtime's channel and back;
// - BM_ConsoleRoundTrip (baseline): browser runs a script in the page that
//   writes one console line, until the browser has it (the runtime's
//   browser -> renderer -> browser path without the bridge);
// - BM_BridgeEventRoundTrip: browser runs a script that raises one page
//   event through QOR_native.emit, until the "event" message arrives
//   (latency percentiles; the one-way time is below this);
// - BM_BridgeEventThroughput: the page raises bursts of events; every one
//   must arrive, in order (events per second, arrival-gap percentiles).
// Targets: at least 100,000 events/s with nothing lost and in order; p99
// latency under 1 ms.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/latency.h"
#include "benchmark/benchmark.h"
#include "include/cef_app.h"
#include "include/cef_client.h"
#include "include/cef_display_handler.h"
#include "include/cef_runtime_browser.h"
#include "include/cef_task.h"
#include "include/test/channel_echo.h"

namespace {

using bench_support::Clock;
using bench_support::Micros;
using bench_support::ReportLatencies;

const char kHelper[] = QOR_BIN_DIR "/qor-helper";
const char kPage[] = "file://" QOR_SOURCE_DIR "/bench/bridge/pages/emit.html";
const char kEventMessage[] = "event";  // the bridge's page-event message

// ---- baseline: the runtime's channel between two processes ---------------

void BM_RuntimeChannelRoundTrip(benchmark::State& state) {
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetString(0, "BenchEvent");
  args->SetInt(1, 42);
  cef_runtime_test::ChannelEcho echo;
  if (!echo.ok()) {
    state.SkipWithError("channel echo");
    return;
  }
  std::vector<double> us;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (!echo.RoundTrip(1, kEventMessage, args)) {
      state.SkipWithError("echo failed");
      break;
    }
    us.push_back(Micros(Clock::now() - start));
  }
  bench_support::ReportRate(state, us.size());
  ReportLatencies(state, &us);
}
BENCHMARK(BM_RuntimeChannelRoundTrip)->UseRealTime();

// ---- the browser process with a real qor-helper renderer -----------------

void CheckDone();

// Records page events and console lines as they reach the browser process.
class BenchClient : public CefClient, public CefDisplayHandler {
 public:
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> /*browser*/,
                                CefProcessId /*source*/,
                                CefRefPtr<CefProcessMessage> message) override {
    if (message->GetName().ToString() == kEventMessage) {
      CefRefPtr<CefListValue> args = message->GetArgumentList();
      const int sequence = args->GetSize() > 1 && args->GetType(1) == VTYPE_INT
                               ? args->GetInt(1)
                               : -1;
      if (sequence != next_sequence)
        ++out_of_order;
      next_sequence = sequence + 1;
      ++events;
      if (record_arrivals)
        arrivals.push_back(Clock::now());
    }
    CheckDone();
    return true;
  }

  bool OnConsoleMessage(CefRefPtr<CefBrowser> /*browser*/,
                        cef_log_severity_t /*level*/,
                        const CefString& message,
                        const CefString& /*source*/,
                        int /*line*/) override {
    if (message.ToString() == "ready")
      ready = true;
    ++console_lines;
    CheckDone();
    return true;
  }

  bool ready = false;
  long events = 0;
  long console_lines = 0;
  int next_sequence = 0;
  long out_of_order = 0;
  bool record_arrivals = false;
  std::vector<Clock::time_point> arrivals;

  IMPLEMENT_REFCOUNTING(BenchClient);
};

std::function<bool()>* g_done = nullptr;
int g_wait_generation = 0;
bool g_timed_out = false;

void CheckDone() {
  if (g_done && (*g_done)())
    CefQuitMessageLoop();
}

class QuitTask : public CefTask {
 public:
  explicit QuitTask(int generation) : generation_(generation) {}
  void Execute() override {
    if (generation_ == g_wait_generation) {
      g_timed_out = true;
      CefQuitMessageLoop();
    }
  }

 private:
  int generation_;
  IMPLEMENT_REFCOUNTING(QuitTask);
};

// Runs the browser's message loop until |done| holds or the time is up.
bool PumpUntil(std::function<bool()> done, int timeout_s = 30) {
  if (done())
    return true;
  g_done = &done;
  g_timed_out = false;
  const int generation = ++g_wait_generation;
  CefPostDelayedTask(TID_UI, new QuitTask(generation), timeout_s * 1000LL);
  CefRunMessageLoop();
  ++g_wait_generation;
  g_done = nullptr;
  return !g_timed_out && done();
}

struct Session {
  CefRefPtr<BenchClient> client;
  CefRefPtr<CefBrowser> browser;
};

// One browser on the benchmark page for the whole run.
Session* GetSession() {
  static Session* session = [] {
    static char arg0[] = "bridge_bench";
    static char* argv[] = {arg0, nullptr};
    CefSettings settings;
    CefString(&settings.browser_subprocess_path) = kHelper;
    settings.log_severity = LOGSEVERITY_DISABLE;
    if (!CefInitialize(CefMainArgs(1, argv), settings, nullptr, nullptr))
      return static_cast<Session*>(nullptr);
    auto* s = new Session();
    s->client = new BenchClient();
    CefWindowInfo window;
    window.SetAsWindowless(nullptr);
    s->browser = CefRuntimeCreateBrowserSync(window, s->client.get(), kPage,
                                             CefBrowserSettings());
    if (!s->browser || !PumpUntil([s]() { return s->client->ready; }))
      return static_cast<Session*>(nullptr);
    return s;
  }();
  return session;
}

void RunInPage(Session* s, const std::string& code) {
  s->browser->GetMainFrame()->ExecuteJavaScript(code, kPage, 0);
}

void BM_ConsoleRoundTrip(benchmark::State& state) {
  Session* s = GetSession();
  if (!s) {
    state.SkipWithError("no renderer on the benchmark page");
    return;
  }
  std::vector<double> us;
  long sequence = 0;
  for (auto _ : state) {
    const long expected = s->client->console_lines + 1;
    const auto start = Clock::now();
    RunInPage(s, "consoleOne(" + std::to_string(sequence++) + ")");
    if (!PumpUntil([&]() { return s->client->console_lines >= expected; })) {
      state.SkipWithError("console line lost");
      break;
    }
    us.push_back(Micros(Clock::now() - start));
  }
  ReportLatencies(state, &us);
}
BENCHMARK(BM_ConsoleRoundTrip)->UseRealTime();

void BM_BridgeEventRoundTrip(benchmark::State& state) {
  Session* s = GetSession();
  if (!s) {
    state.SkipWithError("no renderer on the benchmark page");
    return;
  }
  BenchClient* client = s->client.get();
  std::vector<double> us;
  for (auto _ : state) {
    const long expected = client->events + 1;
    const auto start = Clock::now();
    RunInPage(s, "emitOne(" + std::to_string(client->next_sequence) + ")");
    if (!PumpUntil([&]() { return client->events >= expected; })) {
      state.SkipWithError("page event lost");
      break;
    }
    us.push_back(Micros(Clock::now() - start));
  }
  state.counters["out_of_order"] = static_cast<double>(client->out_of_order);
  ReportLatencies(state, &us);
}
BENCHMARK(BM_BridgeEventRoundTrip)->UseRealTime();

void BM_BridgeEventThroughput(benchmark::State& state) {
  Session* s = GetSession();
  if (!s) {
    state.SkipWithError("no renderer on the benchmark page");
    return;
  }
  BenchClient* client = s->client.get();
  const int burst = static_cast<int>(state.range(0));
  const long out_of_order_before = client->out_of_order;
  long delivered = 0;
  std::vector<double> gaps;
  for (auto _ : state) {
    const long expected = client->events + burst;
    client->arrivals.clear();
    client->record_arrivals = true;
    const auto start = Clock::now();
    RunInPage(s, "burst(" + std::to_string(client->next_sequence) + "," +
                     std::to_string(burst) + ")");
    if (!PumpUntil([&]() { return client->events >= expected; }, 120)) {
      state.SkipWithError("page events lost");
      break;
    }
    client->record_arrivals = false;
    delivered += burst;
    Clock::time_point previous = start;
    for (const Clock::time_point& t : client->arrivals) {
      gaps.push_back(Micros(t - previous));
      previous = t;
    }
  }
  state.counters["events_per_s"] = benchmark::Counter(
      static_cast<double>(delivered), benchmark::Counter::kIsRate);
  state.counters["out_of_order"] =
      static_cast<double>(client->out_of_order - out_of_order_before);
  ReportLatencies(state, &gaps, "gap_");
}
BENCHMARK(BM_BridgeEventThroughput)->Arg(10000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
