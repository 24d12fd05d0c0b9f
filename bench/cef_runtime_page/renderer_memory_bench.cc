// Memory of a renderer process with the sample assessment page loaded and
// painted at 1280x800, beside a renderer with a blank page in the same
// run: the renderers' peak (VmHWM) and current (VmRSS) resident sizes from
// /proc/<pid>/status, as counters in kB. Both go through the real browser
// process and a qor-helper renderer of their own.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "include/cef_app.h"
#include "tests/support/browser_loop.h"
#include "tests/support/runtime_host.h"

namespace {

const char kSample[] =
    "file://" QOR_SOURCE_DIR "/examples/assessment/index.html";
const char kBlank[] =
    "file://" QOR_SOURCE_DIR "/bench/cef_runtime_page/blank.html";
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// The renderer processes this process started.
std::set<int> RendererChildren() {
  std::set<int> found;
  DIR* proc = opendir("/proc");
  if (!proc)
    return found;
  while (dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0)
      continue;
    const std::string dir = std::string("/proc/") + entry->d_name;
    std::ifstream status(dir + "/status");
    std::string line;
    bool child = false;
    while (std::getline(status, line)) {
      if (line.rfind("PPid:", 0) == 0) {
        child = std::atoi(line.c_str() + 5) == getpid();
        break;
      }
    }
    if (!child)
      continue;
    std::ifstream cmdline(dir + "/cmdline", std::ios::binary);
    const std::string args((std::istreambuf_iterator<char>(cmdline)),
                           std::istreambuf_iterator<char>());
    if (args.find("--type=renderer") != std::string::npos)
      found.insert(pid);
  }
  closedir(proc);
  return found;
}

// A field of /proc/<pid>/status in kB (-1 when absent).
double StatusKb(int pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0)
      return std::atof(line.c_str() + prefix.size());
  }
  return -1;
}

struct Resident {
  double peak_kb = -1;
  double now_kb = -1;
};

// Opens `url` in a browser with a renderer of its own, waits for its load
// and paints to settle, and reads that renderer's sizes.
bool MeasureRenderer(const char* url, Resident* resident) {
  if (!qor_test::InitializeRuntime("renderer_memory_bench"))
    return false;
  const std::set<int> before = RendererChildren();
  CefRefPtr<qor_test::PaintCountingClient> client =
      new qor_test::PaintCountingClient(kWidth, kHeight);
  CefRefPtr<CefBrowser> browser = qor_test::OpenWindowlessBrowser(client, url);
  bool ok = browser && qor_test::PumpUntil([&] { return client->loaded; }) &&
            qor_test::PumpUntil([&] { return client->paints > 0; });
  // Script-made changes after the load are painted too.
  qor_test::PumpFor(300);
  int renderer = -1;
  for (int pid : RendererChildren()) {
    if (!before.count(pid))
      renderer = pid;
  }
  ok = ok && renderer > 0;
  if (ok) {
    resident->peak_kb = StatusKb(renderer, "VmHWM");
    resident->now_kb = StatusKb(renderer, "VmRSS");
    ok = resident->peak_kb > 0 && resident->now_kb > 0;
  }
  if (browser)
    browser->GetHost()->CloseBrowser(true);
  qor_test::PumpFor(200);
  return ok;
}

void BM_RendererMemory(benchmark::State& state) {
  Resident blank, sample;
  for (auto _ : state) {
    if (!MeasureRenderer(kBlank, &blank) ||
        !MeasureRenderer(kSample, &sample)) {
      state.SkipWithError("a renderer did not load, paint or show its sizes");
      return;
    }
  }
  state.counters["sample_VmHWM_kB"] = sample.peak_kb;
  state.counters["sample_VmRSS_kB"] = sample.now_kb;
  state.counters["blank_VmHWM_kB"] = blank.peak_kb;
  state.counters["blank_VmRSS_kB"] = blank.now_kb;
  state.counters["VmHWM_over_blank"] = sample.peak_kb / blank.peak_kb;
}
BENCHMARK(BM_RendererMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  CefShutdown();
  return 0;
}
