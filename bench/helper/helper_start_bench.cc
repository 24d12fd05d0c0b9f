// Start-up and memory of the programs users run, each beside a bare V8
// process (it initialises V8, makes one context, runs an empty script and
// exits) in the same run:
// - BM_RendererStart: qor-helper started as a renderer, until its first
//   frame context reached the browser (the bridge asks for the
//   configuration from OnContextCreated), with the renderer's peak resident
//   size once its blank page settled (target: 1.3x the bare process);
// - BM_PassiveSubprocessStart: qor-helper started as a GPU and as a utility
//   process, until both reported ready, with each one's peak resident size
//   (target: 12 MiB each);
// - BM_BlankPageRun: a whole run of `qor-peer --exit-after-load 0` on a blank
//   local page (peer, renderer, GPU and utility processes), from exec to exit
//   (target: 2x the bare process).
// The bare process reports its own peak resident size beside them, and the
// bare process and the blank-page run their processor time per run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_runtime_browser.h"
#include "tests/support/runtime_host.h"

namespace {

const char kBareV8[] = QOR_BINARY_DIR "/bench/v8_bare_context";
const char kPeer[] = QOR_BIN_DIR "/qor-peer";
const char kBlankPath[] = QOR_SOURCE_DIR "/bench/cef_runtime_page/blank.html";
const char kBlankUrl[] =
    "file://" QOR_SOURCE_DIR "/bench/cef_runtime_page/blank.html";
// What the bridge sends from every frame's OnContextCreated.
const char kFirstContextMessage[] = "GetQORConfiguration";

// A field of /proc/<pid>/status in kB (-1 when absent).
double StatusKb(int pid, const char* field) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  const std::string prefix = std::string(field) + ":";
  while (std::getline(status, line)) {
    if (line.rfind(prefix, 0) == 0)
      return std::stod(line.substr(prefix.size()));
  }
  return -1;
}

// What a finished program used: the largest peak resident size in kB of it
// and of the children it waited for, and their processor time (user and
// system) in milliseconds.
struct Usage {
  long peak_kb = 0;
  double cpu_ms = 0;
};

// Runs `argv` with its output discarded; its exit status (-1 when it did not
// exit normally) and what it used.
int RunProgram(const std::vector<std::string>& argv, Usage* used) {
  std::vector<char*> raw;
  for (const std::string& arg : argv)
    raw.push_back(const_cast<char*>(arg.c_str()));
  raw.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null >= 0) {
      dup2(null, STDIN_FILENO);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    execv(raw[0], raw.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
    return -1;
  used->peak_kb = usage.ru_maxrss;
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 +
           static_cast<double>(t.tv_usec) / 1e3;
  };
  used->cpu_ms = ms(usage.ru_utime) + ms(usage.ru_stime);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Notes which sub-processes reported ready and which ended.
class ProcessRecorder : public CefRuntimeProcessObserver {
 public:
  void OnSubprocessReady(int process_id,
                         const CefString& /*process_type*/,
                         int /*pid*/,
                         const std::vector<CefString>& /*argv*/) override {
    ready.push_back(process_id);
  }
  void OnSubprocessExited(int process_id,
                          const CefString& /*process_type*/,
                          int /*pid*/,
                          int /*exit_status*/) override {
    exited.push_back(process_id);
  }
  bool HasExited(int process_id) const {
    return std::count(exited.begin(), exited.end(), process_id) > 0;
  }
  bool IsReady(int process_id) const {
    return std::count(ready.begin(), ready.end(), process_id) > 0;
  }
  std::vector<int> ready;
  std::vector<int> exited;
  IMPLEMENT_REFCOUNTING(ProcessRecorder);
};

CefRefPtr<ProcessRecorder>& Recorder() {
  static CefRefPtr<ProcessRecorder> recorder;
  return recorder;
}

bool EnsureRuntime() {
  if (!qor_test::InitializeRuntime("helper_start_bench"))
    return false;
  if (!Recorder()) {
    Recorder() = new ProcessRecorder();
    CefRuntimeAddProcessObserver(Recorder().get());
  }
  return true;
}

// A windowless view that notes the renderer's first frame context.
class StartClient : public qor_test::PaintCountingClient {
 public:
  StartClient() : PaintCountingClient(800, 600) {}
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> /*browser*/,
                                CefProcessId /*source*/,
                                CefRefPtr<CefProcessMessage> message) override {
    if (message->GetName().ToString() == kFirstContextMessage)
      ++contexts;
    return true;
  }
  int contexts = 0;
};

// Runs `argv` once per iteration and reports the largest peak and the mean
// processor time per run as `<prefix>_peak_kB` and `<prefix>_cpu_ms` (on a
// busy machine the processor time says more than the wall time).
void RunEachIteration(benchmark::State& state,
                      const std::vector<std::string>& argv,
                      const std::string& prefix,
                      const char* failure) {
  long peak_kb = 0;
  double cpu_ms = 0;
  int runs = 0;
  for (auto _ : state) {
    Usage used;
    if (RunProgram(argv, &used) != 0) {
      state.SkipWithError(failure);
      break;
    }
    peak_kb = std::max(peak_kb, used.peak_kb);
    cpu_ms += used.cpu_ms;
    ++runs;
  }
  state.counters[prefix + "_peak_kB"] = static_cast<double>(peak_kb);
  if (runs > 0)
    state.counters[prefix + "_cpu_ms"] = cpu_ms / runs;
}

void BM_BareV8ProcessStart(benchmark::State& state) {
  RunEachIteration(state, {kBareV8}, "bare", "bare V8 process failed");
}
BENCHMARK(BM_BareV8ProcessStart)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_RendererStart(benchmark::State& state) {
  if (!EnsureRuntime()) {
    state.SkipWithError("CefInitialize failed");
    return;
  }
  double peak_kb = 0;
  for (auto _ : state) {
    CefRefPtr<StartClient> client = new StartClient();
    CefRefPtr<CefBrowser> browser =
        qor_test::OpenWindowlessBrowser(client.get(), kBlankUrl);
    const bool started =
        browser &&
        qor_test::PumpUntil([&] { return client->contexts > 0; }, 30, 50);
    state.PauseTiming();
    const int renderer = browser ? CefRuntimeGetRendererProcessId(browser) : 0;
    if (started) {
      // The blank page settles (loaded, painted) before its size is read.
      qor_test::PumpUntil([&] { return client->loaded && client->paints > 0; });
      qor_test::PumpFor(200);
      peak_kb = std::max(
          peak_kb, StatusKb(CefRuntimeGetSubprocessPid(renderer), "VmHWM"));
    }
    if (browser) {
      browser->GetHost()->CloseBrowser(true);
      qor_test::PumpUntil([&] { return Recorder()->HasExited(renderer); });
    }
    if (!started) {
      state.SkipWithError("no frame context from the renderer");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["renderer_blank_peak_kB"] = peak_kb;
}
BENCHMARK(BM_RendererStart)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PassiveSubprocessStart(benchmark::State& state) {
  if (!EnsureRuntime()) {
    state.SkipWithError("CefInitialize failed");
    return;
  }
  std::map<std::string, double> peak_kb;
  for (auto _ : state) {
    const int gpu = CefRuntimeLaunchSubprocess("gpu-process");
    const int utility = CefRuntimeLaunchSubprocess("utility");
    const bool ready =
        gpu && utility &&
        qor_test::PumpUntil(
            [&] {
              return Recorder()->IsReady(gpu) && Recorder()->IsReady(utility);
            },
            30, 50);
    state.PauseTiming();
    if (ready) {
      for (const auto& role :
           {std::make_pair("gpu", gpu), std::make_pair("utility", utility)}) {
        peak_kb[role.first] = std::max(
            peak_kb[role.first],
            StatusKb(CefRuntimeGetSubprocessPid(role.second), "VmHWM"));
      }
    }
    for (int id : {gpu, utility}) {
      if (id)
        CefRuntimeRequestSubprocessExit(id, 0);
    }
    qor_test::PumpUntil([&] {
      return (!gpu || Recorder()->HasExited(gpu)) &&
             (!utility || Recorder()->HasExited(utility));
    });
    if (!ready) {
      state.SkipWithError("a GPU or utility process did not report ready");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["gpu_peak_kB"] = peak_kb["gpu"];
  state.counters["utility_peak_kB"] = peak_kb["utility"];
}
BENCHMARK(BM_PassiveSubprocessStart)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_BlankPageRun(benchmark::State& state) {
  // The peak is the largest of the peer and the sub-processes it waited for
  // (what the kernel reports for a child), the processor time theirs
  // together; each sub-process's own peak shows in the benchmarks above.
  RunEachIteration(state,
                   {kPeer, "--exit-after-load", "0", "--url", kBlankPath},
                   "run", "qor-peer did not end its blank page with 0");
}
BENCHMARK(BM_BlankPageRun)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  Recorder() = nullptr;
  CefShutdown();
  benchmark::Shutdown();
  return 0;
}
