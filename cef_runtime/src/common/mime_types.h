// Runtime-internal control of the MIME type table behind CefGetMimeType.
#ifndef CEF_RUNTIME_SRC_COMMON_MIME_TYPES_H_
#define CEF_RUNTIME_SRC_COMMON_MIME_TYPES_H_

#include <string>

namespace cef_runtime {

// Reads the table from |path| instead of /etc/mime.types (for tests); the
// built-in table still answers what the file does not.
void SetMimeTypesFileForTesting(const std::string& path);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_COMMON_MIME_TYPES_H_
