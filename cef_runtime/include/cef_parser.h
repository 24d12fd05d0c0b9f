// URL parsing and building (on libcurl's URL API) and MIME types of file
// extensions (from the system's mime.types, with a built-in table behind it).
#ifndef CEF_INCLUDE_CEF_PARSER_H_
#define CEF_INCLUDE_CEF_PARSER_H_

#include <vector>

#include "include/cef_base.h"
#include "include/internal/cef_types_wrappers.h"

// Splits |url| into |parts| (replacing what they held). Returns false, leaving
// |parts| empty, when |url| is not a valid absolute URL.
bool CefParseURL(const CefString& url, CefURLParts& parts);

// Builds |url| from |parts|: from |parts.spec| when it is set, otherwise from
// the scheme, host and the other members. Returns false when no valid URL
// results.
bool CefCreateURL(const CefURLParts& parts, CefString& url);

// MIME type of a file extension such as "html" or ".PNG" (case-insensitive);
// empty when unknown.
CefString CefGetMimeType(const CefString& extension);

// Appends the extensions known for |mime_type| to |extensions|.
void CefGetExtensionsForMimeType(const CefString& mime_type,
                                 std::vector<CefString>& extensions);

#endif  // CEF_INCLUDE_CEF_PARSER_H_
