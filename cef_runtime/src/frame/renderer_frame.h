// CefFrame of the renderer: a frame of a RendererBrowser with its place in
// the frame tree, its URL and its V8 context. Script execution and
// navigation go through the RendererHost that owns the browser.
#ifndef CEF_RUNTIME_SRC_FRAME_RENDERER_FRAME_H_
#define CEF_RUNTIME_SRC_FRAME_RENDERER_FRAME_H_

#include <string>

#include "include/cef_frame.h"
#include "v8/context_state.h"

namespace cef_runtime {

class RendererBrowser;

class RendererFrame : public CefFrame {
 public:
  RendererFrame(RendererBrowser* browser,
                RendererFrame* parent,
                int64 identifier,
                const std::string& name,
                const std::string& url);

  // Cuts the frame off its browser (the frame turns invalid).
  void Detach();

  ContextState* context_state() const { return context_; }
  void set_context_state(ContextState* state) { context_ = state; }
  void set_url(const std::string& url) { url_ = url; }
  const std::string& url() const { return url_; }
  RendererFrame* parent_frame() const { return parent_; }
  // Place of the frame's element among the frame elements of its parent's
  // document (document order); -1 for the main frame.
  int frame_index() const { return frame_index_; }
  void set_frame_index(int index) { frame_index_ = index; }
  RendererBrowser* browser() const { return browser_; }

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
  bool IsMain() override;
  bool IsFocused() override;
  CefString GetName() override;
  int64 GetIdentifier() override;
  CefRefPtr<CefFrame> GetParent() override;
  CefString GetURL() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefV8Context> GetV8Context() override;
  void VisitDOM(CefRefPtr<CefDOMVisitor> visitor) override;

 private:
  RendererBrowser* browser_;
  RendererFrame* parent_;
  int64 identifier_;
  std::string name_;
  std::string url_;
  ContextState* context_ = nullptr;
  int frame_index_ = -1;

  IMPLEMENT_REFCOUNTING(RendererFrame);
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_FRAME_RENDERER_FRAME_H_
