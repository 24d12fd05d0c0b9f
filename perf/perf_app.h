// qor-perf as an application of the runtime: in the browser process it hands
// its command line to the renderer and prints the results the renderer sends
// back; in the renderer it runs the selected tests in the main frame's V8
// context while that context is being created.
#ifndef QOR_PERF_PERF_APP_H_
#define QOR_PERF_PERF_APP_H_

#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_browser_process_handler.h"
#include "include/cef_client.h"
#include "include/cef_life_span_handler.h"
#include "include/cef_render_process_handler.h"

namespace client {
namespace performance_test {

// Name of the message that carries a run's results to the browser: its
// arguments are the standard output text, the standard error text and the
// exit status.
extern const char kPerfResultsMessage[];

// The application of both roles. `arguments` are the program's arguments
// (without its name) in the browser process; the renderer receives them
// through the extra information of its start.
class PerfApp : public CefApp,
                public CefBrowserProcessHandler,
                public CefRenderProcessHandler {
 public:
  explicit PerfApp(std::vector<std::string> arguments);

  CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() override {
    return this;
  }
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    return this;
  }

  // Browser process.
  void OnRenderProcessThreadCreated(
      CefRefPtr<CefListValue> extra_info) override;

  // Renderer process.
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override;
  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;

 private:
  std::vector<std::string> arguments_;
  bool ran_ = false;
  IMPLEMENT_REFCOUNTING(PerfApp);
};

// The browser's client: prints the results the renderer sends, then closes
// the browser and ends the message loop.
class PerfClient : public CefClient, public CefLifeSpanHandler {
 public:
  PerfClient() = default;

  // The exit status of the run (a failure until results arrive).
  int exit_status() const { return exit_status_; }

  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

 private:
  bool received_ = false;
  int exit_status_ = 1;
  IMPLEMENT_REFCOUNTING(PerfClient);
};

}  // namespace performance_test
}  // namespace client

#endif  // QOR_PERF_PERF_APP_H_
