/*
 * Starts CEF once per test process and opens windowless browsers whose client notes paints and the
 * end of the main frame's load. InitializeRuntime must have returned true before a browser is
 * opened.
 */
#include "tests/support/runtime_host.h"

#include "include/cef_app.h"
#include "include/cef_runtime_browser.h"

namespace qor_test {

bool InitializeRuntime(const char* program) {
  // A function-local static runs its initializer once, so later calls return the first result,
  // whatever program they pass, and a failed start is not retried.
  static const bool initialized = [program] {
    // Static storage keeps the argument text and argv valid after the call returns.
    static std::string arg0 = program;
    static char* argv[] = {&arg0[0], nullptr};
    CefSettings settings;
    CefString(&settings.browser_subprocess_path) = QOR_BIN_DIR "/qor-helper";
    settings.windowless_rendering_enabled = true;
    settings.log_severity = LOGSEVERITY_ERROR;
    return CefInitialize(CefMainArgs(1, argv), settings, nullptr, nullptr);
  }();
  return initialized;
}

PaintCountingClient::PaintCountingClient(int view_width, int view_height)
    : view_width_(view_width), view_height_(view_height) {}

bool PaintCountingClient::GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) {
  rect = CefRect(0, 0, view_width_, view_height_);
  return true;
}

void PaintCountingClient::OnPaint(CefRefPtr<CefBrowser>,
                                  PaintElementType,
                                  const RectList&,
                                  const void*,
                                  int,
                                  int) {
  // The element type is ignored, so popup paints count as well as view paints.
  ++paints;
}

void PaintCountingClient::OnLoadEnd(CefRefPtr<CefBrowser>,
                                    CefRefPtr<CefFrame> frame,
                                    int) {
  // Subframes finish loading too, and must not mark the page as loaded.
  if (frame->IsMain())
    loaded = true;
}

CefRefPtr<CefBrowser> OpenWindowlessBrowser(CefRefPtr<CefClient> client,
                                            const std::string& url) {
  CefWindowInfo info;
  info.SetAsWindowless(nullptr);
  return CefRuntimeCreateBrowserSync(info, client, url, CefBrowserSettings());
}

}  // namespace qor_test
