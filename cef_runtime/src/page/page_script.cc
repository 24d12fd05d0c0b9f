/*
 * Installs the page globals in a frame's context by running the page script and calling its
 * installPageGlobals export with the native helpers and the page's URL, user agent and markup. The
 * script is compiled on first use and kept unbound, so later contexts bind and run it without
 * compiling again. Failures come back as a null result with a text in error, and V8's exceptions
 * are caught here instead of reaching the caller.
 */
#include "page/page_script.h"

#include <v8.h>

#include "v8/v8_runtime.h"
#include "v8/v8_value_impl.h"

namespace cef_runtime {

const char kPageScriptUrl[] = "qor-runtime:page-bootstrap";

namespace {

// The compiled page script, shared by every context of the isolate.
v8::Global<v8::UnboundScript>& CompiledScript() {
  // Allocated and not deleted, so no static destructor touches the handle at process exit, when
  // the isolate may already be disposed.
  static v8::Global<v8::UnboundScript>* script =
      new v8::Global<v8::UnboundScript>();
  return *script;
}

std::string ExceptionText(v8::Isolate* isolate,
                          v8::Local<v8::Context> context,
                          const v8::TryCatch& try_catch) {
  // Nothing was thrown when a step merely gave a value of the wrong type, such as an export that
  // is not a function.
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

v8::MaybeLocal<v8::UnboundScript> Compile(v8::Isolate* isolate) {
  v8::Global<v8::UnboundScript>& compiled = CompiledScript();
  if (!compiled.IsEmpty())
    return compiled.Get(isolate);
  v8::ScriptOrigin origin(isolate, ToV8String(isolate, kPageScriptUrl));
  v8::ScriptCompiler::Source source(
      v8::String::NewFromUtf8(isolate, kPageScriptSource).ToLocalChecked(),
      origin);
  v8::Local<v8::UnboundScript> script;
  if (!v8::ScriptCompiler::CompileUnboundScript(isolate, &source)
           .ToLocal(&script)) {
    // The global handle stays empty after a failure, so the next call compiles again.
    return {};
  }
  compiled.Reset(isolate, script);
  return script;
}

}  // namespace

bool PageScriptCompiled() {
  return !CompiledScript().IsEmpty();
}

// On success returns the object that installPageGlobals gave back and leaves `error` untouched.
CefRefPtr<CefV8Value> InstallPageScript(ContextState* state,
                                        CefRefPtr<CefV8Value> natives,
                                        const PageScriptInput& input,
                                        std::string* error) {
  if (!state || !state->valid()) {
    *error = "the frame has no context";
    return nullptr;
  }
  v8::Isolate* isolate = V8Runtime::Get()->isolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = state->Local(isolate);
  v8::Context::Scope context_scope(context);
  ContextState::RuntimeEntry runtime_entry;
  v8::TryCatch try_catch(isolate);

  v8::Local<v8::UnboundScript> unbound;
  v8::Local<v8::Value> factory;
  v8::Local<v8::Value> exports;
  v8::Local<v8::Value> install;
  // The compiled script is shared, but running it and calling the factory happen anew for each
  // context, so each gets its own exports. The chain stops at the first step that fails.
  if (!Compile(isolate).ToLocal(&unbound) ||
      !unbound->BindToCurrentContext()->Run(context).ToLocal(&factory) ||
      !factory->IsFunction() ||
      !factory.As<v8::Function>()
           ->Call(context, context->Global(), 0, nullptr)
           .ToLocal(&exports) ||
      !exports->IsObject() ||
      !exports.As<v8::Object>()
           ->Get(context, ToV8String(isolate, "installPageGlobals"))
           .ToLocal(&install) ||
      !install->IsFunction()) {
    *error = ExceptionText(isolate, context, try_catch);
    return nullptr;
  }

  v8::Local<v8::Object> info = v8::Object::New(isolate);
  const std::pair<const char*, const std::string*> members[] = {
      {"url", &input.url},
      {"userAgent", &input.user_agent},
      {"html", &input.html}};
  for (const auto& member : members) {
    v8::Local<v8::String> value;
    // V8 gives an empty handle for a string beyond its length limit. Passing the size keeps a zero
    // byte in the markup from cutting the text short.
    if (!v8::String::NewFromUtf8(isolate, member.second->data(),
                                 v8::NewStringType::kNormal,
                                 static_cast<int>(member.second->size()))
             .ToLocal(&value) ||
        info->Set(context, ToV8String(isolate, member.first), value)
            .IsNothing()) {
      *error = "the page is too large";
      return nullptr;
    }
  }
  v8::Local<v8::Value> arguments[] = {
      V8ValueImpl::ToV8(isolate, context, natives), info};
  v8::Local<v8::Value> page;
  if (!install.As<v8::Function>()
           ->Call(context, context->Global(), 2, arguments)
           .ToLocal(&page) ||
      !page->IsObject()) {
    *error = ExceptionText(isolate, context, try_catch);
    return nullptr;
  }
  // The local handles die with the scope above, so the page object leaves as a wrapped value.
  return V8ValueImpl::Wrap(isolate, state, page);
}

}  // namespace cef_runtime
