// Runtime-internal helpers of the value containers (include/cef_values.h).
#ifndef CEF_RUNTIME_SRC_COMMON_VALUES_IMPL_H_
#define CEF_RUNTIME_SRC_COMMON_VALUES_IMPL_H_

#include "include/cef_values.h"

namespace cef_runtime {

// A read-only reference to the data of |list| (null when |list| is null).
CefRefPtr<CefListValue> MakeReadOnly(CefRefPtr<CefListValue> list);
CefRefPtr<CefDictionaryValue> MakeReadOnly(
    CefRefPtr<CefDictionaryValue> dictionary);

// A read-only handle that takes over the tree of |list|, which must be a
// writable list that owns its tree (null otherwise). |list| keeps referring to
// the data but no longer ends its life.
CefRefPtr<CefListValue> TakeAsReadOnly(CefRefPtr<CefListValue> list);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_COMMON_VALUES_IMPL_H_
