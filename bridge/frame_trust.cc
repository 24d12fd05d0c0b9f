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

// A URL as the URL parser normalises it, the way a browser does: scheme and
// host lower-cased, a default port dropped, the path with its dot segments
// (percent-encoded ones too) resolved.
struct NormalisedUrl {
  std::string origin;  // As OriginOf gives it.
  std::string path;    // Starts with "/" for hierarchical URLs.
};

bool Normalise(const std::string& url, NormalisedUrl* out) {
  CefURLParts parts;
  if (url.empty() || !CefParseURL(url, parts))
    return false;
  const std::string scheme = ToLower(PartText(parts.scheme));
  if (scheme.empty())
    return false;
  if (scheme == "file") {
    out->origin = "file://";
  } else {
    out->origin = scheme + "://" + ToLower(PartText(parts.host));
    const std::string port = PartText(parts.port);
    if (!port.empty())
      out->origin += ":" + port;
  }
  out->path = PartText(parts.path);
  return true;
}

}  // namespace

std::string OriginOf(const std::string& url) {
  NormalisedUrl normalised;
  return Normalise(url, &normalised) ? normalised.origin : std::string();
}

bool IsTrustedUrl(const std::string& frame_url,
                  const std::string& main_url,
                  const std::vector<std::string>& prefixes) {
  NormalisedUrl frame;
  if (!Normalise(frame_url, &frame))
    return false;
  if (frame.origin == OriginOf(main_url))
    return true;
  for (const std::string& text : prefixes) {
    NormalisedUrl prefix;
    if (!Normalise(text, &prefix))
      continue;
    // The origin must be the prefix's own ("https://a.example" must not
    // admit "https://a.example.other.net"); the path then narrows it.
    if (prefix.origin == frame.origin &&
        frame.path.compare(0, prefix.path.size(), prefix.path) == 0) {
      return true;
    }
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
