// CefParseURL and CefCreateURL on libcurl's URL API. Hierarchical URLs
// ("scheme://...") go through libcurl, which also normalises them; opaque URLs
// of other schemes ("about:blank", "data:...", "mailto:...") are split here.
// In the special schemes backslashes and percent-encoded dot segments are
// read as a browser reads them before libcurl resolves the dot segments.
// Scheme and host are lower-cased and a scheme's default port is dropped, as
// a browser's canonical form has them.
#include <curl/curl.h>

#include <cctype>
#include <memory>
#include <string>

#include "include/cef_parser.h"

namespace {

struct CurlUrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

struct CurlStringDeleter {
  void operator()(char* text) const { curl_free(text); }
};

// The part as text; empty when libcurl has none.
std::string GetPart(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* raw = nullptr;
  if (curl_url_get(url, part, &raw, flags) != CURLUE_OK || !raw)
    return std::string();
  std::unique_ptr<char, CurlStringDeleter> owned(raw);
  return std::string(raw);
}

std::string ToLowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Drops leading and trailing spaces and control characters and the tabs and
// line breaks inside; false when another control character remains.
bool CleanInput(const std::string& in, std::string* out) {
  size_t begin = 0;
  size_t end = in.size();
  while (begin < end && static_cast<unsigned char>(in[begin]) <= 0x20)
    ++begin;
  while (end > begin && static_cast<unsigned char>(in[end - 1]) <= 0x20)
    --end;
  out->clear();
  for (size_t i = begin; i < end; ++i) {
    unsigned char c = static_cast<unsigned char>(in[i]);
    if (c == '\t' || c == '\n' || c == '\r')
      continue;
    if (c < 0x20 || c == 0x7F)
      return false;
    out->push_back(static_cast<char>(c));
  }
  return !out->empty();
}

// Length of a valid scheme at the start of |url| followed by ':', else 0.
size_t SchemeLength(const std::string& url) {
  if (url.empty() || !std::isalpha(static_cast<unsigned char>(url[0])))
    return 0;
  for (size_t i = 1; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    if (c == ':')
      return i;
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
      return 0;
  }
  return 0;
}

bool IsSpecialScheme(const std::string& scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" ||
         scheme == "wss" || scheme == "ftp" || scheme == "file";
}

// The path segment |segment| as a dot segment: "." or ".." also when its
// dots are percent-encoded ("%2e", ".%2E", ...); otherwise unchanged.
std::string DecodeDotSegment(const std::string& segment) {
  const std::string lowered = ToLowerAscii(segment);
  if (lowered == "%2e")
    return ".";
  if (lowered == "%2e%2e" || lowered == ".%2e" || lowered == "%2e.")
    return "..";
  return segment;
}

// Prepares a URL of a special scheme (http, https, file, ...) for libcurl as
// a browser's URL parser reads it: before the query and fragment a backslash
// is a slash, and percent-encoded dot segments are dot segments, which
// libcurl then resolves with the plain ones.
std::string PrepareSpecialUrl(const std::string& url, size_t scheme_length) {
  size_t end = url.find_first_of("?#", scheme_length);
  if (end == std::string::npos)
    end = url.size();
  std::string head = url.substr(0, end);
  for (size_t i = scheme_length; i < head.size(); ++i) {
    if (head[i] == '\\')
      head[i] = '/';
  }
  size_t path_start = std::string::npos;
  if (head.compare(scheme_length, 3, "://") == 0)
    path_start = head.find('/', scheme_length + 3);
  if (path_start == std::string::npos)
    return head + url.substr(end);
  std::string path;
  size_t begin = path_start;
  while (begin < head.size()) {
    size_t slash = head.find('/', begin + 1);
    if (slash == std::string::npos)
      slash = head.size();
    path += "/" + DecodeDotSegment(head.substr(begin + 1, slash - begin - 1));
    begin = slash;
  }
  return head.substr(0, path_start) + path + url.substr(end);
}

void Set(const std::string& text, cef_string_t* member) {
  CefString(text).CopyTo(member);
}

struct Parts {
  std::string spec, scheme, username, password, host, port, origin, path, query;
};

bool ParseOpaque(const std::string& url, size_t scheme_length, Parts* out) {
  out->scheme = ToLowerAscii(url.substr(0, scheme_length));
  if (IsSpecialScheme(out->scheme))
    return false;
  std::string rest = url.substr(scheme_length + 1);
  std::string before_fragment = rest.substr(0, rest.find('#'));
  size_t question = before_fragment.find('?');
  out->path = before_fragment.substr(0, question);
  if (question != std::string::npos)
    out->query = before_fragment.substr(question + 1);
  out->spec = out->scheme + ":" + rest;
  return true;
}

bool ParseHierarchical(const std::string& url, Parts* out) {
  CurlUrl handle(curl_url());
  if (!handle)
    return false;
  if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(),
                   CURLU_NON_SUPPORT_SCHEME | CURLU_URLENCODE) != CURLUE_OK) {
    return false;
  }
  out->scheme = ToLowerAscii(GetPart(handle.get(), CURLUPART_SCHEME));
  out->host = ToLowerAscii(GetPart(handle.get(), CURLUPART_HOST));
  if (out->host.empty() && out->scheme != "file")
    return false;
  out->username = GetPart(handle.get(), CURLUPART_USER);
  out->password = GetPart(handle.get(), CURLUPART_PASSWORD);
  out->port = GetPart(handle.get(), CURLUPART_PORT, CURLU_NO_DEFAULT_PORT);
  out->path = GetPart(handle.get(), CURLUPART_PATH);
  out->query = GetPart(handle.get(), CURLUPART_QUERY);
  if (out->path.empty())
    out->path = "/";

  // Put the canonical pieces back so that the spec shows them.
  curl_url_set(handle.get(), CURLUPART_SCHEME, out->scheme.c_str(),
               CURLU_NON_SUPPORT_SCHEME);
  if (!out->host.empty())
    curl_url_set(handle.get(), CURLUPART_HOST, out->host.c_str(), 0);
  curl_url_set(handle.get(), CURLUPART_PORT,
               out->port.empty() ? nullptr : out->port.c_str(), 0);
  out->spec = GetPart(handle.get(), CURLUPART_URL);
  if (out->spec.empty())
    return false;

  out->origin = out->scheme + "://" + out->host;
  if (!out->port.empty())
    out->origin += ":" + out->port;
  out->origin += "/";
  return true;
}

bool ParseToParts(const CefString& url, Parts* out) {
  std::string clean;
  if (!CleanInput(url.ToString(), &clean))
    return false;
  size_t scheme_length = SchemeLength(clean);
  if (scheme_length == 0)
    return false;
  bool hierarchical =
      clean.compare(scheme_length, 3, "://") == 0 ||
      IsSpecialScheme(ToLowerAscii(clean.substr(0, scheme_length)));
  if (!hierarchical)
    return ParseOpaque(clean, scheme_length, out);
  if (IsSpecialScheme(ToLowerAscii(clean.substr(0, scheme_length))))
    clean = PrepareSpecialUrl(clean, scheme_length);
  return ParseHierarchical(clean, out);
}

}  // namespace

bool CefParseURL(const CefString& url, CefURLParts& parts) {
  parts.Clear();
  Parts p;
  if (!ParseToParts(url, &p))
    return false;
  Set(p.spec, &parts.spec);
  Set(p.scheme, &parts.scheme);
  Set(p.username, &parts.username);
  Set(p.password, &parts.password);
  Set(p.host, &parts.host);
  Set(p.port, &parts.port);
  Set(p.origin, &parts.origin);
  Set(p.path, &parts.path);
  Set(p.query, &parts.query);
  return true;
}

bool CefCreateURL(const CefURLParts& parts, CefString& url) {
  Parts p;
  std::string spec = CefString(&parts.spec).ToString();
  if (!spec.empty()) {
    if (!ParseToParts(spec, &p))
      return false;
    url = p.spec;
    return true;
  }

  std::string scheme = CefString(&parts.scheme).ToString();
  std::string host = CefString(&parts.host).ToString();
  if (scheme.empty() || (host.empty() && scheme != "file"))
    return false;
  CurlUrl handle(curl_url());
  if (!handle)
    return false;
  struct Piece {
    CURLUPart part;
    std::string text;
  };
  const Piece pieces[] = {
      {CURLUPART_SCHEME, scheme},
      {CURLUPART_USER, CefString(&parts.username).ToString()},
      {CURLUPART_PASSWORD, CefString(&parts.password).ToString()},
      {CURLUPART_HOST, host},
      {CURLUPART_PORT, CefString(&parts.port).ToString()},
      {CURLUPART_PATH, CefString(&parts.path).ToString()},
      {CURLUPART_QUERY, CefString(&parts.query).ToString()},
  };
  for (const Piece& piece : pieces) {
    if (piece.text.empty())
      continue;
    if (curl_url_set(handle.get(), piece.part, piece.text.c_str(),
                     CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
      return false;
    }
  }
  std::string built = GetPart(handle.get(), CURLUPART_URL);
  if (built.empty() || !ParseToParts(built, &p))
    return false;
  url = p.spec;
  return true;
}
