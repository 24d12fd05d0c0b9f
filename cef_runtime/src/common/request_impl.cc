// CefRequest: a plain record of a request's URL, method and headers.
#include "include/cef_request.h"

namespace cef_runtime {
namespace {

// Holds the fields of one request and hands back copies of what the setters stored, with no
// parsing, checking or locking. The referrer is always empty and the identifier always 0, as
// neither has storage behind it.
class RequestImpl : public CefRequest {
 public:
  bool IsReadOnly() override { return false; }
  CefString GetURL() override { return url_; }
  void SetURL(const CefString& url) override { url_ = url; }
  CefString GetMethod() override { return method_; }
  void SetMethod(const CefString& method) override { method_ = method; }
  CefString GetReferrerURL() override { return CefString(); }
  // Replaces the caller's map instead of merging into it; SetHeaderMap likewise drops the headers
  // stored before.
  void GetHeaderMap(HeaderMap& headerMap) override { headerMap = headers_; }
  void SetHeaderMap(const HeaderMap& headerMap) override {
    headers_ = headerMap;
  }
  CefString GetFirstPartyForCookies() override { return first_party_; }
  void SetFirstPartyForCookies(const CefString& url) override {
    first_party_ = url;
  }
  uint64 GetIdentifier() override { return 0; }

 private:
  CefString url_;
  // Applies until SetMethod is called.
  CefString method_ = CefString("GET");
  CefString first_party_;
  HeaderMap headers_;
  IMPLEMENT_REFCOUNTING(RequestImpl);
};

}  // namespace
}  // namespace cef_runtime

// static
CefRefPtr<CefRequest> CefRequest::Create() {
  return new cef_runtime::RequestImpl();
}
