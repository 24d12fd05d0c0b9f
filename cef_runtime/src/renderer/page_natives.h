// The native helpers that the page globals of one frame call (console,
// timers, focus, the view's width, element boxes, navigation, URLs,
// storage, the title, the frame tree and messages to other frames); see
// script/js/page_globals.js for how the page uses them.
#ifndef CEF_RUNTIME_SRC_RENDERER_PAGE_NATIVES_H_
#define CEF_RUNTIME_SRC_RENDERER_PAGE_NATIVES_H_

#include <string>
#include <vector>

#include <litehtml.h>

#include "frame/renderer_frame.h"
#include "include/cef_v8.h"
#include "interaction/page_focus.h"
#include "network/page_requests.h"
#include "script/page_storage.h"
#include "script/page_timers.h"
#include "style/page_interaction.h"

namespace cef_runtime {

class PageNatives : public CefV8Handler {
 public:
  // What leaves the frame: console lines and navigation requests.
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void Console(RendererFrame* frame,
                         cef_log_severity_t level,
                         const std::string& text) = 0;
    // A console line whose place the page knows (an uncaught error).
    virtual void ConsoleAt(RendererFrame* frame,
                           cef_log_severity_t level,
                           const std::string& text,
                           const std::string& source,
                           int line) = 0;
    virtual void LoadUrl(RendererFrame* frame, const std::string& url) = 0;
    // Tab went past the end of the main frame's order, forward (`next`) or
    // backward: the focus leaves the page.
    virtual void TakeFocus(RendererFrame* frame, bool next) = 0;
    // The tooltip under the pointer in `frame` changed ("" for none).
    virtual void TooltipChanged(RendererFrame* frame,
                                const std::string& text) = 0;
    // Script set the title of `frame`'s document.
    virtual void TitleChanged(RendererFrame* frame,
                              const std::string& title) = 0;
    // The view box of `element` of `frame` as laid out now; false when it
    // is not laid out.
    virtual bool ElementBox(RendererFrame* frame,
                            CefRefPtr<CefV8Value> element,
                            litehtml::position* box) = 0;
    // For a text field or textarea `element` of `frame`: the UTF-16 offset
    // into its value nearest view point (x, y); -1 for other elements.
    virtual long ControlTextOffsetAt(RendererFrame* frame,
                                     CefRefPtr<CefV8Value> element,
                                     int x,
                                     int y) = 0;
    // The place in `frame`'s text nearest view point (x, y); false where
    // there is no selectable text.
    virtual bool TextPointAt(RendererFrame* frame,
                             int x,
                             int y,
                             PageTextPoint* point) = 0;
    // The indexes (of the page's markup) of `frame`'s elements whose text
    // is never selected.
    virtual std::vector<int> UnselectableElements(RendererFrame* frame) = 0;
    // natives.scroll(...) of `frame`'s page (see ScrollNative).
    virtual CefRefPtr<CefV8Value> Scroll(RendererFrame* frame,
                                         const CefV8ValueList& arguments) = 0;
    // The <iframe> element of `child` in its parent's document, or null.
    virtual CefRefPtr<CefV8Value> FrameElement(RendererFrame* child) = 0;
    // Queues `data` for frame `target_id` (see FrameMessages::Post).
    virtual bool PostFrameMessage(RendererFrame* sender,
                                  int64 target_id,
                                  CefRefPtr<CefV8Value> data,
                                  const std::string& target_origin,
                                  std::string* error) = 0;
  };

  PageNatives(Delegate* delegate,
              PageTimers* timers,
              PageFocus* focus,
              PageStorage* storage,
              PageRequests* requests,
              RendererFrame* frame)
      : delegate_(delegate),
        timers_(timers),
        focus_(focus),
        storage_(storage),
        requests_(requests),
        frame_(frame) {}

  // Whether a page of `page_url` may request `target_url`: HTTP(S) only, of
  // the page's origin or allowed by the cross-origin whitelist.
  static bool MayRequest(const std::string& page_url,
                         const std::string& target_url);

  // The natives object handed to the page globals; the frame's context must
  // be entered.
  CefRefPtr<CefV8Value> CreateObject();

  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override;

 private:
  // natives.frameRelative(id, relation, index): the frame `relation`
  // ("parent", "top", "child" number `index`) of frame `id` (0: this one),
  // as an id (0: none), or "count" of its child frames.
  CefRefPtr<CefV8Value> FrameRelative(const CefV8ValueList& arguments);
  // natives.windowOf(id): the window of frame `id` when this frame may
  // script it (same origin), null for a frame of another origin, undefined
  // when there is no such frame.
  CefRefPtr<CefV8Value> WindowOf(const CefV8ValueList& arguments);
  // natives.navigateFrame(id, url): navigates another frame of the tree
  // (this frame's ancestors and descendants only).
  void NavigateFrame(const CefV8ValueList& arguments);
  // Posts `message` to `target` (null: a window that is gone) for
  // `target_origin` ("*", "/", an origin or URL, or {targetOrigin}); sets
  // `exception` for an invalid origin or data that cannot be cloned.
  void PostMessage(RendererFrame* target,
                   CefRefPtr<CefV8Value> message,
                   CefRefPtr<CefV8Value> target_origin,
                   CefString* exception);
  // The frame `id` of this frame's browser (0: this frame), or null.
  RendererFrame* FrameById(double id) const;
  // natives.storage(op, session, key, value).
  CefRefPtr<CefV8Value> Storage(const CefV8ValueList& arguments);
  // natives.request(method, url, headers, body, callback) -> id; the
  // callback gets (status, statusText, headers, body, url, error).
  CefRefPtr<CefV8Value> Request(const CefV8ValueList& arguments);

  Delegate* delegate_;
  PageTimers* timers_;
  PageFocus* focus_;
  PageStorage* storage_;
  PageRequests* requests_;
  CefRefPtr<RendererFrame> frame_;
  IMPLEMENT_REFCOUNTING(PageNatives);
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_RENDERER_PAGE_NATIVES_H_
