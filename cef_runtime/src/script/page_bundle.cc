#include "script/page_bundle.h"

namespace cef_runtime {

const char kPageScriptUrl[] = "qor-runtime:page-bootstrap";

namespace {

// Runs the bundle's factory with Intl.NumberFormat standing in for a
// formatter made on first use: ICU objects hold native memory that a
// startup snapshot cannot keep. Returns [exports, putBack].
//
// When asked to (second argument true), it also takes out again every entry
// the factory put in a WeakMap or WeakSet, keeping key and value in a plain
// array, and putBack() restores them. A context in the page snapshot must
// hold no weak-collection entry: V8 deserializes a key that refers forward
// as zero until its object is read, and a marking step that visits the
// half-read table then takes that zero for an object and crashes.
const char kBundleRun[] = R"JS((function(factory, setWeakEntriesAside) {
  const NumberFormat = Intl.NumberFormat;
  Intl.NumberFormat = function(...options) {
    let formatter = null;
    const real = () => formatter || (formatter = new NumberFormat(...options));
    return {
      format: (value) => real().format(value),
      formatToParts: (value) => real().formatToParts(value),
      resolvedOptions: () => real().resolvedOptions()
    };
  };
  const {add: weakSetAdd, has: weakSetHas, delete: weakSetDelete} =
      WeakSet.prototype;
  const {set: weakMapSet, get: weakMapGet, has: weakMapHas,
         delete: weakMapDelete} = WeakMap.prototype;
  const filled = [];
  if (setWeakEntriesAside) {
    WeakSet.prototype.add = function(key) {
      const result = weakSetAdd.call(this, key);
      filled.push([this, key, false]);
      return result;
    };
    WeakMap.prototype.set = function(key, value) {
      const result = weakMapSet.call(this, key, value);
      filled.push([this, key, true]);
      return result;
    };
  }
  let exports;
  try {
    exports = factory();
  } finally {
    Intl.NumberFormat = NumberFormat;
    WeakSet.prototype.add = weakSetAdd;
    WeakMap.prototype.set = weakMapSet;
  }
  const setAside = [];
  for (const [collection, key, isMap] of filled) {
    if (isMap ? !weakMapHas.call(collection, key)
              : !weakSetHas.call(collection, key))
      continue;
    if (isMap) {
      setAside.push([collection, key, weakMapGet.call(collection, key), true]);
      weakMapDelete.call(collection, key);
    } else {
      setAside.push([collection, key, undefined, false]);
      weakSetDelete.call(collection, key);
    }
  }
  const putBack = () => {
    for (const [collection, key, value, isMap] of setAside) {
      if (isMap)
        weakMapSet.call(collection, key, value);
      else
        weakSetAdd.call(collection, key);
    }
    setAside.length = 0;
  };
  return [exports, putBack];
}))JS";

}  // namespace

std::string PageScriptExceptionText(v8::Isolate* isolate,
                                    v8::Local<v8::Context> context,
                                    const v8::TryCatch& try_catch) {
  if (!try_catch.HasCaught())
    return "the page script did not run";
  v8::String::Utf8Value text(isolate, try_catch.Exception());
  std::string message = *text ? *text : "an exception";
  v8::Local<v8::Message> where = try_catch.Message();
  if (!where.IsEmpty()) {
    message += " (line " +
               std::to_string(where->GetLineNumber(context).FromMaybe(0)) + ")";
  }
  return message;
}

v8::MaybeLocal<v8::UnboundScript> CompilePageBundle(v8::Isolate* isolate,
                                                    std::string* error) {
  v8::TryCatch try_catch(isolate);
  v8::ScriptOrigin origin(
      isolate,
      v8::String::NewFromUtf8(isolate, kPageScriptUrl).ToLocalChecked());
  v8::ScriptCompiler::Source source(
      v8::String::NewFromUtf8(isolate, kPageScriptSource,
                              v8::NewStringType::kNormal,
                              static_cast<int>(kPageScriptLength))
          .ToLocalChecked(),
      origin);
  v8::Local<v8::UnboundScript> script;
  if (!v8::ScriptCompiler::CompileUnboundScript(isolate, &source)
           .ToLocal(&script)) {
    *error = PageScriptExceptionText(isolate, isolate->GetCurrentContext(),
                                     try_catch);
    return {};
  }
  return script;
}

v8::MaybeLocal<v8::Object> EvaluatePageBundle(
    v8::Isolate* isolate,
    v8::Local<v8::Context> context,
    v8::Local<v8::UnboundScript> script,
    std::string* error,
    v8::Local<v8::Function>* put_back_weak_entries) {
  v8::TryCatch try_catch(isolate);
  v8::Local<v8::Value> factory;
  v8::Local<v8::Script> runner;
  v8::Local<v8::Value> run;
  v8::Local<v8::Value> result;
  v8::Local<v8::Value> exports;
  v8::Local<v8::Value> put_back;
  v8::Local<v8::Value> arguments[2];
  if (!script->BindToCurrentContext()->Run(context).ToLocal(&factory) ||
      !factory->IsFunction() ||
      !v8::Script::Compile(context,
                           v8::String::NewFromUtf8Literal(isolate, kBundleRun))
           .ToLocal(&runner) ||
      !runner->Run(context).ToLocal(&run) || !run->IsFunction()) {
    *error = PageScriptExceptionText(isolate, context, try_catch);
    return {};
  }
  arguments[0] = factory;
  arguments[1] = v8::Boolean::New(isolate, put_back_weak_entries != nullptr);
  if (!run.As<v8::Function>()
           ->Call(context, context->Global(), 2, arguments)
           .ToLocal(&result) ||
      !result->IsArray() ||
      !result.As<v8::Array>()->Get(context, 0).ToLocal(&exports) ||
      !exports->IsObject() ||
      !result.As<v8::Array>()->Get(context, 1).ToLocal(&put_back) ||
      !put_back->IsFunction()) {
    *error = PageScriptExceptionText(isolate, context, try_catch);
    return {};
  }
  if (put_back_weak_entries)
    *put_back_weak_entries = put_back.As<v8::Function>();
  return exports.As<v8::Object>();
}

}  // namespace cef_runtime
