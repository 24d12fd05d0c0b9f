// Runtime-internal helpers of the value containers (include/cef_values.h).
#ifndef CEF_RUNTIME_SRC_COMMON_VALUES_IMPL_H_
#define CEF_RUNTIME_SRC_COMMON_VALUES_IMPL_H_

#include "include/cef_values.h"

namespace cef_runtime {

// A read-only reference to the data of |list| (null when |list| is null).
CefRefPtr<CefListValue> MakeReadOnly(CefRefPtr<CefListValue> list);
CefRefPtr<CefDictionaryValue> MakeReadOnly(
    CefRefPtr<CefDictionaryValue> dictionary);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_COMMON_VALUES_IMPL_H_
