// The UTF-16 character and string types of the API (base::char16 and
// base::string16), as CefString holds its text.
#ifndef CEF_INCLUDE_BASE_CEF_STRING16_H_
#define CEF_INCLUDE_BASE_CEF_STRING16_H_

#include <string>

namespace base {

typedef char16_t char16;
typedef std::u16string string16;

}  // namespace base

#endif  // CEF_INCLUDE_BASE_CEF_STRING16_H_
