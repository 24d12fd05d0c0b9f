// Cost of a frame's context with its DOM ready beside a bare context, in the
// same run: BM_FrameContextWithDom makes a frame's context as a renderer
// does (from the page snapshot, the DOM library already evaluated) and
// installs the page globals for a small assessment page;
// BM_BareFrameContext makes a bare context alone. The difference is what
// the DOM costs per frame; BM_PageSnapshotContext shows how much of it is
// the DOM library itself (a context from the page snapshot, nothing
// installed). BM_DomTableBuild builds, queries and restyles a 1,000-row
// table in such a context.
#include <benchmark/benchmark.h>

#include <string>

#include "include/cef_v8.h"
#include "testing/page_script_probe.h"
#include "testing/renderer_test_host.h"

namespace {

const char kPage[] = R"HTML(<!DOCTYPE html>
<html><head><title>Item 1</title></head>
<body><header id="bar"><h1>Reading</h1></header>
<main id="item"><p class="stem">Read the passage, then answer.</p>
<form id="answers"><label><input type="radio" name="a" value="1"> One</label>
<label><input type="radio" name="a" value="2"> Two</label>
<textarea id="essay"></textarea><button id="next">Next</button></form></main>
</body></html>)HTML";

class Environment {
 public:
  Environment() : host_(nullptr) {
    host_.Start();
    browser_ = host_.CreateBrowser();
  }
  CefRefPtr<CefFrame> NewFrame(bool for_page) {
    host_.set_page_contexts(for_page);
    return host_.CreateFrame(browser_, nullptr, "http://bench.test/item.html");
  }
  void Release(CefRefPtr<CefFrame> frame) { host_.ReleaseContext(frame); }

 private:
  cef_runtime::testing::RendererTestHost host_;
  CefRefPtr<CefBrowser> browser_;
};

Environment& Env() {
  static Environment* environment = new Environment();
  return *environment;
}

void BM_BareFrameContext(benchmark::State& state) {
  for (auto _ : state) {
    CefRefPtr<CefFrame> frame = Env().NewFrame(false);
    benchmark::DoNotOptimize(frame.get());
    Env().Release(frame);
  }
}
BENCHMARK(BM_BareFrameContext)->Unit(benchmark::kMillisecond);

void BM_PageSnapshotContext(benchmark::State& state) {
  for (auto _ : state) {
    CefRefPtr<CefFrame> frame = Env().NewFrame(true);
    benchmark::DoNotOptimize(frame.get());
    Env().Release(frame);
  }
}
BENCHMARK(BM_PageSnapshotContext)->Unit(benchmark::kMillisecond);

void BM_FrameContextWithDom(benchmark::State& state) {
  std::string error;
  for (auto _ : state) {
    CefRefPtr<CefFrame> frame = Env().NewFrame(true);
    if (!cef_runtime::testing::InstallPageScriptForTest(frame, kPage, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    Env().Release(frame);
  }
}
BENCHMARK(BM_FrameContextWithDom)->Unit(benchmark::kMillisecond);

const char kTableScript[] = R"JS(
(function() {
  var table = document.createElement('table');
  var body = document.createElement('tbody');
  for (var i = 0; i < 1000; ++i) {
    var row = document.createElement('tr');
    row.className = i % 2 ? 'odd' : 'even';
    for (var j = 0; j < 3; ++j) {
      var cell = document.createElement('td');
      cell.textContent = 'r' + i + 'c' + j;
      row.appendChild(cell);
    }
    body.appendChild(row);
  }
  table.appendChild(body);
  document.body.appendChild(table);
  var odd = table.querySelectorAll('tr.odd');
  for (var k = 0; k < odd.length; ++k) odd[k].classList.add('marked');
  var marked = table.querySelectorAll('.marked').length;
  table.remove();
  return marked;
})()
)JS";

void BM_DomTableBuild(benchmark::State& state) {
  std::string error;
  CefRefPtr<CefFrame> frame = Env().NewFrame(true);
  if (!cef_runtime::testing::InstallPageScriptForTest(frame, kPage, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  CefRefPtr<CefV8Context> context = frame->GetV8Context();
  for (auto _ : state) {
    CefRefPtr<CefV8Value> result;
    CefRefPtr<CefV8Exception> exception;
    if (!context->Eval(kTableScript, "bench:table", 1, result, exception) ||
        result->GetIntValue() != 500) {
      state.SkipWithError("the table script failed");
      break;
    }
  }
  Env().Release(frame);
}
BENCHMARK(BM_DomTableBuild)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
