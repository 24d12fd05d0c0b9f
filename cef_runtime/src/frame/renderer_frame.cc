/*
 * Answers for a frame's name, URL and place in the tree from its own fields, and passes
 * navigation, script and DOM visits through the browser to its host. The browser, parent and
 * context state are plain pointers that hold no reference. Detach therefore has to run before the
 * browser goes away; afterwards those requests are silently dropped.
 */
#include "frame/renderer_frame.h"

#include "frame/renderer_browser.h"
#include "frame/renderer_host.h"
#include "v8/v8_context_impl.h"

namespace cef_runtime {

RendererFrame::RendererFrame(RendererBrowser* browser,
                             RendererFrame* parent,
                             int64 identifier,
                             const std::string& name,
                             const std::string& url)
    : browser_(browser),
      parent_(parent),
      identifier_(identifier),
      name_(name),
      url_(url) {}

// Name, URL and identifier stay readable after this. The parent is not kept alive by its children,
// so sub-frames have to go before it, the order RendererHost::RemoveFrames follows.
void RendererFrame::Detach() {
  browser_ = nullptr;
  parent_ = nullptr;
}

bool RendererFrame::IsValid() {
  return browser_ != nullptr;
}

void RendererFrame::LoadRequest(CefRefPtr<CefRequest> request) {
  if (request)
    LoadURL(request->GetURL());
}

void RendererFrame::LoadURL(const CefString& url) {
  if (browser_ && browser_->host())
    browser_->host()->delegate()->LoadUrl(this, url.ToString());
}

void RendererFrame::LoadString(const CefString& /*string_val*/,
                               const CefString& url) {
  // Documents come only from URLs in this runtime; load the URL instead.
  LoadURL(url);
}

void RendererFrame::ExecuteJavaScript(const CefString& code,
                                      const CefString& script_url,
                                      int start_line) {
  if (browser_ && browser_->host())
    browser_->host()->ExecuteJavaScript(this, code, script_url, start_line);
}

void RendererFrame::VisitDOM(CefRefPtr<CefDOMVisitor> visitor) {
  if (browser_ && browser_->host() && visitor)
    browser_->host()->VisitDOM(this, visitor);
}

bool RendererFrame::IsMain() {
  // Detach clears parent_ as well, so without the browser test a detached sub-frame would pass for
  // a main frame.
  return browser_ && parent_ == nullptr;
}

bool RendererFrame::IsFocused() {
  return browser_ && browser_->focused_frame() == this;
}

CefString RendererFrame::GetName() {
  return name_;
}

int64 RendererFrame::GetIdentifier() {
  return identifier_;
}

CefRefPtr<CefFrame> RendererFrame::GetParent() {
  return parent_;
}

CefString RendererFrame::GetURL() {
  return url_;
}

CefRefPtr<CefBrowser> RendererFrame::GetBrowser() {
  return browser_;
}

CefRefPtr<CefV8Context> RendererFrame::GetV8Context() {
  if (!context_ || !context_->valid())
    return nullptr;
  // Each call makes a new wrapper around the same state, so compare contexts by what they wrap,
  // not by pointer.
  return new V8ContextImpl(context_);
}

}  // namespace cef_runtime
