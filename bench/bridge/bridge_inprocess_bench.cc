// The bridge's own cost per page event, without any process boundary: on
// the in-process renderer, a script raises events through QOR_native.emit
// (-> native onEvent -> "event" message handed to the host), beside the
// same loop calling a plain script function (baseline). The difference is
// what the bridge adds per event; bridge_bench measures the whole trip.
#include <string>

#include "benchmark/benchmark.h"
#include "bridge/custom_delegates.h"
#include "include/cef_app.h"
#include "include/cef_render_process_handler.h"
#include "testing/renderer_test_host.h"

namespace {

class BenchApp : public CefApp, public CefRenderProcessHandler {
 public:
  BenchApp() { custom_delegates::CreateRenderDelegates(delegates_); }
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    return this;
  }
  void OnWebKitInitialized() override {
    for (const auto& delegate : delegates_)
      delegate->OnWebKitInitialized(nullptr);
  }

 private:
  client::ClientAppRenderer::DelegateSet delegates_;
  IMPLEMENT_REFCOUNTING(BenchApp);
};

const char kPage[] = R"JS(
var QOR = {eventBridge: {receiver: {
  dispatcher: null,
  register: function(callback) { this.dispatcher = callback; },
  emit: function() {}
}}};
QOR_native.initialize();
var sink = 0;
function plain(holder) { sink += holder.payload; }
function run(dispatch, count) {
  for (var i = 0; i < count; ++i)
    dispatch({event: "BenchEvent", payload: i});
}
)JS";

struct World {
  cef_runtime::testing::RendererTestHost* host = nullptr;
  CefRefPtr<CefV8Context> context;
};

World* GetWorld() {
  static World* world = [] {
    auto* w = new World();
    w->host = new cef_runtime::testing::RendererTestHost(new BenchApp());
    w->host->Start();
    CefRefPtr<CefBrowser> browser = w->host->CreateBrowser();
    CefRefPtr<CefFrame> frame =
        w->host->CreateFrame(browser, nullptr, "file:///bench.html");
    w->context = frame->GetV8Context();
    CefRefPtr<CefV8Value> retval;
    CefRefPtr<CefV8Exception> exception;
    w->context->Eval(kPage, "file:///bench.html", 1, retval, exception);
    return w;
  }();
  return world;
}

void RunLoop(benchmark::State& state, const std::string& dispatcher) {
  World* world = GetWorld();
  const int count = static_cast<int>(state.range(0));
  const std::string code =
      "run(" + dispatcher + ", " + std::to_string(count) + ")";
  for (auto _ : state) {
    CefRefPtr<CefV8Value> retval;
    CefRefPtr<CefV8Exception> exception;
    if (!world->context->Eval(code, "file:///bench.html", 1, retval,
                              exception)) {
      state.SkipWithError("script failed");
      break;
    }
    world->host->ClearSentMessages();
  }
  state.counters["events_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * count,
                         benchmark::Counter::kIsRate);
}

// Baseline: the page's loop calling a plain script function.
void BM_PlainScriptDispatch(benchmark::State& state) {
  RunLoop(state, "plain");
}
BENCHMARK(BM_PlainScriptDispatch)->Arg(10000)->UseRealTime();

// Through the bridge: QOR_native.emit -> native onEvent -> "event".
void BM_BridgeEmitInProcess(benchmark::State& state) {
  RunLoop(state, "QOR.eventBridge.receiver.dispatcher");
}
BENCHMARK(BM_BridgeEmitInProcess)->Arg(10000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
