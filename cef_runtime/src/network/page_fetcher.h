// Fetches documents and scripts for the renderer: file: URLs from disk,
// http: and https: with libcurl, about:blank as an empty page; and resolves
// relative references with libcurl's URL API.
#ifndef CEF_RUNTIME_SRC_NETWORK_PAGE_FETCHER_H_
#define CEF_RUNTIME_SRC_NETWORK_PAGE_FETCHER_H_

#include <string>

namespace cef_runtime {

struct FetchResult {
  bool ok = false;
  // HTTP status (200 for a good file: or about: load); a negative
  // cef_errorcode_t on failure.
  int status = 0;
  std::string body;
  std::string final_url;  // after redirects
  std::string error;      // for the log when !ok
};

FetchResult FetchUrl(const std::string& url);

// `reference` resolved against `base` (RFC 3986: an empty reference is the
// base without its fragment, "#f" the base with fragment f); empty when
// either does not parse.
std::string ResolveUrl(const std::string& base, const std::string& reference);
// Lower-case scheme of `url` ("" when it does not parse).
std::string UrlScheme(const std::string& url);
// "scheme://host[:port]" of `url`; "file://" for file URLs.
std::string UrlOrigin(const std::string& url);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_NETWORK_PAGE_FETCHER_H_
