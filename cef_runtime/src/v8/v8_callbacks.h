// The V8 callbacks that carry calls from script into native handlers:
// functions (CreateFunction and extension natives), accessor properties and
// interceptors. Each wraps its arguments, calls the handler, turns an
// `exception` text into a thrown Error and never lets a C++ exception out.
#ifndef CEF_RUNTIME_SRC_V8_V8_CALLBACKS_H_
#define CEF_RUNTIME_SRC_V8_V8_CALLBACKS_H_

#include <v8.h>

namespace cef_runtime {

// Data: v8::External holding a FunctionTarget*.
void FunctionCallback(const v8::FunctionCallbackInfo<v8::Value>& info);

// Data: v8::External holding the ObjectData* of the object.
void AccessorGetterCallback(v8::Local<v8::Name> property,
                            const v8::PropertyCallbackInfo<v8::Value>& info);
void AccessorSetterCallback(v8::Local<v8::Name> property,
                            v8::Local<v8::Value> value,
                            const v8::PropertyCallbackInfo<void>& info);

// Installs the interceptor callbacks on `object_template` (the holder's
// internal field 0 carries its ObjectData).
void InstallInterceptorHandlers(v8::Local<v8::ObjectTemplate> object_template);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_V8_V8_CALLBACKS_H_
