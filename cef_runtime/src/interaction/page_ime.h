// Input method composition in a renderer's browsers, as the browser
// process forwards it: the composition is shown in, committed to or
// removed from the focused text field of the focused frame by the page's
// input method code (composition and input events), and where the
// composition then is goes back to the browser, in view coordinates.
#ifndef CEF_RUNTIME_SRC_INTERACTION_PAGE_IME_H_
#define CEF_RUNTIME_SRC_INTERACTION_PAGE_IME_H_

#include <string>

#include "frame/renderer_browser.h"
#include "include/cef_values.h"
#include "interaction/page_focus.h"
#include "paint/view_painter.h"
#include "script/frame_page.h"

namespace cef_runtime {

class PageIme {
 public:
  // Where the composition's range goes: the browser process.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void SendControl(int browser_id,
                             const std::string& name,
                             CefRefPtr<CefListValue> args) = 0;
  };

  PageIme(const FramePages* pages,
          const PageFocus* focus,
          const ViewPainter* painter,
          Delegate* delegate)
      : pages_(pages), focus_(focus), painter_(painter), delegate_(delegate) {}
  PageIme(const PageIme&) = delete;
  PageIme& operator=(const PageIme&) = delete;

  // `kind` is one of the kInputKindIme* input kinds other than
  // kInputKindIme itself, `params` the call's parameters (kInputKeyIme*).
  // Answered with kImeRangeChanged when the focused field takes text.
  void Handle(RendererBrowser* browser,
              const std::string& kind,
              CefRefPtr<CefDictionaryValue> params);

 private:
  const FramePages* pages_;
  const PageFocus* focus_;
  const ViewPainter* painter_;
  Delegate* delegate_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_INTERACTION_PAGE_IME_H_
