// BrowserImpl: a windowless browser in the browser process. It is both the
// CefBrowser and its CefBrowserHost: host calls (input, focus, size, drag)
// are recorded and forwarded to the renderer as "rt.input" envelopes, and
// what the renderer reports (loads, console lines, process messages) is
// handed to the client's handlers on the main thread.
#ifndef CEF_RUNTIME_SRC_BROWSER_BROWSER_IMPL_H_
#define CEF_RUNTIME_SRC_BROWSER_BROWSER_IMPL_H_

#include <chrono>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/browser_frame.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_runtime_browser.h"
#include "ipc/envelope.h"
#include "ipc/screen_metrics.h"
#include "ipc/shared_pixels.h"

namespace cef_runtime {

class BrowserImpl : public CefBrowser, public CefBrowserHost {
 public:
  BrowserImpl(int id,
              int renderer_process_id,
              CefRefPtr<CefClient> client,
              const CefBrowserSettings& settings,
              const std::string& url);
  ~BrowserImpl() override;

  int renderer_process_id() const { return renderer_process_id_; }
  bool is_closed() const { return closed_; }
  // Marks the browser closed and detaches its frames; no more envelopes
  // go out. Called by the browser process once OnBeforeClose is due.
  void MarkClosed();
  bool close_started() const { return close_started_; }
  void set_close_started() { close_started_ = true; }

  // What the renderer reported.
  // Loading state, load starts and titles, as the renderer reports them:
  // the client hears OnLoadingStateChange(true), OnLoadStart, OnTitleChange,
  // OnLoadEnd and OnLoadingStateChange(false), in the order of the loads.
  void HandleLoadingState(bool is_loading);
  void HandleLoadStart(const std::string& frame_id,
                       const std::string& url,
                       bool is_main,
                       cef_transition_type_t transition);
  void HandleTitle(const std::string& title);
  void HandleLoadEnd(const std::string& frame_id,
                     const std::string& url,
                     bool is_main,
                     int http_status);
  void HandleConsole(cef_log_severity_t level,
                     const std::string& message,
                     const std::string& source,
                     int line);
  void HandleProcessMessage(const std::string& name,
                            const CefRefPtr<CefListValue>& args);
  // The renderer's answer to a paint request: hands the pixels to
  // OnPaint and asks again when the view changed meanwhile.
  // `unasked`: the renderer painted a change on its own (at the size last
  // asked), not in answer to PaintView. `shared`: the pixels are in the
  // view's shared block (`new_block` from this frame on, when given)
  // instead of `pixels`.
  void HandleViewPainted(int width,
                         int height,
                         CefRefPtr<CefBinaryValue> pixels,
                         int scroll_y,
                         bool unasked,
                         bool shared,
                         std::unique_ptr<ipc::SharedPixels> new_block);

  // The page changed: a paint follows, at most one per frame interval
  // (CefBrowserSettings::windowless_frame_rate, 60 Hz when unset).
  void HandleViewChanged();
  // The tooltip under the pointer changed: OnTooltip.
  void HandleTooltip(const CefString& text);
  // Tab left the page: OnTakeFocus.
  void HandleTakeFocus(bool next);
  // The cursor over the view changed: OnCursorChange.
  void HandleCursorChanged(int cursor_type);
  // The page's answer to a drag over it: UpdateDragCursor.
  void HandleDragStatus(int operation);
  // The page started dragging `data` (kStartDragging's dictionary):
  // StartDragging, and the end of the drag when the client declines it.
  void HandleStartDragging(CefRefPtr<CefDictionaryValue> data,
                           int allowed_ops,
                           int x,
                           int y);
  // The input method's composition moved: OnImeCompositionRangeChanged.
  void HandleImeRangeChanged(int from, int to, CefRefPtr<CefListValue> bounds);

  // Sends a control envelope about this browser to its renderer.
  bool SendControl(const char* name, CefRefPtr<CefListValue> args);
  // The screen of the view as the renderer takes it (see
  // ipc/screen_metrics.h).
  CefRefPtr<CefDictionaryValue> ScreenArgs();
  std::vector<CefRuntimeHostCall> host_calls() const {
    return std::vector<CefRuntimeHostCall>(host_calls_.begin(),
                                           host_calls_.end());
  }

  // Loads `url` in the main frame (as LoadURL on the main frame), unless
  // the request handler's OnBeforeBrowse cancels it.
  void LoadMainFrameURL(const std::string& url);
  // Asks the client's request handler whether `frame` may navigate to
  // `url` (OnBeforeBrowse); true when it may.
  bool AllowBrowse(CefRefPtr<CefFrame> frame,
                   const std::string& url,
                   bool user_gesture);
  void ExecuteInFrame(const std::string& frame_id,
                      const CefString& code,
                      const CefString& script_url,
                      int start_line);

  // CefBrowser:
  CefRefPtr<CefBrowserHost> GetHost() override { return this; }
  bool CanGoBack() override;
  void GoBack() override;
  bool CanGoForward() override;
  void GoForward() override;
  bool IsLoading() override { return loading_; }
  void Reload() override;
  void ReloadIgnoreCache() override { Reload(); }
  void StopLoad() override {}
  int GetIdentifier() override { return id_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override;
  bool IsPopup() override { return false; }
  bool HasDocument() override { return has_document_; }
  CefRefPtr<CefFrame> GetMainFrame() override;
  CefRefPtr<CefFrame> GetFocusedFrame() override { return GetMainFrame(); }
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString& name) override;
  size_t GetFrameCount() override;
  void GetFrameIdentifiers(std::vector<int64>& identifiers) override;
  void GetFrameNames(std::vector<CefString>& names) override;
  bool SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override;

  // CefBrowserHost:
  CefRefPtr<CefBrowser> GetBrowser() override { return this; }
  void CloseBrowser(bool force_close) override;
  bool TryCloseBrowser() override;
  void SetFocus(bool focus) override;
  CefRefPtr<CefClient> GetClient() override { return client_; }
  // Every browser of this runtime is windowless.
  bool IsWindowRenderingDisabled() override { return true; }
  void WasResized() override;
  void WasHidden(bool hidden) override;
  void NotifyScreenInfoChanged() override;
  void Invalidate(PaintElementType type) override;
  void SendKeyEvent(const CefKeyEvent& event) override;
  void SendMouseClickEvent(const CefMouseEvent& event,
                           MouseButtonType type,
                           bool mouseUp,
                           int clickCount) override;
  void SendMouseMoveEvent(const CefMouseEvent& event, bool mouseLeave) override;
  void SendMouseWheelEvent(const CefMouseEvent& event,
                           int deltaX,
                           int deltaY) override;
  void SendFocusEvent(bool setFocus) override;
  void SendCaptureLostEvent() override;
  void DragTargetDragEnter(CefRefPtr<CefDragData> drag_data,
                           const CefMouseEvent& event,
                           DragOperationsMask allowed_ops) override;
  void DragTargetDragOver(const CefMouseEvent& event,
                          DragOperationsMask allowed_ops) override;
  void DragTargetDragLeave() override;
  void DragTargetDrop(const CefMouseEvent& event) override;
  void DragSourceEndedAt(int x, int y, DragOperationsMask op) override;
  void DragSourceSystemDragEnded() override;
  void ImeSetComposition(const CefString& text,
                         const std::vector<CefCompositionUnderline>& underlines,
                         const CefRange& replacement_range,
                         const CefRange& selection_range) override;
  void ImeCommitText(const CefString& text,
                     const CefRange& replacement_range,
                     int relative_cursor_pos) override;
  void ImeFinishComposingText(bool keep_selection) override;
  void ImeCancelComposition() override;
  CefTextInputContext GetNSTextInputContext() override { return nullptr; }
  void HandleKeyEventBeforeTextInputClient(CefEventHandle keyEvent) override;
  void HandleKeyEventAfterTextInputClient(CefEventHandle keyEvent) override;

 private:
  // Records a host call and, when `forward`, sends it as "rt.input".
  void RecordInput(const char* kind,
                   CefRefPtr<CefDictionaryValue> params,
                   bool forward = true);
  // Sends input to the renderer as "rt.input" without recording it.
  void ForwardInput(const char* kind, CefRefPtr<CefDictionaryValue> params);
  // The event's view point and modifiers, and where the point is on the
  // screen.
  CefRefPtr<CefDictionaryValue> MouseParams(const CefMouseEvent& e);
  // The screen the view is on as the render handler describes it (see
  // browser_screen.cc); `view` is the view rectangle.
  ipc::ScreenMetrics CurrentScreen(const CefRect& view);
  // Where view point (x, y) is on the screen.
  void ScreenPointOf(int x, int y, int* screen_x, int* screen_y);
  // Asks the renderer to paint the view at the size GetViewRect gives, when
  // the client has a render handler. Requests made while one is under way
  // collapse into one more paint after it.
  void PaintView(PaintElementType type);
  CefRefPtr<BrowserFrame> FrameForId(const std::string& frame_id, bool is_main);
  // Sends the main frame's load of `url` (already allowed).
  void StartMainFrameLoad(const std::string& url);
  // Moves through the session history by `offset` entries.
  void GoToHistoryOffset(int offset);
  // The main frame committed `url`: the history's current entry, or a new
  // one after it (dropping the entries ahead).
  void CommitToHistory(const std::string& url);

  const int id_;
  const int renderer_process_id_;
  CefRefPtr<CefClient> client_;
  CefBrowserSettings settings_;
  bool loading_ = true;
  bool has_document_ = false;
  bool hidden_ = false;
  bool paint_in_flight_ = false;
  bool repaint_wanted_ = false;
  // A paint for a change of the page waits for the frame interval.
  bool change_paint_scheduled_ = false;
  std::chrono::steady_clock::time_point last_paint_request_;
  // HandleViewPainted() but the shared block's bookkeeping.
  void ShowPaintedView(int width,
                       int height,
                       CefRefPtr<CefBinaryValue> pixels,
                       int scroll_y,
                       bool unasked,
                       bool shared);
  // The pixels handed to OnPaint, kept between paints.
  std::vector<uint32> paint_buffer_;
  // The block the renderer paints the view into (read-only here).
  std::unique_ptr<ipc::SharedPixels> shared_pixels_;
  // How far the main frame is scrolled down, in view pixels.
  int scroll_y_ = 0;
  // The device scale factor of the last paint asked for.
  double paint_scale_ = 1.0;
  bool close_started_ = false;
  bool closed_ = false;
  // Whether the view has the focus (the last SendFocusEvent), and whether
  // OnSetFocus is being asked (SetFocus from inside it does not ask again).
  bool focused_ = false;
  bool in_on_set_focus_ = false;
  // Whether an input method is composing text (between ImeSetComposition and
  // its commit, finish or cancel).
  bool composing_ = false;
  CefRefPtr<BrowserFrame> main_frame_;
  std::string main_frame_renderer_id_;
  std::map<std::string, CefRefPtr<BrowserFrame>> sub_frames_;
  int64 next_frame_id_ = 1;
  std::deque<CefRuntimeHostCall> host_calls_;
  // The main frame's session history: the URLs it committed, oldest first,
  // and the entry shown. A Back or Forward under way is to entry
  // `pending_history_index_` (-1 when none is).
  std::vector<std::string> history_;
  int history_index_ = -1;
  int pending_history_index_ = -1;

  IMPLEMENT_REFCOUNTING(BrowserImpl);
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_BROWSER_BROWSER_IMPL_H_
