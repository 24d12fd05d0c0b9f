// CefMessageRouterRendererSide: window.cefQuery / window.cefQueryCancel in
// every context, queries sent to the browser process, answers delivered to
// the page's callbacks. Layout of the messages: ipc/message_router_protocol.h.
#include <map>
#include <string>
#include <vector>

#include "common/process_message_impl.h"
#include "include/cef_process_message.h"
#include "include/wrapper/cef_message_router.h"
#include "ipc/message_router_protocol.h"

namespace cef_runtime {
namespace {

namespace rp = router_protocol;

// Declared ahead because the handler keeps a pointer to it; Execute is defined after the router
// class, where HandleCall is known.
class RendererSideRouter;

// The page functions of one context.
class QueryFunctionHandler : public CefV8Handler {
 public:
  QueryFunctionHandler(RendererSideRouter* router, int context_id)
      : router_(router), context_id_(context_id) {}

  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override;

  // After this Execute returns false. Page script can hold the functions, and through them this
  // handler, longer than the router or the context's entry lives.
  void Detach() { router_ = nullptr; }

 private:
  // Not owned: the router's context entries hold counted references to the handlers, so a counted
  // pointer back would be a cycle.
  RendererSideRouter* router_;
  int context_id_;
  IMPLEMENT_REFCOUNTING(QueryFunctionHandler);
};

// Keeps two tables: contexts_ by context id, and pending_ by context id and request id. A query
// enters pending_ in HandleCall and leaves it by a final answer, a cancel from the page or the
// release of its context.
class RendererSideRouter : public CefMessageRouterRendererSide {
 public:
  // The message names are built from the function names, so routers set up with different function
  // names ignore each other's answers.
  explicit RendererSideRouter(const CefMessageRouterConfig& config)
      : config_(config),
        query_message_(config.js_query_function.ToString() +
                       rp::kMessageSuffix),
        cancel_message_(config.js_cancel_function.ToString() +
                        rp::kMessageSuffix) {}

  // Handlers still referenced by page functions would otherwise call into a destroyed router.
  ~RendererSideRouter() override {
    for (auto& entry : contexts_)
      entry.second.handler->Detach();
  }

  // A null browser or context matches everything, so passing null for both counts every pending
  // query whose context is still registered.
  int GetPendingCount(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefV8Context> context) override {
    int count = 0;
    for (const auto& query : pending_) {
      const ContextEntry* entry = Find(query.second.context_id);
      if (!entry || (browser && entry->browser_id != browser->GetIdentifier()))
        continue;
      if (context && !entry->context->IsSame(context))
        continue;
      ++count;
    }
    return count;
  }

  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    if (!browser || !context || !context->IsValid())
      return;
    const int context_id = next_context_id_++;
    CefRefPtr<QueryFunctionHandler> handler =
        new QueryFunctionHandler(this, context_id);
    // Registered before the functions are installed, since HandleCall refuses a context id it
    // cannot find.
    contexts_[context_id] =
        ContextEntry{context, browser, browser->GetIdentifier(),
                     frame ? frame->GetIdentifier() : -1, handler};
    if (!context->Enter())
      return;
    CefRefPtr<CefV8Value> window = context->GetGlobal();
    // Page script can neither overwrite nor delete the functions, and they do not show up when it
    // enumerates window. One handler serves both; HandleCall tells them apart by name.
    const auto attributes = static_cast<CefV8Value::PropertyAttribute>(
        V8_PROPERTY_ATTRIBUTE_READONLY | V8_PROPERTY_ATTRIBUTE_DONTENUM |
        V8_PROPERTY_ATTRIBUTE_DONTDELETE);
    window->SetValue(
        config_.js_query_function,
        CefV8Value::CreateFunction(config_.js_query_function, handler.get()),
        attributes);
    window->SetValue(
        config_.js_cancel_function,
        CefV8Value::CreateFunction(config_.js_cancel_function, handler.get()),
        attributes);
    context->Exit();
  }

  void OnContextReleased(CefRefPtr<CefBrowser> /*browser*/,
                         CefRefPtr<CefFrame> /*frame*/,
                         CefRefPtr<CefV8Context> context) override {
    if (!context)
      return;
    // The caller knows the context but not its id, so the entries are searched with IsSame.
    for (auto it = contexts_.begin(); it != contexts_.end(); ++it) {
      if (!it->second.context->IsSame(context))
        continue;
      const int context_id = it->first;
      bool had_pending = false;
      for (auto q = pending_.begin(); q != pending_.end();) {
        if (q->second.context_id == context_id) {
          had_pending = true;
          q = pending_.erase(q);
        } else {
          ++q;
        }
      }
      // One message with kCancelAllRequests in place of a request id covers all the context's
      // queries; nothing is sent when none was pending.
      if (had_pending)
        SendCancel(it->second.browser, context_id, rp::kCancelAllRequests);
      // Detached before the entry goes, because the map may not hold the last reference to the
      // handler.
      it->second.handler->Detach();
      contexts_.erase(it);
      // The erase has invalidated the iterator, so the loop must not go on.
      return;
    }
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override {
    // False is returned only here, for messages that are not this router's; later exits return
    // true even when the answer is dropped.
    if (source_process != PID_BROWSER || !message ||
        ProcessMessageNameUtf8(message) != query_message_) {
      return false;
    }
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    if (!args || args->GetSize() < 4)
      return true;
    const int context_id = args->GetInt(rp::kAnswerContextId);
    const int request_id = args->GetInt(rp::kAnswerRequestId);
    const bool success = args->GetBool(rp::kAnswerSuccess);
    auto it = pending_.find(Key(context_id, request_id));
    const ContextEntry* entry = Find(context_id);
    if (it == pending_.end() || !entry ||
        (browser && entry->browser_id != browser->GetIdentifier())) {
      return true;  // Ours, but no longer wanted (cancelled or gone).
    }
    // A copy, because the erase below destroys the map's element while the callbacks are still
    // needed.
    PendingQuery query = it->second;
    // A persistent query survives each success and ends with a failure: two successes and then a
    // failure run onSuccess twice and onFailure once. Removal comes before the callback, so
    // cancelling a finished query from inside its own callback returns false.
    if (!success || !query.persistent)
      pending_.erase(it);
    // A counted copy, so the context stays alive even if the callback leads to the entry being
    // erased.
    CefRefPtr<CefV8Context> context = entry->context;
    if (!context->IsValid())
      return true;
    CefV8ValueList callback_args;
    CefRefPtr<CefV8Value> callback;
    if (success) {
      callback = query.on_success;
      callback_args.push_back(
          CefV8Value::CreateString(args->GetString(rp::kAnswerResponse)));
    } else {
      callback = query.on_failure;
      callback_args.push_back(
          CefV8Value::CreateInt(args->GetInt(rp::kAnswerErrorCode)));
      callback_args.push_back(
          CefV8Value::CreateString(args->GetString(rp::kAnswerErrorMessage)));
    }
    // Both callbacks are optional, so the answer may have nobody to go to.
    if (callback && callback->IsFunction())
      callback->ExecuteFunctionWithContext(context, nullptr, callback_args);
    return true;
  }

  // cefQuery(...) / cefQueryCancel(...) of context `context_id`.
  bool HandleCall(int context_id,
                  const CefString& name,
                  const CefV8ValueList& arguments,
                  CefRefPtr<CefV8Value>& retval,
                  CefString& exception) {
    const ContextEntry* entry = Find(context_id);
    if (!entry)
      return false;
    if (name == config_.js_query_function) {
      // A bad call is reported by filling in the exception and returning true, meaning handled;
      // false would say that no function here took the call.
      if (arguments.size() != 1 || !arguments[0]->IsObject()) {
        exception = "Invalid arguments; expecting a single object";
        return true;
      }
      CefRefPtr<CefV8Value> spec = arguments[0];
      CefRefPtr<CefV8Value> request = spec->GetValue("request");
      if (!request || !request->IsString()) {
        exception =
            "Invalid arguments; object member 'request' is required "
            "and must have type string";
        return true;
      }
      CefRefPtr<CefV8Value> on_success = spec->GetValue("onSuccess");
      CefRefPtr<CefV8Value> on_failure = spec->GetValue("onFailure");
      CefRefPtr<CefV8Value> persistent = spec->GetValue("persistent");
      // A missing or undefined callback passes, but null does not: {request: "a", onSuccess: null}
      // raises the exception.
      for (auto* member : {&on_success, &on_failure}) {
        if (*member && !(*member)->IsUndefined() && !(*member)->IsFunction()) {
          exception =
              "Invalid arguments; object members 'onSuccess' and "
              "'onFailure' must have type function";
          return true;
        }
      }
      if (persistent && !persistent->IsUndefined() && !persistent->IsBool()) {
        exception =
            "Invalid arguments; object member 'persistent' must have "
            "type boolean";
        return true;
      }
      // Taken only after every check has passed, so a refused call uses up no id and leaves
      // nothing pending. The counter is shared by all contexts of this router.
      const int request_id = next_request_id_++;
      PendingQuery query;
      query.context_id = context_id;
      query.request_id = request_id;
      query.persistent = persistent && persistent->GetBoolValue();
      query.on_success = on_success;
      query.on_failure = on_failure;
      // Stored before the message is sent, so that an answer finds its query.
      pending_[Key(context_id, request_id)] = query;

      CefRefPtr<CefProcessMessage> message =
          CefProcessMessage::Create(query_message_);
      CefRefPtr<CefListValue> args = message->GetArgumentList();
      args->SetInt(rp::kQueryContextId, context_id);
      args->SetInt(rp::kQueryRequestId, request_id);
      args->SetString(rp::kQueryRequest, request->GetStringValue());
      args->SetBool(rp::kQueryPersistent, query.persistent);
      entry->browser->SendProcessMessage(PID_BROWSER, message);
      // The page passes this id to the cancel function to stop the query.
      retval = CefV8Value::CreateInt(request_id);
      return true;
    }
    if (name == config_.js_cancel_function) {
      if (arguments.size() != 1 || !arguments[0]->IsInt()) {
        exception = "Invalid arguments; expecting a single integer";
        return true;
      }
      const int request_id = arguments[0]->GetIntValue();
      // The key includes the calling context, so a page cannot cancel another's query: if context
      // 1 made request 7, a cancel of 7 from context 2 looks up (2, 7) and returns false.
      auto it = pending_.find(Key(context_id, request_id));
      const bool found = request_id > 0 && it != pending_.end();
      if (found) {
        // With the entry gone, an answer already on its way is dropped and neither callback runs.
        pending_.erase(it);
        SendCancel(entry->browser, context_id, request_id);
      }
      retval = CefV8Value::CreateBool(found);
      return true;
    }
    return false;
  }

 private:
  struct ContextEntry {
    CefRefPtr<CefV8Context> context;
    // Kept so that a cancel can be sent from the entry alone; OnContextReleased does not use the
    // browser it is given.
    CefRefPtr<CefBrowser> browser;
    int browser_id;
    int64 frame_id;
    CefRefPtr<QueryFunctionHandler> handler;
  };
  struct PendingQuery {
    int context_id = 0;
    int request_id = 0;
    bool persistent = false;
    CefRefPtr<CefV8Value> on_success;
    CefRefPtr<CefV8Value> on_failure;
  };
  typedef std::pair<int, int> QueryKey;
  static QueryKey Key(int context_id, int request_id) {
    return QueryKey(context_id, request_id);
  }

  const ContextEntry* Find(int context_id) const {
    auto it = contexts_.find(context_id);
    return it == contexts_.end() ? nullptr : &it->second;
  }

  // `request_id` is a single query's id or kCancelAllRequests. The caller removes the queries from
  // pending_ itself.
  void SendCancel(CefRefPtr<CefBrowser> browser,
                  int context_id,
                  int request_id) {
    CefRefPtr<CefProcessMessage> message =
        CefProcessMessage::Create(cancel_message_);
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetInt(rp::kCancelContextId, context_id);
    args->SetInt(rp::kCancelRequestId, request_id);
    browser->SendProcessMessage(PID_BROWSER, message);
  }

  CefMessageRouterConfig config_;
  std::string query_message_;
  std::string cancel_message_;
  std::map<int, ContextEntry> contexts_;
  std::map<QueryKey, PendingQuery> pending_;
  int next_request_id_ = 1;
  static int next_context_id_;

  IMPLEMENT_REFCOUNTING(RendererSideRouter);
};

// Context ids are unique in the process, whichever router made them.
int RendererSideRouter::next_context_id_ = 1;

bool QueryFunctionHandler::Execute(const CefString& name,
                                   CefRefPtr<CefV8Value> /*object*/,
                                   const CefV8ValueList& arguments,
                                   CefRefPtr<CefV8Value>& retval,
                                   CefString& exception) {
  if (!router_)
    return false;
  return router_->HandleCall(context_id_, name, arguments, retval, exception);
}

}  // namespace
}  // namespace cef_runtime

// static
CefRefPtr<CefMessageRouterRendererSide> CefMessageRouterRendererSide::Create(
    const CefMessageRouterConfig& config) {
  // The names must differ because HandleCall chooses the operation by name, and the two message
  // names are derived from them as well. Callers get null for an unusable configuration.
  if (config.js_query_function.empty() || config.js_cancel_function.empty() ||
      config.js_query_function == config.js_cancel_function) {
    return nullptr;
  }
  return new cef_runtime::RendererSideRouter(config);
}
