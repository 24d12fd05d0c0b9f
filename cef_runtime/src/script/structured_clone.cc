#include "script/structured_clone.h"

#include <cstdlib>

namespace cef_runtime {

namespace {

// Nesting below which DOM nodes are looked for; deeper data is left to V8.
constexpr int kNodeSearchDepth = 64;

// Whether `value` is or holds (in arrays and plain objects) a node of the
// DOM library, whose nodes are script objects that V8 would copy with the
// whole document they hang in; browsers refuse to clone nodes.
bool HoldsNode(v8::Isolate* isolate,
               v8::Local<v8::Context> context,
               v8::Local<v8::Value> value,
               int depth,
               v8::Local<v8::Set> seen,
               v8::Local<v8::Value> plain_prototype) {
  if (!value->IsObject() || value->IsFunction() || depth > kNodeSearchDepth)
    return false;
  v8::Local<v8::Object> object = value.As<v8::Object>();
  if (seen->Has(context, object).FromMaybe(true) ||
      seen->Add(context, object).IsEmpty()) {
    return false;
  }
  if (object
          ->HasOwnProperty(context,
                           v8::String::NewFromUtf8Literal(isolate, "nodeType"))
          .FromMaybe(false) &&
      object
          ->HasOwnProperty(
              context, v8::String::NewFromUtf8Literal(isolate, "ownerDocument"))
          .FromMaybe(false)) {
    return true;
  }
  // Maps, dates, class instances and the like are not looked into.
  if (!object->IsArray() &&
      !object->GetPrototype()->StrictEquals(plain_prototype)) {
    return false;
  }
  v8::Local<v8::Array> names;
  if (!object->GetOwnPropertyNames(context).ToLocal(&names))
    return false;
  for (uint32_t i = 0; i < names->Length(); ++i) {
    v8::Local<v8::Value> name;
    v8::Local<v8::Value> member;
    if (names->Get(context, i).ToLocal(&name) &&
        object->Get(context, name).ToLocal(&member) &&
        HoldsNode(isolate, context, member, depth + 1, seen, plain_prototype)) {
      return true;
    }
  }
  return false;
}

}  // namespace

bool SerializeForClone(v8::Isolate* isolate,
                       v8::Local<v8::Context> context,
                       v8::Local<v8::Value> value,
                       std::vector<uint8_t>* out,
                       std::string* error) {
  // V8's refusals (functions, windows, symbols...) arrive as an exception.
  v8::TryCatch try_catch(isolate);
  if (HoldsNode(isolate, context, value, 0, v8::Set::New(isolate),
                v8::Object::New(isolate)->GetPrototype())) {
    *error = "a DOM node could not be cloned";
    return false;
  }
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
  std::pair<uint8_t*, size_t> buffer = serializer.Release();
  out->assign(buffer.first, buffer.first + buffer.second);
  free(buffer.first);
  return true;
}

v8::MaybeLocal<v8::Value> DeserializeClone(v8::Isolate* isolate,
                                           v8::Local<v8::Context> context,
                                           const std::vector<uint8_t>& data) {
  v8::ValueDeserializer deserializer(isolate, data.data(), data.size());
  if (!deserializer.ReadHeader(context).FromMaybe(false))
    return {};
  return deserializer.ReadValue(context);
}

}  // namespace cef_runtime
