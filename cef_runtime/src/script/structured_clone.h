// Copies a script value from one frame's context into another, as
// postMessage hands its data over: V8's own serializer writes the value in
// the sender's context and reads it back in the receiver's, so the receiver
// gets objects of its own realm and never a reference into the sender.
// What V8 cannot clone (functions, windows, symbols, proxies) and DOM
// nodes fail with a DataCloneError; class instances arrive as plain
// objects.
#ifndef CEF_RUNTIME_SRC_SCRIPT_STRUCTURED_CLONE_H_
#define CEF_RUNTIME_SRC_SCRIPT_STRUCTURED_CLONE_H_

#include <v8.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cef_runtime {

// Writes `value` of `context` (entered) into `out`; false with `error` set
// (and no exception left pending) when it cannot be cloned.
bool SerializeForClone(v8::Isolate* isolate,
                       v8::Local<v8::Context> context,
                       v8::Local<v8::Value> value,
                       std::vector<uint8_t>* out,
                       std::string* error);

// Reads what SerializeForClone wrote as a value of `context` (entered);
// empty when the data does not read back.
v8::MaybeLocal<v8::Value> DeserializeClone(v8::Isolate* isolate,
                                           v8::Local<v8::Context> context,
                                           const std::vector<uint8_t>& data);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_SCRIPT_STRUCTURED_CLONE_H_
