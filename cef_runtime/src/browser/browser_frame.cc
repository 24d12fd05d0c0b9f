/*
 * Gives a frame its browser-side behaviour by turning loads and scripts into calls on the owning
 * BrowserImpl, which passes them to the renderer. After Detach(), or once the browser is closed,
 * IsValid() is false and loads and scripts are dropped.
 */
#include "browser/browser_frame.h"

#include "browser/browser_impl.h"
#include "include/base/cef_logging.h"
#include "include/cef_v8.h"

namespace cef_runtime {

BrowserFrame::BrowserFrame(BrowserImpl* browser, int64 identifier, bool is_main)
    : browser_(browser), identifier_(identifier), is_main_(is_main) {}

void BrowserFrame::Detach() {
  browser_ = nullptr;
}

bool BrowserFrame::IsValid() {
  // The null test must come first: a detached frame can outlive its browser in a client's hands.
  return browser_ != nullptr && !browser_->is_closed();
}

void BrowserFrame::LoadRequest(CefRefPtr<CefRequest> request) {
  if (request)
    LoadURL(request->GetURL());
}

void BrowserFrame::LoadURL(const CefString& url) {
  if (!IsValid())
    return;
  if (!is_main_) {
    LOG(WARNING) << "loading a URL into a sub-frame is not supported; "
                    "ignored "
                 << url.ToString();
    return;
  }
  browser_->LoadMainFrameURL(url.ToString());
}

void BrowserFrame::LoadString(const CefString& /*string_val*/,
                              const CefString& url) {
  LOG(WARNING) << "LoadString is not supported; ignored for " << url.ToString();
}

void BrowserFrame::ExecuteJavaScript(const CefString& code,
                                     const CefString& script_url,
                                     int start_line) {
  if (!IsValid())
    return;
  // The main frame is addressed by an empty id, so scripts can be sent before the renderer has
  // reported its number. A sub-frame numbered 7 is addressed as "7".
  browser_->ExecuteInFrame(
      is_main_ ? std::string() : std::to_string(identifier_), code, script_url,
      start_line);
}

int64 BrowserFrame::GetIdentifier() {
  return IsValid() ? identifier_ : -1;
}

CefRefPtr<CefFrame> BrowserFrame::GetParent() {
  // The renderer reports no frame tree; every sub-frame hangs off the main
  // frame as far as the browser side knows.
  if (is_main_ || !IsValid())
    return nullptr;
  return browser_->GetMainFrame();
}

CefRefPtr<CefV8Context> BrowserFrame::GetV8Context() {
  return nullptr;  // contexts live in the renderer
}

CefRefPtr<CefBrowser> BrowserFrame::GetBrowser() {
  // Null after Detach().
  return browser_;
}

}  // namespace cef_runtime
