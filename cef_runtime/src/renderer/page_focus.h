// Which element has the focus in each browser of a renderer, over the simple
// block layout of the view; changes reach the application as
// OnFocusedNodeChanged.
#ifndef CEF_RUNTIME_SRC_RENDERER_PAGE_FOCUS_H_
#define CEF_RUNTIME_SRC_RENDERER_PAGE_FOCUS_H_

#include <map>

#include "page/frame_page.h"
#include "renderer/renderer_browser.h"
#include "renderer/renderer_frame.h"
#include "renderer/renderer_host.h"

namespace cef_runtime {

class PageFocus {
 public:
  PageFocus(RendererHost* host, const FramePages* pages)
      : host_(host), pages_(pages) {}
  PageFocus(const PageFocus&) = delete;
  PageFocus& operator=(const PageFocus&) = delete;

  // Focuses element `index` of the frame's page (ignored when out of range).
  void FocusElement(RendererFrame* frame, int index);
  // Blurs element `index` if it has the focus.
  void BlurElement(RendererFrame* frame, int index);
  // The focused element of `frame`, -1 if none there.
  int ActiveIndex(RendererFrame* frame) const;
  // A click at view point (x, y) focuses the block under it, or nothing.
  void ClickAt(RendererBrowser* browser, int x, int y);
  // The view lost the focus.
  void Clear(RendererBrowser* browser);

  int view_width() const { return view_width_; }
  void set_view_width(int width) { view_width_ = width; }

  void ForgetFrame(RendererFrame* frame);
  void ForgetBrowser(int browser_id) { focus_.erase(browser_id); }

 private:
  struct Focus {
    RendererFrame* frame = nullptr;
    int index = -1;
  };

  void SetFocus(RendererBrowser* browser, RendererFrame* frame, int index);

  RendererHost* host_;
  const FramePages* pages_;
  std::map<int, Focus> focus_;  // by browser id
  int view_width_ = 800;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_RENDERER_PAGE_FOCUS_H_
