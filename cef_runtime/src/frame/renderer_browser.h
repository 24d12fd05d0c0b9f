// CefBrowser of the renderer: the frames of one browser and its link to the
// RendererHost (which sends its process messages and carries out
// navigation).
#ifndef CEF_RUNTIME_SRC_FRAME_RENDERER_BROWSER_H_
#define CEF_RUNTIME_SRC_FRAME_RENDERER_BROWSER_H_

#include <string>
#include <vector>

#include "frame/renderer_frame.h"
#include "include/cef_browser.h"
#include "ipc/screen_metrics.h"

namespace cef_runtime {

class RendererHost;

class RendererBrowser : public CefBrowser {
 public:
  RendererBrowser(RendererHost* host, int identifier);

  RendererHost* host() const { return host_; }
  // Cuts the browser off its host (after OnBrowserDestroyed).
  void Detach();

  // Frame tree: the main frame first, then sub-frames in creation order.
  const std::vector<CefRefPtr<RendererFrame>>& frames() const {
    return frames_;
  }
  void AddFrame(CefRefPtr<RendererFrame> frame);
  void RemoveFrame(RendererFrame* frame);
  RendererFrame* main_frame() const;
  RendererFrame* FindFrame(int64 identifier) const;
  void set_focused_frame(RendererFrame* frame) { focused_frame_ = frame; }
  RendererFrame* focused_frame() const { return focused_frame_; }
  void set_loading(bool loading) { loading_ = loading; }
  // The screen the browser's view is on, as the browser last told.
  void set_screen(const ipc::ScreenMetrics& screen) { screen_ = screen; }
  const ipc::ScreenMetrics& screen() const { return screen_; }

  // CefBrowser:
  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return loading_; }
  void Reload() override;
  void ReloadIgnoreCache() override { Reload(); }
  void StopLoad() override {}
  int GetIdentifier() override { return identifier_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override { return false; }
  bool HasDocument() override;
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFocusedFrame() override;
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override { return frames_.size(); }
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;
  void GetFrameNames(std::vector<CefString>& names) override;
  bool SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override;

 private:
  ipc::ScreenMetrics screen_;
  RendererHost* host_;
  int identifier_;
  bool loading_ = false;
  std::vector<CefRefPtr<RendererFrame>> frames_;
  RendererFrame* focused_frame_ = nullptr;

  IMPLEMENT_REFCOUNTING(RendererBrowser);
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_FRAME_RENDERER_BROWSER_H_
