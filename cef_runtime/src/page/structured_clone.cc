/*
 * Turns a script value into bytes and back with V8's serializer. The header that SerializeForClone
 * writes first names the format version, so DeserializeClone must read it before the value.
 */
#include "page/structured_clone.h"

#include <cstdlib>

namespace cef_runtime {

bool SerializeForClone(v8::Isolate* isolate,
                       v8::Local<v8::Context> context,
                       v8::Local<v8::Value> value,
                       std::vector<uint8_t>* out,
                       std::string* error) {
  // V8's refusals (functions, windows, symbols...) arrive as an exception.
  v8::TryCatch try_catch(isolate);
  v8::ValueSerializer serializer(isolate);
  serializer.WriteHeader();
  if (!serializer.WriteValue(context, value).FromMaybe(false)) {
    error->clear();
    if (try_catch.HasCaught()) {
      v8::String::Utf8Value text(isolate, try_catch.Exception());
      *error = *text ? *text : "";
    }
    if (error->empty())
      *error = "the value could not be cloned";
    return false;
  }
  // Release hands over a buffer that V8 allocates with realloc when no delegate is set, so it is
  // copied and then released with free.
  std::pair<uint8_t*, size_t> buffer = serializer.Release();
  out->assign(buffer.first, buffer.first + buffer.second);
  free(buffer.first);
  return true;
}

// No TryCatch here: an exception raised by malformed data is left pending for the caller, together
// with the empty result.
v8::MaybeLocal<v8::Value> DeserializeClone(v8::Isolate* isolate,
                                           v8::Local<v8::Context> context,
                                           const std::vector<uint8_t>& data) {
  v8::ValueDeserializer deserializer(isolate, data.data(), data.size());
  if (!deserializer.ReadHeader(context).FromMaybe(false))
    return {};
  return deserializer.ReadValue(context);
}

}  // namespace cef_runtime
