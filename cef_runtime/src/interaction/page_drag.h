// Drag and drop of a renderer's browsers, as the browser process forwards
// it. Drags over the view go to the element under the pointer in the frame
// shown there (dragenter, dragover, dragleave, drop, through the page's
// drag code; a frame the drag moves out of sees it leave, the one it moves
// into sees it enter), and each answer goes back to the browser as the
// operation the page accepts. A move with the left button down may start
// a drag of a draggable element: what its dragstart put in the
// dataTransfer goes to the browser, which runs the drag and reports its
// end (dragend).
#ifndef CEF_RUNTIME_SRC_INTERACTION_PAGE_DRAG_H_
#define CEF_RUNTIME_SRC_INTERACTION_PAGE_DRAG_H_

#include <map>
#include <string>

#include "frame/renderer_browser.h"
#include "include/cef_values.h"
#include "paint/view_painter.h"
#include "script/frame_page.h"

namespace cef_runtime {

class PageDrag {
 public:
  // Where the answers go: the browser process.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void SendControl(int browser_id,
                             const std::string& name,
                             CefRefPtr<CefListValue> args) = 0;
  };

  PageDrag(const FramePages* pages, ViewPainter* painter, Delegate* delegate)
      : pages_(pages), painter_(painter), delegate_(delegate) {}
  PageDrag(const PageDrag&) = delete;
  PageDrag& operator=(const PageDrag&) = delete;

  // A drag over the view; the parameters are those of the "rt.input"
  // message (kInputKey*). Enter and over are answered with kDragStatus.
  void DragEnter(RendererBrowser* browser,
                 CefRefPtr<CefDictionaryValue> params);
  void DragOver(RendererBrowser* browser, CefRefPtr<CefDictionaryValue> params);
  void DragLeave(RendererBrowser* browser);
  void Drop(RendererBrowser* browser, CefRefPtr<CefDictionaryValue> params);

  // A pointer move; true when it started a drag out of the page (the move
  // then reaches no element).
  bool MouseMove(RendererBrowser* browser,
                 CefRefPtr<CefDictionaryValue> params);
  // The drag the page started ended: at a point with an operation, or
  // (`params` null) as the system ended it.
  void SourceEnded(RendererBrowser* browser,
                   CefRefPtr<CefDictionaryValue> params);

 private:
  // The drag over a browser's view: the frame it is over and what the
  // drag carries (the parameters of its enter).
  struct Over {
    int64 frame_id = 0;
    CefRefPtr<CefDictionaryValue> entered;
  };

  // Routes a drag event to the frame under its point; returns the
  // operation the page accepts.
  int CallTarget(RendererBrowser* browser,
                 const char* kind,
                 CefRefPtr<CefDictionaryValue> params);
  // Calls dragTarget of the frame's page with the element of that index
  // at (x, y) in its viewport; `params` gives the modifiers and operations,
  // `data` what the drag carries (enter only).
  int CallFrameTarget(RendererFrame* frame,
                      const char* kind,
                      int index,
                      int x,
                      int y,
                      CefRefPtr<CefDictionaryValue> params,
                      CefRefPtr<CefDictionaryValue> data);
  void ReportStatus(RendererBrowser* browser, int operation);

  const FramePages* pages_;
  ViewPainter* painter_;
  Delegate* delegate_;
  std::map<int, Over> over_;  // by browser id
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_INTERACTION_PAGE_DRAG_H_
