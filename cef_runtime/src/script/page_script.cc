/*
 * Gives a context its page globals: it gets the bundle's exports, then calls their
 * installPageGlobals function with the native helpers and an object holding the url, user agent
 * and HTML. The exports come from the context's snapshot data if there is any, otherwise from
 * running the bundle, whose compiled form is cached in a process-wide handle. InstallPageScript
 * opens the handle and context scopes first, since the steps after them create handles and run
 * script in that context.
 */
#include "script/page_script.h"

#include <v8.h>

#include "v8/v8_runtime.h"
#include "v8/v8_value_impl.h"

namespace cef_runtime {

namespace {

// The compiled page script, shared by every context of the isolate that
// was not made from the page snapshot.
v8::Global<v8::UnboundScript>& CompiledScript() {
  // Never freed, so the handle is not destroyed during process exit.
  static v8::Global<v8::UnboundScript>* script =
      new v8::Global<v8::UnboundScript>();
  return *script;
}

// The bundle's exports in `context`: those the snapshot kept for it, or
// those of a fresh run.
v8::MaybeLocal<v8::Object> PageExports(v8::Isolate* isolate,
                                       ContextState* state,
                                       v8::Local<v8::Context> context,
                                       std::string* error) {
  if (!state->snapshot_data.IsEmpty()) {
    v8::Local<v8::Value> kept = state->snapshot_data.Get(isolate);
    // The kept exports serve one install only; the local handle still holds them after the reset.
    // A second install on the same state would run the bundle again.
    state->snapshot_data.Reset();
    if (kept->IsObject())
      return kept.As<v8::Object>();
  }
  v8::Global<v8::UnboundScript>& compiled = CompiledScript();
  // An unbound script belongs to no context, so one compilation serves them all. When compiling
  // fails the cache stays empty and the next call tries again.
  if (compiled.IsEmpty()) {
    v8::Local<v8::UnboundScript> script;
    if (!CompilePageBundle(isolate, error).ToLocal(&script))
      return {};
    compiled.Reset(isolate, script);
  }
  return EvaluatePageBundle(isolate, context, compiled.Get(isolate), error);
}

}  // namespace

// Stays false as long as every context so far found its exports in its snapshot data.
bool PageScriptCompiled() {
  return !CompiledScript().IsEmpty();
}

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
  // Declared before any script runs, so that an exception from the export lookup or the install
  // call is caught here and can be turned into the error text.
  v8::TryCatch try_catch(isolate);

  v8::Local<v8::Object> exports;
  if (!PageExports(isolate, state, context, error).ToLocal(&exports))
    return nullptr;
  v8::Local<v8::Value> install;
  if (!exports->Get(context, ToV8String(isolate, "installPageGlobals"))
           .ToLocal(&install) ||
      !install->IsFunction()) {
    *error = PageScriptExceptionText(isolate, context, try_catch);
    return nullptr;
  }

  v8::Local<v8::Object> info = v8::Object::New(isolate);
  // Points at the strings of `input` rather than copying them, as the HTML can be long.
  const std::pair<const char*, const std::string*> members[] = {
      {"url", &input.url},
      {"userAgent", &input.user_agent},
      {"html", &input.html}};
  for (const auto& member : members) {
    v8::Local<v8::String> value;
    // The explicit length lets text with embedded NUL characters through whole. The result is
    // empty when the text exceeds V8's maximum string length.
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
  // The order is the script function's parameter order: helpers first, then the page's data. The
  // count of 2 in the call must match this array.
  v8::Local<v8::Value> arguments[] = {
      V8ValueImpl::ToV8(isolate, context, natives), info};
  v8::Local<v8::Value> page;
  // A result that is not an object counts as a failure, just like an exception.
  if (!install.As<v8::Function>()
           ->Call(context, context->Global(), 2, arguments)
           .ToLocal(&page) ||
      !page->IsObject()) {
    *error = PageScriptExceptionText(isolate, context, try_catch);
    return nullptr;
  }
  // The local handle ends with the scope above, so the page object leaves wrapped.
  return V8ValueImpl::Wrap(isolate, state, page);
}

}  // namespace cef_runtime
