// Cost of a frame's context with its DOM ready beside a bare context, in the
// same run: BM_FrameContextWithDom makes a frame's context as a renderer
// does (from the page snapshot, the DOM library already evaluated) and
// installs the page globals for a small assessment page;
// BM_BareFrameContext makes a bare context alone. The difference is what
// the DOM costs per frame; BM_PageSnapshotContext shows how much of it is
// the DOM library itself (a context from the page snapshot, nothing
// installed). BM_DomTableBuild builds, queries and restyles a 1,000-row
// table in such a context (table_script.js); its baseline
// BM_DomTableBuildNode runs the same script as many times under the
// system's Node.js with the same DOM library (table_node.mjs) and reports
// Node's own per-iteration times (its CPU time as the counter node_cpu_ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "testing/page_script_probe.h"
#include "testing/renderer_test_host.h"
#include "tests/support/peer_runner.h"
#include "tests/support/temp_dir.h"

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

// Both table rows run this many iterations, so that both warm up alike.
constexpr int kTableIterations = 30;

std::string TableScript() {
  return qor_test::ReadFileText(
      qor_test::SourcePath("bench/page/table_script.js"));
}

void BM_DomTableBuild(benchmark::State& state) {
  const std::string table_script = TableScript();
  std::string error;
  CefRefPtr<CefFrame> frame = Env().NewFrame(true);
  if (!cef_runtime::testing::InstallPageScriptForTest(frame, kPage, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // As on Node's side: the script is made a function once, which every
  // iteration calls (so both keep what V8 learnt about it).
  CefRefPtr<CefV8Context> context = frame->GetV8Context();
  CefRefPtr<CefV8Value> table;
  CefRefPtr<CefV8Exception> exception;
  if (!context->Eval("(function() { return (" + table_script + "\n); })",
                     "bench:table", 1, table, exception) ||
      !table->IsFunction()) {
    state.SkipWithError("the table script does not compile");
    Env().Release(frame);
    return;
  }
  for (auto _ : state) {
    CefRefPtr<CefV8Value> result =
        table->ExecuteFunctionWithContext(context, nullptr, {});
    if (!result || result->GetIntValue() != 500) {
      state.SkipWithError("the table script failed");
      break;
    }
  }
  Env().Release(frame);
}
BENCHMARK(BM_DomTableBuild)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kTableIterations);

// Runs the table under Node.js: the wall and CPU milliseconds of each
// iteration, or false with `error` set.
bool RunTableUnderNode(std::vector<double>* wall,
                       std::vector<double>* cpu,
                       std::string* error) {
  qor_test::TempDir scratch("qor-bench-node");
  const std::vector<std::string> paths = {
      qor_test::SourcePath("bench/page/table_node.mjs"),
      qor_test::SourcePath("cef_runtime/src/script/js/node_modules/linkedom"),
      qor_test::SourcePath("bench/page/table_script.js"),
      scratch.Write("page.html", kPage)};
  std::string command = "node";
  for (const std::string& path : paths) {
    if (path.find('\'') != std::string::npos) {
      *error = "a path holds a quote: " + path;
      return false;
    }
    command += " '" + path + "'";
  }
  command += " " + std::to_string(kTableIterations) + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) {
    *error = "node could not be started";
    return false;
  }
  std::string output;
  char buffer[4096];
  size_t read;
  while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    output.append(buffer, read);
  const int status = pclose(pipe);
  const Json::Value report = qor_test::ParseJson(output);
  if (status != 0 || !report.isObject() || !report["wall"].isArray() ||
      report["wall"].size() != static_cast<unsigned>(kTableIterations)) {
    *error = "node did not run the table: " + output.substr(0, 200);
    return false;
  }
  for (const Json::Value& value : report["wall"])
    wall->push_back(value.asDouble());
  for (const Json::Value& value : report["cpu"])
    cpu->push_back(value.asDouble());
  return true;
}

void BM_DomTableBuildNode(benchmark::State& state) {
  std::vector<double> wall;
  std::vector<double> cpu;
  std::string error;
  if (!RunTableUnderNode(&wall, &cpu, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  size_t next = 0;
  for (auto _ : state) {
    state.SetIterationTime(wall[next % wall.size()] / 1000.0);
    ++next;
  }
  double cpu_total = 0;
  for (double used : cpu)
    cpu_total += used;
  state.counters["node_cpu_ms"] = cpu_total / cpu.size();
}
BENCHMARK(BM_DomTableBuildNode)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kTableIterations)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
