// Mouse and keyboard input of a renderer's browsers, as the browser process
// forwards it: clicks and moves go to the element under the point in the
// frame shown there (the main frame or a sub-frame in its iframe box, with
// the point in that frame's viewport), keys to the focused element of the
// focused frame; the page's input code
// dispatches the DOM events and carries out their default actions. The
// cursor over the pointed element is reported to the browser when it
// changes.
#ifndef CEF_RUNTIME_SRC_INTERACTION_PAGE_INPUT_H_
#define CEF_RUNTIME_SRC_INTERACTION_PAGE_INPUT_H_

#include <map>
#include <string>

#include "frame/renderer_browser.h"
#include "include/cef_values.h"
#include "interaction/page_focus.h"
#include "paint/view_painter.h"
#include "script/frame_page.h"

namespace cef_runtime {

class PageInput {
 public:
  // Where cursor changes go: the browser process.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void CursorChanged(RendererBrowser* browser, int cursor_type) = 0;
  };

  PageInput(const FramePages* pages,
            ViewPainter* painter,
            PageFocus* focus,
            Delegate* delegate)
      : pages_(pages), painter_(painter), focus_(focus), delegate_(delegate) {}
  PageInput(const PageInput&) = delete;
  PageInput& operator=(const PageInput&) = delete;

  // The parameters are those of the "rt.input" message (kInputKey*).
  void MouseClick(RendererBrowser* browser,
                  CefRefPtr<CefDictionaryValue> params);
  void MouseMove(RendererBrowser* browser,
                 CefRefPtr<CefDictionaryValue> params);
  void Key(RendererBrowser* browser, CefRefPtr<CefDictionaryValue> params);
  // Scrolls the box or frame under the pointer (see WheelScroll).
  void MouseWheel(RendererBrowser* browser,
                  CefRefPtr<CefDictionaryValue> params);

  void ForgetBrowser(int browser_id) {
    cursors_.erase(browser_id);
    hovered_.erase(browser_id);
  }

 private:
  // Calls the page's "pointer" with a pointer event of |kind| over element
  // |index|; true when the page answered, with the cursor it asks for
  // ("hand", "text" or "") in |cursor|.
  // `params` gives the point on the screen (screenX/screenY).
  bool CallPointer(RendererFrame* frame,
                   const char* kind,
                   int index,
                   int x,
                   int y,
                   CefRefPtr<CefDictionaryValue> params,
                   int button,
                   int clicks,
                   int modifiers,
                   std::string* cursor);
  void ReportCursor(RendererBrowser* browser,
                    const FramePoint& point,
                    const std::string& page_cursor);

  const FramePages* pages_;
  ViewPainter* painter_;
  PageFocus* focus_;
  Delegate* delegate_;
  std::map<int, int> cursors_;  // the last cursor type, by browser id
  // The frame the pointer was last over, by browser id.
  std::map<int, int64> hovered_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_INTERACTION_PAGE_INPUT_H_
