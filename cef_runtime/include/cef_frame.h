// A frame of a browser: its URL, its place in the frame tree, script
// execution and (in the renderer) its V8 context.
#ifndef CEF_INCLUDE_CEF_FRAME_H_
#define CEF_INCLUDE_CEF_FRAME_H_

#include "include/cef_base.h"
#include "include/cef_dom.h"
#include "include/cef_request.h"

class CefBrowser;
class CefV8Context;

class CefFrame : public virtual CefBaseRefCounted {
 public:
  // False once the frame was unloaded.
  virtual bool IsValid() = 0;
  // Editing commands on the focused element.
  virtual void Undo() = 0;
  virtual void Redo() = 0;
  virtual void Cut() = 0;
  virtual void Copy() = 0;
  virtual void Paste() = 0;
  virtual void Delete() = 0;
  virtual void SelectAll() = 0;
  virtual void ViewSource() = 0;
  virtual void LoadRequest(CefRefPtr<CefRequest> request) = 0;
  virtual void LoadURL(const CefString& url) = 0;
  virtual void LoadString(const CefString& string_val,
                          const CefString& url) = 0;
  // Runs `code` in the frame's context; `script_url` and `start_line` name
  // its origin in error reports. Errors go to OnUncaughtException.
  virtual void ExecuteJavaScript(const CefString& code,
                                 const CefString& script_url,
                                 int start_line) = 0;
  virtual bool IsMain() = 0;
  virtual bool IsFocused() = 0;
  virtual CefString GetName() = 0;
  // Unique within the browser; negative when the frame is gone.
  virtual int64 GetIdentifier() = 0;
  // Null for the main frame.
  virtual CefRefPtr<CefFrame> GetParent() = 0;
  virtual CefString GetURL() = 0;
  virtual CefRefPtr<CefBrowser> GetBrowser() = 0;
  // Renderer only; null while the frame has no context.
  virtual CefRefPtr<CefV8Context> GetV8Context() = 0;
  // Runs `visitor` with the frame's document (renderer process only; does
  // nothing elsewhere or without a document).
  virtual void VisitDOM(CefRefPtr<CefDOMVisitor> visitor) = 0;
};

// Users of GetV8Context() need the complete CefV8Context.
#include "include/cef_v8.h"  // NOLINT(build/include_order)

#endif  // CEF_INCLUDE_CEF_FRAME_H_
