// qor-perf: runs the V8 micro-benchmarks of the registry in a renderer
// context of the runtime and prints their times, or compares each with the
// same operation through V8's own API, by default on the clean floor (a
// separate process with nothing but a V8 isolate and context). The program
// is an application of the runtime: the browser process starts a renderer
// (this program again) with a blank page, and the renderer runs the tests.
#include <unistd.h>
#include <climits>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_browser.h"
#include "perf/perf_app.h"
#include "perf/perf_cli.h"

namespace {

using client::performance_test::PerfApp;
using client::performance_test::PerfClient;
using client::performance_test::PerfCliOptions;
using client::performance_test::PerfCliOutput;

const char kPerfPageUrl[] = "about:blank";

std::string SelfPath(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0)
    return argv0;
  return std::string(path, static_cast<size_t>(length));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  CefMainArgs main_args(argc, argv);
  CefRefPtr<PerfApp> app = new PerfApp(arguments);
  const int role_status = CefExecuteProcess(main_args, app, nullptr);
  if (role_status >= 0)
    return role_status;

  PerfCliOptions options;
  const int parse_status =
      client::performance_test::ParsePerfCli(arguments, &options);
  if (parse_status >= 0)
    return parse_status;
  if (options.list) {
    std::cout << client::performance_test::PerfTestList();
    return 0;
  }
  PerfCliOutput refused;
  if (!client::performance_test::CheckPerfSelection(options, &refused)) {
    std::cerr << refused.err;
    return refused.status;
  }

  CefSettings settings;
  CefString(&settings.browser_subprocess_path) = SelfPath(argv[0]);
  settings.no_sandbox = true;
  settings.windowless_rendering_enabled = true;
  // qor-perf's options are not the runtime's switches.
  settings.command_line_args_disabled = true;
  if (!CefInitialize(main_args, settings, app, nullptr)) {
    std::cerr << "qor-perf: the browser process cannot start\n";
    return client::performance_test::kExitTestFailed;
  }
  CefRefPtr<PerfClient> perf_client = new PerfClient();
  CefWindowInfo window_info;
  window_info.SetAsWindowless(nullptr);
  CefBrowserSettings browser_settings;
  if (!CefBrowserHost::CreateBrowser(window_info, perf_client, kPerfPageUrl,
                                     browser_settings, nullptr)) {
    std::cerr << "qor-perf: cannot create the browser\n";
    CefShutdown();
    return client::performance_test::kExitTestFailed;
  }
  CefRunMessageLoop();
  const int status = perf_client->exit_status();
  CefShutdown();
  return status;
}
