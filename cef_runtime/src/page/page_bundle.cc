/*
 * Compiles the page script bundle and evaluates it to its exports object, in two steps so that one
 * compiled script can serve more than one context. CompilePageBundle yields a script bound to no
 * context; EvaluatePageBundle binds it, runs it to get the factory function and has the wrapper
 * script call that factory while Intl.NumberFormat is replaced. Both report failure with an empty
 * handle and a text in error.
 */
#include "page/page_bundle.h"

namespace cef_runtime {

const char kPageScriptUrl[] = "qor-runtime:page-bootstrap";

namespace {

// Runs the bundle's factory with Intl.NumberFormat standing in for a
// formatter made on first use: ICU objects hold native memory that a
// startup snapshot cannot keep.
const char kLazyFormatterRun[] = R"JS((function(factory) {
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
  try {
    return factory();
  } finally {
    Intl.NumberFormat = NumberFormat;
  }
}))JS";

std::string ExceptionText(v8::Isolate* isolate,
                          v8::Local<v8::Context> context,
                          const v8::TryCatch& try_catch) {
  if (!try_catch.HasCaught())
    return "the page script did not run";
  // The conversion yields null when the exception cannot be turned into a string, for example
  // because its toString throws; the fixed text covers that.
  v8::String::Utf8Value text(isolate, try_catch.Exception());
  std::string message = *text ? *text : "an exception";
  v8::Local<v8::Message> where = try_catch.Message();
  if (!where.IsEmpty()) {
    message += " (line " +
               std::to_string(where->GetLineNumber(context).FromMaybe(0)) + ")";
  }
  return message;
}

}  // namespace

v8::MaybeLocal<v8::UnboundScript> CompilePageBundle(v8::Isolate* isolate,
                                                    std::string* error) {
  v8::TryCatch try_catch(isolate);
  v8::ScriptOrigin origin(
      isolate,
      v8::String::NewFromUtf8(isolate, kPageScriptUrl).ToLocalChecked());
  v8::ScriptCompiler::Source source(
      v8::String::NewFromUtf8(isolate, kPageScriptSource).ToLocalChecked(),
      origin);
  v8::Local<v8::UnboundScript> script;
  if (!v8::ScriptCompiler::CompileUnboundScript(isolate, &source)
           .ToLocal(&script)) {
    *error = ExceptionText(isolate, isolate->GetCurrentContext(), try_catch);
    return {};
  }
  return script;
}

// The script is bound to the isolate's current context but run in `context`, so the caller must
// have entered `context` first.
v8::MaybeLocal<v8::Object> EvaluatePageBundle(
    v8::Isolate* isolate,
    v8::Local<v8::Context> context,
    v8::Local<v8::UnboundScript> script,
    std::string* error) {
  v8::TryCatch try_catch(isolate);
  v8::Local<v8::Value> factory;
  v8::Local<v8::Script> runner;
  v8::Local<v8::Value> run;
  v8::Local<v8::Value> exports;
  // Each step uses the result of the one before, and the first failure ends the chain. A result of
  // the wrong type throws nothing, so ExceptionText then falls back to its fixed text.
  if (!script->BindToCurrentContext()->Run(context).ToLocal(&factory) ||
      !factory->IsFunction() ||
      !v8::Script::Compile(
           context, v8::String::NewFromUtf8Literal(isolate, kLazyFormatterRun))
           .ToLocal(&runner) ||
      !runner->Run(context).ToLocal(&run) || !run->IsFunction() ||
      !run.As<v8::Function>()
           ->Call(context, context->Global(), 1, &factory)
           .ToLocal(&exports) ||
      !exports->IsObject()) {
    *error = ExceptionText(isolate, context, try_catch);
    return {};
  }
  return exports.As<v8::Object>();
}

}  // namespace cef_runtime
