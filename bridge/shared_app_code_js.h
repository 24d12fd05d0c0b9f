// The JavaScript source of the native extension "v8/QOR_nativeClient",
// compiled into the program from bridge/js/shared_app_code.js.
#ifndef QOR_BRIDGE_SHARED_APP_CODE_JS_H_
#define QOR_BRIDGE_SHARED_APP_CODE_JS_H_

#include <cstdint>

// The script's UTF-8 bytes; the length below does not count the NUL that
// follows them.
extern const char shared_app_code_js[];
extern const uint32_t shared_app_code_js_len;

#endif  // QOR_BRIDGE_SHARED_APP_CODE_JS_H_
