// Which element has the focus in each browser of a renderer. The pages move
// the focus within their frame (focus(), blur(), clicks, Tab) and tell this
// class; it keeps one focused element per browser across its frames and
// reports every real move to the application as OnFocusedNodeChanged, with
// the element as a CefDOMNode.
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

  // The page of `frame` moved its focus to `element` (a DOM element of the
  // frame's context), or away from its focused element (null `element`).
  void FocusChanged(RendererFrame* frame, CefRefPtr<CefV8Value> element);
  // A press in the browser's main frame: a sub-frame's element loses the
  // focus (the main frame's page moves its own).
  void TakeFromSubFrames(RendererBrowser* browser);
  // The view lost the focus.
  void Clear(RendererBrowser* browser);
  // Drops the focus of elements that left their document (after a task).
  void CheckFocus();

  int view_width() const { return view_width_; }
  void set_view_width(int width) { view_width_ = width; }

  void ForgetFrame(RendererFrame* frame);
  void ForgetBrowser(int browser_id) { focus_.erase(browser_id); }

 private:
  struct Focus {
    RendererFrame* frame = nullptr;
    CefRefPtr<CefV8Value> element;
  };

  // Calls `function` of the frame's page object.
  CefRefPtr<CefV8Value> CallFramePage(RendererFrame* frame,
                                      const char* function,
                                      const CefV8ValueList& arguments = {});
  void Notify(RendererBrowser* browser,
              RendererFrame* frame,
              CefRefPtr<CefV8Value> element);

  RendererHost* host_;
  const FramePages* pages_;
  std::map<int, Focus> focus_;  // by browser id
  int view_width_ = 800;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_RENDERER_PAGE_FOCUS_H_
