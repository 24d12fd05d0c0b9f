#include "v8/v8_runtime.h"

#include <libplatform/libplatform.h>

#include <cstdio>

#include "include/base/cef_logging.h"
#include "v8/v8_callbacks.h"
#include "v8/v8_exception_impl.h"
#include "v8/v8_extension.h"
#include "v8/v8_value_impl.h"

namespace cef_runtime {

namespace {

V8Runtime* g_runtime = nullptr;

// Frames kept for the stack of an uncaught error.
constexpr int kUncaughtStackFrames = 20;

}  // namespace

// static
V8Runtime* V8Runtime::Get() {
  if (!g_runtime)
    g_runtime = new V8Runtime();  // Lives until the process ends.
  return g_runtime;
}

// static
V8Runtime* V8Runtime::GetIfStarted() {
  return g_runtime;
}

V8Runtime::V8Runtime() {
  // A renderer runs one page at a time: keep the heap and the helper threads
  // small.
  static const char kFlags[] = "--single-threaded-gc --max-lazy";
  v8::V8::SetFlagsFromString(kFlags, sizeof(kFlags) - 1);
  v8::V8::InitializeICU();
  platform_ = v8::platform::NewDefaultPlatform(1);
  v8::V8::InitializePlatform(platform_.get());
  v8::V8::Initialize();

  allocator_.reset(v8::ArrayBuffer::Allocator::NewDefaultAllocator());
  v8::Isolate::CreateParams params;
  params.array_buffer_allocator = allocator_.get();
  isolate_ = v8::Isolate::New(params);
  // The isolate stays entered on the main thread for the process's life.
  isolate_->Enter();
  base_scope_.emplace(isolate_);
  v8::Local<v8::Value> block_anchor = v8::Integer::New(isolate_, 0);
  (void)block_anchor;
  isolate_->SetCaptureStackTraceForUncaughtExceptions(
      true, kUncaughtStackFrames, v8::StackTrace::kDetailed);

  v8::HandleScope scope(isolate_);
  object_key_.Reset(
      isolate_, v8::Private::ForApi(isolate_, v8::String::NewFromUtf8Literal(
                                                  isolate_, "cef::object")));
  v8::Local<v8::ObjectTemplate> plain = v8::ObjectTemplate::New(isolate_);
  plain->SetInternalFieldCount(1);
  plain_template_.Reset(isolate_, plain);
  v8::Local<v8::ObjectTemplate> with_accessor =
      v8::ObjectTemplate::New(isolate_);
  with_accessor->SetInternalFieldCount(2);
  accessor_template_.Reset(isolate_, with_accessor);
  v8::Local<v8::ObjectTemplate> intercepted = v8::ObjectTemplate::New(isolate_);
  intercepted->SetInternalFieldCount(2);
  InstallInterceptorHandlers(intercepted);
  intercepted_template_.Reset(isolate_, intercepted);

  // Every context's global object answers to `window` and `self`, also while
  // extensions install.
  v8::Local<v8::ObjectTemplate> global = v8::ObjectTemplate::New(isolate_);
  for (const char* name : {"window", "self"}) {
    global->SetAccessor(
        v8::String::NewFromUtf8(isolate_, name).ToLocalChecked(),
        [](v8::Local<v8::String>,
           const v8::PropertyCallbackInfo<v8::Value>& info) {
          info.GetReturnValue().Set(info.This());
        },
        nullptr, v8::Local<v8::Value>(), v8::DEFAULT, v8::ReadOnly);
  }
  global_template_.Reset(isolate_, global);
}

v8::Local<v8::Context> V8Runtime::NewContext(
    const std::vector<const char*>& names) {
  std::vector<const char*> list = names;
  v8::ExtensionConfiguration config(static_cast<int>(list.size()), list.data());
  return v8::Context::New(isolate_, &config, global_template_.Get(isolate_));
}

ContextState* V8Runtime::CreateContext(CefRefPtr<CefBrowser> browser,
                                       CefRefPtr<CefFrame> frame) {
  v8::HandleScope scope(isolate_);
  std::vector<const char*> names = ActiveExtensionNames();
  v8::Local<v8::Context> context = NewContext(names);
  if (context.IsEmpty() && !names.empty()) {
    // An extension whose source does not install makes V8 refuse the whole
    // context: find the broken ones, disable them and try again.
    for (const char* name : names) {
      v8::HandleScope probe_scope(isolate_);
      if (NewContext({name}).IsEmpty()) {
        LOG(ERROR) << "V8 extension \"" << name
                   << "\" failed to install and is disabled";
        DisableExtension(name);
      }
    }
    context = NewContext(ActiveExtensionNames());
  }
  if (context.IsEmpty())
    return nullptr;
  contexts_.push_back(
      std::make_unique<ContextState>(next_context_id_++, browser, frame));
  ContextState* state = contexts_.back().get();
  state->Attach(isolate_, context);
  return state;
}

void V8Runtime::ReleaseContext(ContextState* state) {
  if (!state || !state->valid())
    return;
  state->Release(isolate_);
  isolate_->ContextDisposedNotification();
}

ScriptOutcome V8Runtime::RunScript(ContextState* state,
                                   const CefString& code,
                                   const CefString& script_url,
                                   int start_line) {
  ScriptOutcome outcome;
  if (!state || !state->valid()) {
    outcome.exception = new V8ExceptionImpl(CefString("Context is not valid"));
    return outcome;
  }
  v8::HandleScope scope(isolate_);
  v8::Local<v8::Context> context = state->Local(isolate_);
  v8::Context::Scope context_scope(context);
  ContextState::RuntimeEntry runtime_entry;
  v8::TryCatch try_catch(isolate_);
  v8::ScriptOrigin origin(isolate_, ToV8String(isolate_, script_url),
                          start_line > 1 ? start_line - 1 : 0, 0);
  v8::Local<v8::Script> script;
  v8::Local<v8::Value> result;
  if (v8::Script::Compile(context, ToV8String(isolate_, code), &origin)
          .ToLocal(&script) &&
      script->Run(context).ToLocal(&result) && !try_catch.HasCaught()) {
    outcome.ok = true;
    outcome.result = V8ValueImpl::Wrap(isolate_, state, result);
    return outcome;
  }
  if (try_catch.HasCaught()) {
    outcome.exception =
        V8ExceptionImpl::FromTryCatch(isolate_, context, try_catch);
    v8::Local<v8::Message> message = try_catch.Message();
    if (!message.IsEmpty())
      outcome.stack_trace =
          V8StackTraceImpl::From(isolate_, message->GetStackTrace());
  } else {
    outcome.exception = new V8ExceptionImpl(CefString("Script did not run"));
  }
  return outcome;
}

void V8Runtime::PumpMessageLoop() {
  while (v8::platform::PumpMessageLoop(platform_.get(), isolate_)) {
  }
}

bool V8Runtime::RegisterExtension(const CefString& name,
                                  const CefString& code,
                                  CefRefPtr<CefV8Handler> handler) {
  return RegisterRuntimeExtension(name, code, handler);
}

}  // namespace cef_runtime
