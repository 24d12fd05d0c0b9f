/*
 * Loads a URL in one blocking call and takes URLs apart for the callers. FetchUrl picks the loader
 * by scheme: an empty page for about:, the disk for file:, libcurl for http and https, and an
 * error result for the rest. Failures come back in FetchResult, not as exceptions. The URL helpers
 * share ParseUrl and Part, which turn a parse failure or a missing component into a null handle or
 * an empty string.
 */
#include "network/page_fetcher.h"

#include <curl/curl.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "include/internal/cef_types.h"

namespace cef_runtime {

namespace {

// Documents and scripts larger than this are refused.
constexpr size_t kMaxBodySize = 32 * 1024 * 1024;
// Covers the whole transfer, redirects included.
constexpr long kTimeoutSeconds = 30;

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
typedef std::unique_ptr<CURLU, UrlDeleter> UrlHandle;

// Accepts schemes libcurl cannot transfer, so that the callers can still split such URLs and
// decide about the scheme themselves. Null means the text does not parse.
UrlHandle ParseUrl(const std::string& text) {
  UrlHandle url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, text.c_str(),
                           CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return nullptr;
  }
  return url;
}

// libcurl allocates the component, so it is copied and then released with curl_free. An absent
// component is reported as an error by libcurl and becomes "" here.
std::string Part(CURLU* url, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(url, part, &value, flags) != CURLUE_OK || !value)
    return std::string();
  std::string result(value);
  curl_free(value);
  return result;
}

// Called by curl for each piece received. The size is checked before appending, so the body never
// grows beyond the limit; a body of exactly that size still passes.
size_t AppendBody(char* data, size_t size, size_t count, void* user) {
  auto* body = static_cast<std::string*>(user);
  const size_t bytes = size * count;
  if (body->size() + bytes > kMaxBodySize)
    return 0;  // Makes curl fail the transfer.
  body->append(data, bytes);
  return bytes;
}

FetchResult FetchFile(const std::string& url) {
  FetchResult result;
  result.final_url = url;
  UrlHandle parsed = ParseUrl(url);
  const std::string path =
      parsed ? Part(parsed.get(), CURLUPART_PATH, CURLU_URLDECODE) : "";
  if (path.empty()) {
    result.status = ERR_INVALID_URL;
    result.error = "invalid file URL";
    return result;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    result.status = ERR_FILE_NOT_FOUND;
    result.error = "cannot open " + path;
    return result;
  }
  std::ostringstream content;
  // An empty file makes this insertion set a fail bit on `content`, but the string is still "" and
  // the load counts as good.
  content << file.rdbuf();
  result.body = content.str();
  if (result.body.size() > kMaxBodySize) {
    result.body.clear();
    result.status = ERR_FAILED;
    result.error = "file too large: " + path;
    return result;
  }
  result.ok = true;
  // Files report the HTTP success code so that callers can treat both kinds of load alike.
  result.status = 200;
  return result;
}

FetchResult FetchHttp(const std::string& url) {
  FetchResult result;
  result.final_url = url;
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.status = ERR_FAILED;
    result.error = "curl_easy_init failed";
    return result;
  }
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Only HTTP(S), also after redirects: a page must not pull local files in.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, kTimeoutSeconds);
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &AppendBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &result.body);
  const CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  char* effective = nullptr;
  // The string belongs to the curl handle, so it has to be copied before the cleanup below.
  if (curl_easy_getinfo(curl, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK &&
      effective) {
    result.final_url = effective;
  }
  curl_easy_cleanup(curl);
  // Covers refused connections, timeouts, too many redirects and bodies over the limit alike. A
  // partly received body is dropped.
  if (code != CURLE_OK) {
    result.body.clear();
    result.status = ERR_CONNECTION_FAILED;
    result.error = curl_easy_strerror(code);
    return result;
  }
  result.status = static_cast<int>(status);
  // An HTTP error such as 404 leaves `ok` false but keeps its positive status and the body the
  // server sent.
  result.ok = status >= 200 && status < 400;
  if (!result.ok)
    result.error = "HTTP status " + std::to_string(status);
  return result;
}

}  // namespace

FetchResult FetchUrl(const std::string& url) {
  const std::string scheme = UrlScheme(url);
  if (url == "about:blank" || scheme == "about") {
    FetchResult result;
    result.ok = true;
    result.status = 200;
    result.final_url = url;
    return result;
  }
  if (scheme == "file")
    return FetchFile(url);
  if (scheme == "http" || scheme == "https")
    return FetchHttp(url);
  FetchResult result;
  result.final_url = url;
  result.status = ERR_INVALID_URL;
  result.error = "unsupported URL: " + url;
  return result;
}

std::string ResolveUrl(const std::string& base, const std::string& reference) {
  UrlHandle url = ParseUrl(base);
  if (!url)
    return std::string();
  // An empty reference or a fragment alone keeps the base's path and query
  // (libcurl would drop the last segment and the query).
  if (reference.empty() || reference[0] == '#') {
    const std::string whole = Part(url.get(), CURLUPART_URL);
    if (whole.empty())
      return std::string();
    return whole.substr(0, whole.find('#')) + reference;
  }
  if (curl_url_set(url.get(), CURLUPART_URL, reference.c_str(),
                   CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    return std::string();
  }
  return Part(url.get(), CURLUPART_URL);
}

std::string UrlScheme(const std::string& url) {
  // Matched by hand because libcurl expects slashes after the scheme's colon and would not parse
  // "about:blank".
  if (url.rfind("about:", 0) == 0)
    return "about";
  UrlHandle parsed = ParseUrl(url);
  return parsed ? Part(parsed.get(), CURLUPART_SCHEME) : std::string();
}

std::string UrlOrigin(const std::string& url) {
  UrlHandle parsed = ParseUrl(url);
  if (!parsed)
    return std::string();
  const std::string scheme = Part(parsed.get(), CURLUPART_SCHEME);
  if (scheme == "file")
    return "file://";
  std::string origin = scheme + "://" + Part(parsed.get(), CURLUPART_HOST);
  const std::string port = Part(parsed.get(), CURLUPART_PORT);
  if (!port.empty())
    origin += ":" + port;
  return origin;
}

}  // namespace cef_runtime
