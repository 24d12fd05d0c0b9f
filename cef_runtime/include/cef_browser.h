// CefBrowser: one browser (a tree of frames) and the messages it exchanges
// between processes; CefBrowserHost: the browser-process controls of a
// browser (closing, focus, size, input, input methods, drag and drop).
#ifndef CEF_INCLUDE_CEF_BROWSER_H_
#define CEF_INCLUDE_CEF_BROWSER_H_

#include <vector>

#include "include/cef_base.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"
#include "include/cef_request_context.h"
#include "include/internal/cef_types_wrappers.h"

class CefBrowserHost;
class CefClient;
class CefDragData;

// Native event and text-input handles of the host platform (opaque here).
typedef void* CefEventHandle;
typedef void* CefTextInputContext;

class CefBrowser : public virtual CefBaseRefCounted {
 public:
  // Browser process only; null in a renderer.
  virtual CefRefPtr<CefBrowserHost> GetHost() = 0;
  virtual bool CanGoBack() = 0;
  virtual void GoBack() = 0;
  virtual bool CanGoForward() = 0;
  virtual void GoForward() = 0;
  virtual bool IsLoading() = 0;
  virtual void Reload() = 0;
  virtual void ReloadIgnoreCache() = 0;
  virtual void StopLoad() = 0;
  // Unique within the browser process; the same in the renderer.
  virtual int GetIdentifier() = 0;
  virtual bool IsSame(CefRefPtr<CefBrowser> that) = 0;
  virtual bool IsPopup() = 0;
  virtual bool HasDocument() = 0;
  virtual CefRefPtr<CefFrame> GetMainFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFocusedFrame() = 0;
  virtual CefRefPtr<CefFrame> GetFrame(int64 identifier) = 0;
  virtual CefRefPtr<CefFrame> GetFrame(const CefString& name) = 0;
  virtual size_t GetFrameCount() = 0;
  virtual void GetFrameIdentifiers(std::vector<int64>& identifiers) = 0;
  virtual void GetFrameNames(std::vector<CefString>& names) = 0;
  // Sends `message` to the other side (PID_BROWSER from a renderer,
  // PID_RENDERER from the browser); true when it was sent. The name and
  // arguments are copied at the call, and `message` itself does not change.
  virtual bool SendProcessMessage(CefProcessId target_process,
                                  CefRefPtr<CefProcessMessage> message) = 0;
};

class CefBrowserHost : public virtual CefBaseRefCounted {
 public:
  typedef cef_drag_operations_mask_t DragOperationsMask;
  typedef cef_mouse_button_type_t MouseButtonType;
  typedef cef_paint_element_type_t PaintElementType;

  // Creates a browser for `url` asynchronously (browser process only); the
  // client's OnAfterCreated reports it. A null context means the global one.
  static bool CreateBrowser(const CefWindowInfo& windowInfo,
                            CefRefPtr<CefClient> client,
                            const CefString& url,
                            const CefBrowserSettings& settings,
                            CefRefPtr<CefRequestContext> request_context);
  // Creates a browser for `url` and returns it (browser process only).
  static CefRefPtr<CefBrowser> CreateBrowserSync(
      const CefWindowInfo& windowInfo,
      CefRefPtr<CefClient> client,
      const CefString& url,
      const CefBrowserSettings& settings,
      CefRefPtr<CefRequestContext> request_context);

  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Asks the browser to close; `force_close` skips the page's consent.
  virtual void CloseBrowser(bool force_close) = 0;
  virtual bool TryCloseBrowser() = 0;
  virtual void SetFocus(bool focus) = 0;
  virtual CefRefPtr<CefClient> GetClient() = 0;
  // True when the browser is windowless: it paints through the client's
  // render handler instead of into a window of its own.
  virtual bool IsWindowRenderingDisabled() = 0;
  virtual void WasResized() = 0;
  virtual void WasHidden(bool hidden) = 0;
  virtual void NotifyScreenInfoChanged() = 0;
  virtual void Invalidate(PaintElementType type) = 0;
  virtual void SendKeyEvent(const CefKeyEvent& event) = 0;
  virtual void SendMouseClickEvent(const CefMouseEvent& event,
                                   MouseButtonType type,
                                   bool mouseUp,
                                   int clickCount) = 0;
  virtual void SendMouseMoveEvent(const CefMouseEvent& event,
                                  bool mouseLeave) = 0;
  virtual void SendMouseWheelEvent(const CefMouseEvent& event,
                                   int deltaX,
                                   int deltaY) = 0;
  virtual void SendFocusEvent(bool setFocus) = 0;
  virtual void SendCaptureLostEvent() = 0;
  virtual void DragTargetDragEnter(CefRefPtr<CefDragData> drag_data,
                                   const CefMouseEvent& event,
                                   DragOperationsMask allowed_ops) = 0;
  virtual void DragTargetDragOver(const CefMouseEvent& event,
                                  DragOperationsMask allowed_ops) = 0;
  virtual void DragTargetDragLeave() = 0;
  virtual void DragTargetDrop(const CefMouseEvent& event) = 0;
  virtual void DragSourceEndedAt(int x, int y, DragOperationsMask op) = 0;
  virtual void DragSourceSystemDragEnded() = 0;
  // Input method composition in the focused text field. Ranges count
  // UTF-16 code units; a range starting below 0 or at INT_MAX is no range.
  // Shows `text` as the composition, replacing the composition shown
  // before (or `replacement_range` of the field's text, or its selection);
  // `selection_range` is the selection inside the composition text.
  virtual void ImeSetComposition(
      const CefString& text,
      const std::vector<CefCompositionUnderline>& underlines,
      const CefRange& replacement_range,
      const CefRange& selection_range) = 0;
  // Inserts `text` in place of the composition (or of `replacement_range`,
  // or of the selection); the caret ends `relative_cursor_pos` code units
  // from the end of the inserted text.
  virtual void ImeCommitText(const CefString& text,
                             const CefRange& replacement_range,
                             int relative_cursor_pos) = 0;
  // Keeps the composition text as it is shown and ends the composition;
  // the caret moves to its end unless `keep_selection`.
  virtual void ImeFinishComposingText(bool keep_selection) = 0;
  // Removes the composition text and ends the composition.
  virtual void ImeCancelComposition() = 0;
  // Text-input-client hooks of the macOS view.
  virtual CefTextInputContext GetNSTextInputContext() = 0;
  virtual void HandleKeyEventBeforeTextInputClient(CefEventHandle keyEvent) = 0;
  virtual void HandleKeyEventAfterTextInputClient(CefEventHandle keyEvent) = 0;
};

#endif  // CEF_INCLUDE_CEF_BROWSER_H_
