/*
 * Collects promise rejections without a handler in one process-wide list. Once
 * WatchPromiseRejections has set the callback, V8 calls OnPromiseRejected, which adds an entry
 * with its report already built, or removes the entry whose promise has gained a handler.
 * TakeUnhandledRejections hands out the reports and empties the list, so a handler added after
 * that no longer withdraws a report.
 */
#include "script/page_rejections.h"

#include <v8.h>

#include <memory>

#include "v8/context_state.h"
#include "v8/v8_runtime.h"

namespace cef_runtime {

namespace {

struct Pending {
  // A strong handle: it keeps the promise alive so that a later handler event can be matched to it
  // by identity.
  v8::Global<v8::Promise> promise;
  UnhandledRejection report;
};

std::vector<std::unique_ptr<Pending>>& PendingRejections() {
  // Never freed, so no v8::Global is destroyed during process exit, when the isolate may be gone.
  static auto* pending = new std::vector<std::unique_ptr<Pending>>();
  return *pending;
}

std::string Text(v8::Isolate* isolate, v8::Local<v8::Value> value) {
  v8::String::Utf8Value text(isolate, value);
  // The conversion yields null when it throws, for example for a symbol or an object whose
  // toString throws.
  return *text ? std::string(*text, text.length()) : std::string("a value");
}

void OnPromiseRejected(v8::PromiseRejectMessage message) {
  v8::Local<v8::Promise> promise = message.GetPromise();
  v8::Isolate* isolate = promise->GetIsolate();
  auto& pending = PendingRejections();
  if (message.GetEvent() == v8::kPromiseHandlerAddedAfterReject) {
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      if ((*it)->promise.Get(isolate) == promise) {
        pending.erase(it);
        break;
      }
    }
    return;
  }
  // The remaining events concern promises that were already settled and add no new rejection.
  if (message.GetEvent() != v8::kPromiseRejectWithNoHandler)
    return;
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context;
  if (!promise->GetCreationContext().ToLocal(&context))
    return;
  // Without a live state and a frame there is no console to report to, so the rejection is
  // dropped.
  ContextState* state = ContextState::From(context);
  if (!state || !state->valid() || !state->frame())
    return;
  auto entry = std::make_unique<Pending>();
  entry->promise.Reset(isolate, promise);
  entry->report.frame = state->frame();
  v8::Local<v8::Value> value = message.GetValue();
  entry->report.text =
      "Uncaught (in promise) " +
      (value.IsEmpty() ? std::string("undefined") : Text(isolate, value));
  if (!value.IsEmpty()) {
    v8::Local<v8::Message> where = v8::Exception::CreateMessage(isolate, value);
    if (!where.IsEmpty()) {
      entry->report.source = Text(isolate, where->GetScriptResourceName());
      entry->report.line = where->GetLineNumber(context).FromMaybe(0);
    }
  }
  pending.push_back(std::move(entry));
}

}  // namespace

void WatchPromiseRejections() {
  static bool watching = false;
  if (watching)
    return;
  watching = true;
  // An isolate has a single slot for this callback, so setting another one elsewhere would replace
  // it.
  V8Runtime::Get()->isolate()->SetPromiseRejectCallback(OnPromiseRejected);
}

std::vector<UnhandledRejection> TakeUnhandledRejections() {
  std::vector<UnhandledRejection> reports;
  auto& pending = PendingRejections();
  for (auto& entry : pending)
    reports.push_back(entry->report);
  // Also releases the promise handles.
  pending.clear();
  return reports;
}

}  // namespace cef_runtime
