// Drag and drop of a renderer's browsers, as the browser process forwards
// it. Drags over the view go to the element the main frame's layout has
// under the pointer (dragenter, dragover, dragleave, drop, through the
// page's drag code), and each answer goes back to the browser as the
// operation the page accepts. A move with the left button down may start
// a drag of a draggable element: what its dragstart put in the
// dataTransfer goes to the browser, which runs the drag and reports its
// end (dragend).
#ifndef CEF_RUNTIME_SRC_RENDERER_PAGE_DRAG_H_
#define CEF_RUNTIME_SRC_RENDERER_PAGE_DRAG_H_

#include <string>

#include "include/cef_values.h"
#include "page/frame_page.h"
#include "renderer/renderer_browser.h"
#include "renderer/view_painter.h"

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
  // Calls the page's dragTarget; returns the operation it accepts.
  int CallTarget(RendererBrowser* browser,
                 const char* kind,
                 CefRefPtr<CefDictionaryValue> params);
  void ReportStatus(RendererBrowser* browser, int operation);

  const FramePages* pages_;
  ViewPainter* painter_;
  Delegate* delegate_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_RENDERER_PAGE_DRAG_H_
