// BrowserFrame: the browser process's view of one frame of a browser, known
// from what the renderer reported (its id, URL, whether it is the main
// frame). Script execution and loads are forwarded to the renderer.
#ifndef CEF_RUNTIME_SRC_BROWSER_BROWSER_FRAME_H_
#define CEF_RUNTIME_SRC_BROWSER_BROWSER_FRAME_H_

#include <string>

#include "include/cef_browser.h"
#include "include/cef_frame.h"

namespace cef_runtime {

class BrowserImpl;

class BrowserFrame : public CefFrame {
 public:
  BrowserFrame(BrowserImpl* browser, int64 identifier, bool is_main);

  // Called by the browser when it forgets the frame or is closed.
  void Detach();
  void set_url(const std::string& url) { url_ = url; }
  void set_identifier(int64 identifier) { identifier_ = identifier; }

  // CefFrame:
  bool IsValid() override;
  void Undo() override {}
  void Redo() override {}
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Delete() override {}
  void SelectAll() override {}
  void ViewSource() override {}
  void LoadRequest(CefRefPtr<CefRequest> request) override;
  void LoadURL(const CefString& url) override;
  void LoadString(const CefString& string_val, const CefString& url) override;
  void ExecuteJavaScript(const CefString& code,
                         const CefString& script_url,
                         int start_line) override;
  bool IsMain() override { return is_main_; }
  bool IsFocused() override { return is_main_; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override;
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override { return url_; }
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefV8Context> GetV8Context() override;
  // Documents live in the renderer process.
  void VisitDOM(CefRefPtr<CefDOMVisitor> /*visitor*/) override {}

 private:
  // Not owning: the browser owns its frames and detaches them before it
  // goes away.
  BrowserImpl* browser_;
  int64 identifier_;
  bool is_main_;
  std::string url_;

  IMPLEMENT_REFCOUNTING(BrowserFrame);
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_BROWSER_BROWSER_FRAME_H_
