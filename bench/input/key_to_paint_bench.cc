// Key press to paint latency on the sample assessment page at 1280x800: a
// character sent with SendKeyEvent into the focused answer field until the
// OnPaint that shows it, beside an Invalidate -> OnPaint round trip of the
// same view (the baseline) in the same run. Both go through the real
// browser process, renderer and painter.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "include/cef_app.h"
#include "tests/support/browser_loop.h"
#include "tests/support/runtime_host.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kPage[] = "file://" QOR_SOURCE_DIR "/examples/assessment/index.html";
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Leaves the core to the renderer on a busy machine.
constexpr int kPausePerTurnUs = 50;

bool PumpUntil(const std::function<bool()>& done) {
  return qor_test::PumpUntil(done, 30, kPausePerTurnUs);
}

struct Session {
  CefRefPtr<qor_test::PaintCountingClient> client;
  CefRefPtr<CefBrowser> browser;
};

// The runtime, a browser on the sample page, its answer field focused.
bool Open(Session* session) {
  if (!qor_test::InitializeRuntime("input_bench"))
    return false;
  session->client = new qor_test::PaintCountingClient(kWidth, kHeight);
  session->browser = qor_test::OpenWindowlessBrowser(session->client, kPage);
  if (!session->browser ||
      !PumpUntil([&] { return session->client->loaded; }) ||
      !PumpUntil([&] { return session->client->paints > 0; }))
    return false;
  session->browser->GetMainFrame()->ExecuteJavaScript(
      "var field = document.querySelector("
      "'input[type=text], input:not([type]), textarea');"
      "if (field) field.focus();",
      "bench.js", 1);
  const int before = session->client->paints;
  // The focus shows (a caret): a paint follows.
  return PumpUntil([&] { return session->client->paints > before; });
}

void Close(Session* session) {
  if (session->browser)
    session->browser->GetHost()->CloseBrowser(true);
  qor_test::PumpFor(100);
  session->browser = nullptr;
}

void ReportMedian(benchmark::State& state, std::vector<double>* ms) {
  if (ms->empty())
    return;
  std::sort(ms->begin(), ms->end());
  state.counters["median_ms"] = (*ms)[ms->size() / 2];
}

// Times |send| (on the sample page with its field focused) until the next
// OnPaint, as the iteration's manual time; |failure| when no paint comes.
void TimeUntilPaint(
    benchmark::State& state,
    const char* failure,
    const std::function<void(CefRefPtr<CefBrowserHost>)>& send) {
  Session session;
  if (!Open(&session)) {
    state.SkipWithError("the sample page did not load and paint");
    Close(&session);
    return;
  }
  std::vector<double> ms;
  for (auto _ : state) {
    // Lets the frame interval pass with the loop running (a typist's pause).
    qor_test::PumpFor(20);
    const int before = session.client->paints;
    const auto start = Clock::now();
    send(session.browser->GetHost());
    if (!PumpUntil([&] { return session.client->paints > before; })) {
      state.SkipWithError(failure);
      break;
    }
    const double elapsed =
        std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(elapsed);
    ms.push_back(elapsed * 1000);
  }
  ReportMedian(state, &ms);
  Close(&session);
}

// Baseline: Invalidate until the OnPaint it asks for.
void BM_InvalidateToPaint(benchmark::State& state) {
  TimeUntilPaint(state, "no paint", [](CefRefPtr<CefBrowserHost> host) {
    host->Invalidate(PET_VIEW);
  });
}
BENCHMARK(BM_InvalidateToPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

// A character typed into the focused field until the paint that shows it.
void BM_KeyPressToPaint(benchmark::State& state) {
  TimeUntilPaint(state, "the typed character was not painted",
                 [](CefRefPtr<CefBrowserHost> host) {
                   CefKeyEvent key;
                   key.windows_key_code = 'A';
                   key.character = key.unmodified_character = 'a';
                   for (cef_key_event_type_t type :
                        {KEYEVENT_RAWKEYDOWN, KEYEVENT_CHAR, KEYEVENT_KEYUP}) {
                     key.type = type;
                     host->SendKeyEvent(key);
                   }
                 });
}
BENCHMARK(BM_KeyPressToPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CefShutdown();
  return 0;
}
