/*
 * Sorts text into URL kinds and takes file URLs apart with libcurl's URL parser. Each function
 * parses into its own short-lived handle, so nothing is shared between calls, and unparsable input
 * gives a result value rather than an exception.
 */
#include "ui/url_text.h"

#include <curl/curl.h>

#include <memory>

namespace client {

namespace {

struct UrlDeleter {
  void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

struct CurlStringDeleter {
  void operator()(char* s) const { curl_free(s); }
};

bool Parses(CURLU* handle, const std::string& text, unsigned int flags) {
  return curl_url_set(handle, CURLUPART_URL, text.c_str(), flags) == CURLUE_OK;
}

// Copies one URL part into a std::string. libcurl allocates the raw text, so the owner frees it
// with curl_free once the copy is made.
std::optional<std::string> GetPart(CURLU* handle,
                                   CURLUPart part,
                                   unsigned int flags) {
  char* raw = nullptr;
  if (curl_url_get(handle, part, &raw, flags) != CURLUE_OK || !raw)
    return std::nullopt;
  std::unique_ptr<char, CurlStringDeleter> owned(raw);
  return std::string(raw);
}

}  // namespace

URLTextKind ClassifyURLText(const std::string& text) {
  UrlHandle handle(curl_url());
  if (!handle || text.empty())
    return URLTextKind::kInvalid;
  if (Parses(handle.get(), text, CURLU_NON_SUPPORT_SCHEME))
    return URLTextKind::kWithScheme;
  if (Parses(handle.get(), text,
             CURLU_NON_SUPPORT_SCHEME | CURLU_DEFAULT_SCHEME)) {
    return URLTextKind::kWithoutScheme;
  }
  return URLTextKind::kInvalid;
}

std::string URLToLoadForTypedText(const std::string& text) {
  if (ClassifyURLText(text) == URLTextKind::kWithoutScheme)
    return "http://" + text;
  return text;
}

std::optional<std::string> FileURLPath(const std::string& url) {
  UrlHandle handle(curl_url());
  if (!handle || !Parses(handle.get(), url, CURLU_NON_SUPPORT_SCHEME))
    return std::nullopt;
  std::optional<std::string> scheme =
      GetPart(handle.get(), CURLUPART_SCHEME, 0);
  if (!scheme || *scheme != "file")
    return std::nullopt;
  return GetPart(handle.get(), CURLUPART_PATH, CURLU_URLDECODE);
}

}  // namespace client
