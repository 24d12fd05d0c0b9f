// Reading the parameters of an "rt.input" message (the kInputKey* members
// the browser sends with each input event): a member of the wrong type or a
// missing one reads as the fallback, since the message comes from another
// process.
#ifndef CEF_RUNTIME_SRC_INTERACTION_INPUT_PARAMS_H_
#define CEF_RUNTIME_SRC_INTERACTION_INPUT_PARAMS_H_

#include <string>

#include "include/cef_values.h"

namespace cef_runtime {

inline int InputInt(CefRefPtr<CefDictionaryValue> params,
                    const char* key,
                    int otherwise = 0) {
  return params && params->GetType(key) == VTYPE_INT ? params->GetInt(key)
                                                     : otherwise;
}

inline bool InputBool(CefRefPtr<CefDictionaryValue> params, const char* key) {
  return params && params->GetType(key) == VTYPE_BOOL && params->GetBool(key);
}

inline std::string InputString(CefRefPtr<CefDictionaryValue> params,
                               const char* key) {
  return params && params->GetType(key) == VTYPE_STRING
             ? params->GetString(key).ToString()
             : std::string();
}

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_INTERACTION_INPUT_PARAMS_H_
