// The window of `qor-peer --window`: the page in a real window, drawn from
// the runtime's OnPaint buffers by the off-screen view of ui/, which turns
// the window's mouse, key and wheel events into browser host calls. The
// warning overlay covers the page while the window is not the key window;
// closing the window closes the browser first (the window delegate's
// two-step close) and then ends the run.
#ifndef QOR_PEER_PEER_WINDOW_H_
#define QOR_PEER_PEER_WINDOW_H_

#include <functional>
#include <memory>

#include "desktop/appkit/appkit_window.h"
#include "desktop/platform.h"
#include "include/cef_render_handler.h"
#include "ui/browser_opengl_view.h"
#include "ui/browser_window.h"
#include "ui/osr_renderer.h"
#include "ui/root_window_mac.h"
#include "ui/warning_overlay.h"

namespace peer {

class PeerWindow : public CefRenderHandler,
                   public client::BrowserWindow,
                   public client::RootWindowMac {
 public:
  // A |locked_down| window covers the whole screen without a border at the
  // locked-down level (its size is the screen's). |report| receives "shown",
  // "drawing-opengl", "drawing-shared-memory" or "drawing-bitmap" (how the
  // page is drawn), "painted",
  // "overlay-shown", "overlay-hidden" and "closed"; |on_closed| runs once the
  // window has closed.
  PeerWindow(const desktop::Platform& platform,
             int width,
             int height,
             bool locked_down,
             std::function<void(const std::string&)> report,
             std::function<void()> on_closed);
  ~PeerWindow() override;

  void SetBrowser(CefRefPtr<CefBrowser> browser);
  // The browser has closed: the window follows.
  void OnBrowserClosed();

  // CefRenderHandler:
  bool GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  void OnPaint(CefRefPtr<CefBrowser> browser,
               PaintElementType type,
               const RectList& dirty_rects,
               const void* buffer,
               int width,
               int height) override;
  // The page's drag leaves through the off-screen view's drag source: a
  // native drag session with the data on the drag pasteboard.
  bool StartDragging(CefRefPtr<CefBrowser> browser,
                     CefRefPtr<CefDragData> drag_data,
                     DragOperationsMask allowed_ops,
                     int x,
                     int y) override;

  // client::BrowserWindow:
  CefRefPtr<CefBrowser> GetBrowser() const override { return browser_; }
  bool IsClosing() const override { return closing_; }
  void SetFocus(bool focus) override;
  void Hide() override;
  void Show() override;

  // client::RootWindowMac:
  BrowserWindow* browser_window() const override {
    return const_cast<PeerWindow*>(this);
  }
  Delegate* delegate() const override { return nullptr; }
  desktop::Window* window() const override { return window_.get(); }
  void ClearWindow() override {}
  void SetWindowDestroyed() override { window_destroyed_ = true; }
  bool IsWindowDestroyed() const override { return window_destroyed_; }
  bool IsBrowserDestroyed() const override { return browser_ == nullptr; }

 private:
  void ShowOverlay(bool shown);

  desktop::Platform platform_;
  std::function<void(const std::string&)> report_;
  std::function<void()> on_closed_;
  client::OsrRenderer renderer_;
  std::unique_ptr<desktop::appkit::AppKitWindow> window_;
  client::BrowserOpenGLView* page_view_ = nullptr;  // owned by the tree
  desktop::View* overlay_view_ = nullptr;           // owned by the tree
  std::unique_ptr<client::WarningOverlay> overlay_;
  CefRefPtr<CefBrowser> browser_;
  bool closing_ = false;
  bool window_destroyed_ = false;
  bool painted_ = false;
  bool overlay_shown_ = false;

  IMPLEMENT_REFCOUNTING(PeerWindow);
};

}  // namespace peer

#endif  // QOR_PEER_PEER_WINDOW_H_
