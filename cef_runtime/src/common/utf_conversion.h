// UTF-8 <-> UTF-16 conversion shared by CefString and the channel codec,
// which converts straight between a value's stored text and wire bytes.
#ifndef CEF_RUNTIME_SRC_COMMON_UTF_CONVERSION_H_
#define CEF_RUNTIME_SRC_COMMON_UTF_CONVERSION_H_

#include <cstddef>
#include <string>

namespace cef_runtime {

// Replaces |out| with |utf8| as UTF-16. Each ill-formed sequence becomes
// U+FFFD; the result is false when that happened.
bool Utf8ToUtf16(const char* utf8, size_t size, std::u16string* out);

// Appends |utf16| to |out| as UTF-8; an unpaired surrogate becomes U+FFFD.
void AppendUtf16AsUtf8(const char16_t* utf16, size_t size, std::string* out);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_COMMON_UTF_CONVERSION_H_
