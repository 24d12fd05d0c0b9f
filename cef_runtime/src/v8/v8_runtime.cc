/*
 * Starts V8 on first use, then makes, runs and releases contexts on its single isolate. A startup
 * snapshot has to be chosen before that first use, because the constructor reads it when it
 * creates the isolate. CreateContext builds a V8 context with the active extensions and attaches
 * it to a ContextState, which RunScript and ReleaseContext then take. States stay in the runtime's
 * list after release, so pointers to them remain usable for validity checks.
 */
#include "v8/v8_runtime.h"

#include <libplatform/libplatform.h>

#include <cstdio>

#include "include/base/cef_logging.h"
#include "v8/context_template.h"
#include "v8/v8_callbacks.h"
#include "v8/v8_exception_impl.h"
#include "v8/v8_extension.h"
#include "v8/v8_value_impl.h"

namespace cef_runtime {

namespace {

V8Runtime* g_runtime = nullptr;
// Holds the chosen snapshot until the constructor copies the pointer into the runtime.
const StartupSnapshot* g_startup_snapshot = nullptr;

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

// static
bool V8Runtime::UseStartupSnapshot(const StartupSnapshot* snapshot) {
  // The isolate already exists, so the choice is fixed; the caller only learns whether it matches.
  if (g_runtime)
    return g_runtime->startup_snapshot_ == snapshot;
  g_startup_snapshot = snapshot;
  return true;
}

V8Runtime::V8Runtime() {
  // Flags come before V8::Initialize, and the platform must be in place before it too, since V8
  // reads both while initializing.
  SetRuntimeV8Flags();
  v8::V8::InitializeICU();
  platform_ = v8::platform::NewDefaultPlatform(1);
  v8::V8::InitializePlatform(platform_.get());
  v8::V8::Initialize();

  allocator_.reset(v8::ArrayBuffer::Allocator::NewDefaultAllocator());
  v8::Isolate::CreateParams params;
  params.array_buffer_allocator = allocator_.get();
  // The isolate starts from the startup snapshot (made with the same flags
  // and global template), whose context is every page's starting point.
  startup_snapshot_ = g_startup_snapshot;
  if (startup_snapshot_) {
    // The blob description is a member, not a local, because V8 is given its address and the
    // isolate may use it after this constructor returns.
    snapshot_.data = startup_snapshot_->data;
    snapshot_.raw_size = startup_snapshot_->size;
    params.snapshot_blob = &snapshot_;
  }
  // A snapshot stores native callbacks as indexes into this table, so the table must match the one
  // the snapshot was made with.
  params.external_references = ContextTemplateReferences();
  isolate_ = v8::Isolate::New(params);
  // The isolate stays entered on the main thread for the process's life.
  isolate_->Enter();
  // Opened after entering the isolate and before the inner scope below. The anchor handle is
  // therefore created in the outermost scope and survives the end of the constructor.
  base_scope_.emplace(isolate_);
  v8::Local<v8::Value> block_anchor = v8::Integer::New(isolate_, 0);
  (void)block_anchor;
  // Also makes V8 attach a stack to the messages that RunScript reads from its TryCatch.
  isolate_->SetCaptureStackTraceForUncaughtExceptions(
      true, kUncaughtStackFrames, v8::StackTrace::kDetailed);

  // Frees the temporary handles of the set-up on return; what has to last is held in the Global
  // members.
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
  // Done while the template is still unused, so objects made from it have the interceptor from the
  // start.
  InstallInterceptorHandlers(intercepted);
  intercepted_template_.Reset(isolate_, intercepted);

  global_template_.Reset(isolate_, NewGlobalTemplate(isolate_));
}

v8::Local<v8::Context> V8Runtime::NewContext(
    const std::vector<const char*>& names,
    bool for_page) {
  // Copied because ExtensionConfiguration takes a non-const array pointer, which the const
  // parameter cannot give.
  std::vector<const char*> list = names;
  v8::ExtensionConfiguration config(static_cast<int>(list.size()), list.data());
  // Both ways of making a context report failure as an empty handle, so CreateContext needs just
  // one test.
  if (for_page && startup_snapshot_) {
    return v8::Context::FromSnapshot(isolate_, startup_snapshot_->context_index,
                                     v8::DeserializeInternalFieldsCallback(),
                                     &config)
        .FromMaybe(v8::Local<v8::Context>());
  }
  return v8::Context::New(isolate_, &config, global_template_.Get(isolate_));
}

ContextState* V8Runtime::CreateContext(CefRefPtr<CefBrowser> browser,
                                       CefRefPtr<CefFrame> frame,
                                       bool for_page) {
  v8::HandleScope scope(isolate_);
  std::vector<const char*> names = ActiveExtensionNames();
  v8::Local<v8::Context> context = NewContext(names, for_page);
  if (context.IsEmpty() && !names.empty()) {
    // An extension whose source does not install makes V8 refuse the whole
    // context: find the broken ones, disable them and try again.
    for (const char* name : names) {
      // Releases the handle of each trial context before the next one is made.
      v8::HandleScope probe_scope(isolate_);
      // Each extension is tried alone in a bare context. With names a, b and c where b is broken,
      // a and c pass, b is disabled, and the retry below asks for a and c.
      if (NewContext({name}, false).IsEmpty()) {
        LOG(ERROR) << "V8 extension \"" << name
                   << "\" failed to install and is disabled";
        DisableExtension(name);
      }
    }
    context = NewContext(ActiveExtensionNames(), for_page);
  }
  // The retry can fail as well, for a reason other than a single extension; no state or id is used
  // up then.
  if (context.IsEmpty())
    return nullptr;
  // Held by unique_ptr, so the returned pointer stays valid when the vector grows.
  contexts_.push_back(
      std::make_unique<ContextState>(next_context_id_++, browser, frame));
  ContextState* state = contexts_.back().get();
  // Attached before the snapshot's ready_context runs, because that function receives the state
  // along with the context.
  state->Attach(isolate_, context);
  if (for_page && startup_snapshot_ && startup_snapshot_->ready_context)
    startup_snapshot_->ready_context(isolate_, context, state);
  return state;
}

void V8Runtime::ReleaseContext(ContextState* state) {
  // Null and already released states are ignored, so releasing twice is harmless.
  if (!state || !state->valid())
    return;
  state->Release(isolate_);
  // Tells V8 that a context was dropped, a hint for its garbage collector.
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
  // Catches both syntax errors from compiling and errors thrown while running, so they end up in
  // the outcome.
  v8::TryCatch try_catch(isolate_);
  v8::ScriptOrigin origin(isolate_, ToV8String(isolate_, script_url),
                          start_line > 1 ? start_line - 1 : 0, 0);
  v8::Local<v8::Script> script;
  v8::Local<v8::Value> result;
  // A failed compile skips the run. Success needs a result and nothing caught, and only then is
  // `result` filled.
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
    // Without a message there is no stack to read, and stack_trace stays null beside the
    // exception.
    if (!message.IsEmpty())
      outcome.stack_trace =
          V8StackTraceImpl::From(isolate_, message->GetStackTrace());
  } else {
    // Covers a run that gave no result and no caught error, so an outcome that is not ok still
    // carries an exception.
    outcome.exception = new V8ExceptionImpl(CefString("Script did not run"));
  }
  return outcome;
}

void V8Runtime::PumpMessageLoop() {
  // A call runs at most one task and returns false when none is ready, so tasks posted meanwhile
  // and already due run as well.
  while (v8::platform::PumpMessageLoop(platform_.get(), isolate_)) {
  }
}

bool V8Runtime::RegisterExtension(const CefString& name,
                                  const CefString& code,
                                  CefRefPtr<CefV8Handler> handler) {
  return RegisterRuntimeExtension(name, code, handler);
}

}  // namespace cef_runtime
