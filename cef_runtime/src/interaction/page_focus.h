// Which element has the focus in each browser of a renderer. The pages move
// the focus within their frame (focus(), blur(), clicks, Tab) and tell this
// class; it keeps one focused frame (the one keys go to) and element per
// browser across its frames and reports every real move to the application
// as OnFocusedNodeChanged, with the element as a CefDOMNode. As in
// browsers, each frame above the focused one has the frame element that
// leads to it as its own focused element.
#ifndef CEF_RUNTIME_SRC_INTERACTION_PAGE_FOCUS_H_
#define CEF_RUNTIME_SRC_INTERACTION_PAGE_FOCUS_H_

#include <map>

#include "frame/renderer_browser.h"
#include "frame/renderer_frame.h"
#include "frame/renderer_host.h"
#include "script/frame_page.h"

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
  // A press in `frame` (before its page handles it): the frame becomes the
  // focused one and the element focused in another frame loses the focus
  // (the frame's page then moves its own).
  void PressIn(RendererBrowser* browser, RendererFrame* frame);
  // The page of the pressed frame has handled the press: a loss of the
  // focus that PressIn held back is reported now unless the press focused
  // another element (the application sees one move, not two).
  void PressHandled(RendererBrowser* browser);
  // The frame keys and input method text go to: the focused frame, else
  // the main frame.
  RendererFrame* KeyFrame(RendererBrowser* browser) const;
  // Tab went past the end of the order of `frame` (direction 1, or -1
  // backwards): the parent frame takes the focus on from the frame's
  // element. False for the main frame.
  bool TabOut(RendererFrame* frame, int direction);
  // Tab reached the frame element number `index` of `frame`'s document:
  // the child frame focuses its first (last) field; false when it has
  // none.
  bool TabInto(RendererFrame* frame, int index, int direction);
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
    // The frame whose element lost the focus to a press, not yet reported
    // (0: none).
    int64 unreported_frame_id = 0;
  };

  // Calls `function` of the frame's page object.
  CefRefPtr<CefV8Value> CallFramePage(RendererFrame* frame,
                                      const char* function,
                                      const CefV8ValueList& arguments = {});
  // Makes `frame` the browser's focused frame: frames no longer on its
  // chain of parents lose their focus, each parent focuses the frame
  // element that leads to it.
  void EnterFrame(Focus* focus, RendererFrame* frame);
  void Notify(RendererBrowser* browser,
              RendererFrame* frame,
              CefRefPtr<CefV8Value> element);

  RendererHost* host_;
  const FramePages* pages_;
  std::map<int, Focus> focus_;  // by browser id
  int view_width_ = 800;
  // How deep Tab went into and out of nested frames (against cycles).
  int tab_depth_ = 0;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_INTERACTION_PAGE_FOCUS_H_
