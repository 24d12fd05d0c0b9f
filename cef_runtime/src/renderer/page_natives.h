// The native helpers that the page globals of one frame call (console,
// timers, focus, the view's size, element boxes, navigation, URLs,
// storage, requests, the title, the frame tree and messages to other
// frames), kept in one table of name -> handler; script/js/natives.js is the
// page's side of the same list.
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

  // The names of the natives, in the order of their table: what the
  // natives object offers (script/js/natives.js lists what the page calls).
  static std::vector<std::string> Names();

  // The natives object handed to the page globals; the frame's context must
  // be entered.
  CefRefPtr<CefV8Value> CreateObject();

  // Runs the native `name` through the table; unknown names do nothing.
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override;

 private:
  // One call of a native: its arguments, and where its result and an
  // exception for the page go.
  struct Call {
    const CefV8ValueList& arguments;
    CefRefPtr<CefV8Value>& retval;
    CefString& exception;
    // Argument `i` as an integer (-1 when missing) or a string ('').
    int Int(size_t i) const;
    std::string String(size_t i) const;
  };
  using Handler = void (PageNatives::*)(Call& call);
  struct Native {
    const char* name;
    Handler handler;
  };
  // The one table of natives: name -> handler.
  static const std::vector<Native>& Table();

  // console(level, text[, source, line])
  void Console(Call& call);
  // setTimer(callback, delay, repeat, arguments) -> id; clearTimer(id)
  void SetTimer(Call& call);
  void ClearTimer(Call& call);
  // focusChanged(element or null); tabOut(direction) and tabInto(frame
  // element index, direction) -> whether a frame took the focus on.
  void FocusChanged(Call& call);
  void TabOut(Call& call);
  void TabInto(Call& call);
  // tooltip(text): the tooltip under the pointer changed ('' for none).
  void Tooltip(Call& call);
  // viewWidth() -> px; screen() -> [scale, width, height, available width,
  // available height]; scroll(...) (see ScrollNative).
  void ViewWidth(Call& call);
  void Screen(Call& call);
  void Scroll(Call& call);
  // navigate(url), reload(), resolve(base, url) -> url or '', origin(url).
  void Navigate(Call& call);
  void Reload(Call& call);
  void Resolve(Call& call);
  void Origin(Call& call);
  // storage(op, session, key, value): local storage is the origin's,
  // session storage the origin's within this browser.
  void Storage(Call& call);
  CefRefPtr<CefV8Value> StorageResult(const CefV8ValueList& arguments);
  // request(method, url, headers, body, callback) -> id; the callback gets
  // (status, statusText, headers, body, url, error). abortRequest(id).
  void Request(Call& call);
  void AbortRequest(Call& call);
  // setTitle(title)
  void SetTitle(Call& call);
  // elementBox(element) -> [x, y, width, height] or null;
  // controlTextOffsetAt(element, x, y) -> offset or -1; textPointAt(x, y)
  // -> [element index, group, offset] or null; unselectableElements() ->
  // [element index, ...].
  void ElementBox(Call& call);
  void ControlTextOffsetAt(Call& call);
  void TextPointAt(Call& call);
  void UnselectableElements(Call& call);
  // frameRelative(id, relation, index): the frame `relation` ("parent",
  // "top", "child" number `index`, "element" for frame element `index`) of
  // frame `id` (0: this one), as an id (0: none), or "count" of its child
  // frames.
  void FrameRelative(Call& call);
  // windowOf(id): the window of frame `id` when this frame may script it
  // (same origin), null for a frame of another origin, undefined when
  // there is no such frame.
  void WindowOf(Call& call);
  // frameElement(): this frame's element in its parent, or null.
  void FrameElement(Call& call);
  // postMessage(target frame id, message, target origin): a cross-origin
  // window's; windowPostMessage(message, target origin or options): the
  // window's own.
  void PostMessage(Call& call);
  void WindowPostMessage(Call& call);
  // navigateFrame(id, url): navigates another frame of the tree (this
  // frame's ancestors and descendants only).
  void NavigateFrame(Call& call);

  // Posts `message` to `target` (null: a window that is gone) for
  // `target_origin` ("*", "/", an origin or URL, or {targetOrigin}); sets
  // `exception` for an invalid origin or data that cannot be cloned.
  void Post(RendererFrame* target,
            CefRefPtr<CefV8Value> message,
            CefRefPtr<CefV8Value> target_origin,
            CefString* exception);
  // The frame `id` of this frame's browser (0: this frame), or null.
  RendererFrame* FrameById(double id) const;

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
