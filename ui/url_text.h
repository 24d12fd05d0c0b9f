// What text typed into an address field or handed over as a drop
// destination says as a URL: whether it parses with or without a scheme,
// and the file-system path of a file URL.

#ifndef QOR_UI_URL_TEXT_H_
#define QOR_UI_URL_TEXT_H_

#include <optional>
#include <string>

namespace client {

enum class URLTextKind {
  kInvalid,        // does not parse as a URL (spaces, bad characters, ...)
  kWithScheme,     // "https://host/path", "file:///tmp/x"
  kWithoutScheme,  // "host/path", "localhost:8080"
};

URLTextKind ClassifyURLText(const std::string& text);

// The address to load for |text| typed by the user: text that parses as a
// URL without a scheme gets "http://" in front; anything else is unchanged.
std::string URLToLoadForTypedText(const std::string& text);

// The decoded path of a "file:" URL; nullopt for any other text.
std::optional<std::string> FileURLPath(const std::string& url);

}  // namespace client

#endif  // QOR_UI_URL_TEXT_H_
