// Key press to paint latency on the sample assessment page at 1280x800: a
// character sent with SendKeyEvent into the focused answer field until the
// OnPaint that shows it, beside an Invalidate -> OnPaint round trip of the
// same view (the baseline) in the same run. Both go through the real
// browser process, renderer and painter.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_client.h"
#include "include/cef_render_handler.h"
#include "include/cef_runtime_browser.h"

namespace {

using Clock = std::chrono::steady_clock;

const char kHelper[] = QOR_BIN_DIR "/qor-helper";
const char kPage[] = "file://" QOR_SOURCE_DIR "/examples/assessment/index.html";
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

class PaintCounter : public CefClient,
                     public CefRenderHandler,
                     public CefLoadHandler {
 public:
  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  bool GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) override {
    rect = CefRect(0, 0, kWidth, kHeight);
    return true;
  }
  void OnPaint(CefRefPtr<CefBrowser>,
               PaintElementType,
               const RectList&,
               const void*,
               int,
               int) override {
    ++paints;
  }
  void OnLoadEnd(CefRefPtr<CefBrowser>,
                 CefRefPtr<CefFrame> frame,
                 int) override {
    if (frame->IsMain())
      loaded = true;
  }
  int paints = 0;
  bool loaded = false;
  IMPLEMENT_REFCOUNTING(PaintCounter);
};

bool PumpUntil(const std::function<bool()>& done, int timeout_s = 30) {
  const auto deadline = Clock::now() + std::chrono::seconds(timeout_s);
  while (!done()) {
    if (Clock::now() > deadline)
      return false;
    CefDoMessageLoopWork();
    // Leaves the core to the renderer on a busy machine.
    usleep(50);
  }
  return true;
}

// Lets the frame interval pass with the loop running (a typist's pause).
void Idle(int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) {
    CefDoMessageLoopWork();
    usleep(200);
  }
}

struct Session {
  CefRefPtr<PaintCounter> client;
  CefRefPtr<CefBrowser> browser;
};

// The runtime, a browser on the sample page, its answer field focused.
bool Open(Session* session) {
  static bool initialized = [] {
    static char arg0[] = "input_bench";
    static char* argv[] = {arg0, nullptr};
    CefSettings settings;
    settings.browser_subprocess_path = kHelper;
    settings.windowless_rendering_enabled = true;
    settings.log_severity = LOGSEVERITY_ERROR;
    return CefInitialize(CefMainArgs(1, argv), settings, nullptr, nullptr);
  }();
  if (!initialized)
    return false;
  session->client = new PaintCounter();
  CefWindowInfo info;
  info.SetAsWindowless(nullptr);
  session->browser = CefRuntimeCreateBrowserSync(info, session->client.get(),
                                                 kPage, CefBrowserSettings());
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
  Idle(100);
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
    Idle(20);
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
