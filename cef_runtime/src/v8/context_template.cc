#include "v8/context_template.h"

namespace cef_runtime {

namespace {

void GetGlobalItself(v8::Local<v8::String> /*name*/,
                     const v8::PropertyCallbackInfo<v8::Value>& info) {
  info.GetReturnValue().Set(info.This());
}

}  // namespace

void SetRuntimeV8Flags() {
  // A renderer runs one page at a time: keep the heap and the helper threads
  // small. The page snapshot is part of the executable itself (read-only
  // data, whose integrity is the executable's): a checksum over all of it at
  // every start reads every page of it and verifies nothing the loader has
  // not.
  static const char kFlags[] =
      "--single-threaded-gc --max-lazy --no-verify-snapshot-checksum";
  v8::V8::SetFlagsFromString(kFlags, sizeof(kFlags) - 1);
}

v8::Local<v8::ObjectTemplate> NewGlobalTemplate(v8::Isolate* isolate) {
  v8::Local<v8::ObjectTemplate> global = v8::ObjectTemplate::New(isolate);
  for (const char* name : {"window", "self"}) {
    global->SetAccessor(v8::String::NewFromUtf8(isolate, name).ToLocalChecked(),
                        GetGlobalItself, nullptr, v8::Local<v8::Value>(),
                        v8::DEFAULT, v8::ReadOnly);
  }
  return global;
}

const intptr_t* ContextTemplateReferences() {
  static const intptr_t kReferences[] = {
      reinterpret_cast<intptr_t>(&GetGlobalItself), 0};
  return kReferences;
}

}  // namespace cef_runtime
