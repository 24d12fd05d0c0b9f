// The runtime hosted in this process for tests and benchmarks that drive a
// page without the peer: the runtime started once with qor-helper as its
// renderer and a windowless browser whose client counts paints and notes
// the main frame's load; browser_loop.h turns the loop until something
// happens.
// A client of a test's own derives from PaintCountingClient and overrides
// the handlers it needs (the screen, the pixels, the console).
#ifndef QOR_TESTS_SUPPORT_RUNTIME_HOST_H_
#define QOR_TESTS_SUPPORT_RUNTIME_HOST_H_

#include <string>

#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_load_handler.h"
#include "include/cef_render_handler.h"

namespace qor_test {

// Starts the runtime, windowless and logging errors only, with the built
// qor-helper as its subprocess; `program` is the first argument it sees.
// Only the first call starts it; every call answers whether it started.
bool InitializeRuntime(const char* program);

// A windowless view of a fixed size that counts its paints and notes when
// the main frame has loaded.
class PaintCountingClient : public CefClient,
                            public CefRenderHandler,
                            public CefLoadHandler {
 public:
  PaintCountingClient(int view_width, int view_height);

  CefRefPtr<CefRenderHandler> GetRenderHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  bool GetViewRect(CefRefPtr<CefBrowser>, CefRect& rect) override;
  void OnPaint(CefRefPtr<CefBrowser>,
               PaintElementType,
               const RectList&,
               const void*,
               int,
               int) override;
  void OnLoadEnd(CefRefPtr<CefBrowser>,
                 CefRefPtr<CefFrame> frame,
                 int) override;

  int paints = 0;
  bool loaded = false;

 private:
  const int view_width_;
  const int view_height_;
  IMPLEMENT_REFCOUNTING(PaintCountingClient);
};

// A windowless browser on `url` for `client` (null when it was not made).
CefRefPtr<CefBrowser> OpenWindowlessBrowser(CefRefPtr<CefClient> client,
                                            const std::string& url);

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_RUNTIME_HOST_H_
