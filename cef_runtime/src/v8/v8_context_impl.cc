/*
 * Serves a context handle by checking that the ContextState behind it is still valid and then
 * acting on that state. The cached global wrapper, the enter count and the stack of entered
 * contexts live with the state, so handles to one context share them. Exit undoes the innermost
 * Enter, and Eval unpacks what V8Runtime::RunScript returns. The static lookups ask for the
 * runtime with GetIfStarted, so a query does not start V8.
 */
#include "v8/v8_context_impl.h"

#include "v8/v8_exception_impl.h"
#include "v8/v8_runtime.h"
#include "v8/v8_value_impl.h"

namespace cef_runtime {

// V8Runtime::ReleaseContext keeps the released state in its list, so the raw pointer can still be
// asked here afterwards.
bool V8ContextImpl::IsValid() {
  return state_ && state_->valid();
}

CefRefPtr<CefBrowser> V8ContextImpl::GetBrowser() {
  return IsValid() ? state_->browser() : nullptr;
}

CefRefPtr<CefFrame> V8ContextImpl::GetFrame() {
  return IsValid() ? state_->frame() : nullptr;
}

CefRefPtr<CefV8Value> V8ContextImpl::GetGlobal() {
  if (!IsValid())
    return nullptr;
  // Wrapped on first request and kept on the state, so later calls, also through other handles,
  // return the same object.
  if (!state_->global_wrapper) {
    v8::Isolate* isolate = V8Runtime::Get()->isolate();
    v8::HandleScope scope(isolate);
    state_->global_wrapper =
        V8ValueImpl::Wrap(isolate, state_, state_->Local(isolate)->Global());
  }
  return state_->global_wrapper;
}

bool V8ContextImpl::Enter() {
  if (!IsValid())
    return false;
  // V8's own entry, the entered stack and the count move together; Exit relies on the last two to
  // decide whether leaving is allowed.
  state_->Borrowed()->Enter();
  ContextState::PushEntered(state_);
  ++state_->enter_count;
  return true;
}

bool V8ContextImpl::Exit() {
  // Contexts must be left in the reverse order of entering (V8 treats
  // anything else as a fatal error).
  if (!IsValid() || state_->enter_count <= 0 ||
      !ContextState::IsInnermostEntered(state_)) {
    return false;
  }
  state_->Borrowed()->Exit();
  ContextState::PopEntered();
  --state_->enter_count;
  return true;
}

bool V8ContextImpl::IsSame(CefRefPtr<CefV8Context> that) {
  if (!that)
    return false;
  // The cast relies on handles being V8ContextImpl objects. Validity is not checked, so two
  // handles to one released context still compare equal.
  return static_cast<V8ContextImpl*>(that.get())->state_ == state_;
}

bool V8ContextImpl::Eval(const CefString& code,
                         const CefString& script_url,
                         int start_line,
                         CefRefPtr<CefV8Value>& retval,
                         CefRefPtr<CefV8Exception>& exception) {
  // Cleared first, so a failed call cannot leave values from an earlier one in the caller's
  // variables.
  retval = nullptr;
  exception = nullptr;
  if (!IsValid()) {
    exception = new V8ExceptionImpl(CefString("Context is not valid"));
    return false;
  }
  if (code.empty()) {
    exception = new V8ExceptionImpl(CefString("No code to evaluate"));
    return false;
  }
  // The outcome's stack trace is not passed on; callers of Eval get only the result or the
  // exception.
  ScriptOutcome outcome =
      V8Runtime::Get()->RunScript(state_, code, script_url, start_line);
  retval = outcome.result;
  exception = outcome.exception;
  return outcome.ok;
}

}  // namespace cef_runtime

// static
CefRefPtr<CefV8Context> CefV8Context::GetCurrentContext() {
  cef_runtime::V8Runtime* runtime = cef_runtime::V8Runtime::GetIfStarted();
  if (!runtime)
    return nullptr;
  cef_runtime::ContextState* state =
      cef_runtime::ContextState::Current(runtime->isolate());
  return state ? new cef_runtime::V8ContextImpl(state) : nullptr;
}

// static
CefRefPtr<CefV8Context> CefV8Context::GetEnteredContext() {
  cef_runtime::V8Runtime* runtime = cef_runtime::V8Runtime::GetIfStarted();
  // Checked before the lookup, since outside a context there is no entered one to map to a state.
  if (!runtime || !runtime->isolate()->InContext())
    return nullptr;
  v8::Isolate* isolate = runtime->isolate();
  v8::HandleScope scope(isolate);
  cef_runtime::ContextState* state =
      cef_runtime::ContextState::From(isolate->GetEnteredOrMicrotaskContext());
  return state ? new cef_runtime::V8ContextImpl(state) : nullptr;
}

// static
bool CefV8Context::InContext() {
  cef_runtime::V8Runtime* runtime = cef_runtime::V8Runtime::GetIfStarted();
  return runtime && runtime->isolate()->InContext();
}
