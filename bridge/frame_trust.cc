#include "bridge/frame_trust.h"

#include "common/string_util.h"
#include "config/qor_configuration.h"
#include "include/cef_browser.h"
#include "include/cef_parser.h"

namespace bridge {

namespace {

std::string PartText(const cef_string_t& part) {
  return CefString(&part).ToString();
}

std::string SchemeOf(const std::string& url) {
  CefURLParts parts;
  if (url.empty() || !CefParseURL(url, parts))
    return std::string();
  return ToLower(PartText(parts.scheme));
}

}  // namespace

std::string OriginOf(const std::string& url) {
  CefURLParts parts;
  if (url.empty() || !CefParseURL(url, parts))
    return std::string();
  const std::string scheme = ToLower(PartText(parts.scheme));
  if (scheme.empty())
    return std::string();
  if (scheme == "file")
    return "file://";
  std::string origin = scheme + "://" + ToLower(PartText(parts.host));
  const std::string port = PartText(parts.port);
  if (!port.empty())
    origin += ":" + port;
  return origin;
}

bool IsTrustedUrl(const std::string& frame_url,
                  const std::string& main_url,
                  const std::vector<std::string>& prefixes) {
  const std::string origin = OriginOf(frame_url);
  if (origin.empty())
    return false;
  if (origin == OriginOf(main_url))
    return true;
  for (const std::string& prefix : prefixes) {
    if (prefix.empty() || frame_url.compare(0, prefix.size(), prefix) != 0)
      continue;
    // "https://a.example" must not admit "https://a.example.other.net".
    if (OriginOf(prefix) == origin)
      return true;
  }
  return false;
}

bool IsTrustedFrame(CefRefPtr<CefFrame> frame) {
  if (!frame)
    return false;
  if (frame->IsMain())
    return true;
  CefRefPtr<CefBrowser> browser = frame->GetBrowser();
  CefRefPtr<CefFrame> main = browser ? browser->GetMainFrame() : nullptr;
  const std::string main_url = main ? main->GetURL().ToString() : std::string();
  return IsTrustedUrl(frame->GetURL().ToString(), main_url,
                      QORConfiguration::get()->GetConfiguredURLPrefixes());
}

bool MayNavigate(const std::string& from_url, const std::string& to_url) {
  const std::string to = SchemeOf(to_url);
  if (to == "http" || to == "https")
    return true;
  if (to != "file")
    return false;
  const std::string from = SchemeOf(from_url);
  return from.empty() || from == "file";
}

}  // namespace bridge
