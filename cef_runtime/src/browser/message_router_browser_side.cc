// The browser side of the message router: queries from page script arrive
// as process messages, are offered to the handlers in order, and the
// handler's Callback answers travel back to the renderer. Pending queries
// are cancelled when the page cancels them, when the handler is removed,
// when the main frame navigates, and when the browser or its renderer goes.

#include <list>
#include <map>

#include "browser/message_router_names.h"
#include "common/process_message_impl.h"
#include "include/base/cef_logging.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_message_router.h"
#include "ipc/message_router_protocol.h"

// The protocol both sides speak (ipc/message_router_protocol.h) defines
// the layout; this side's names must agree with it slot for slot.
#define CHECK_SAME_SLOT(name)                                          \
  static_assert(                                                       \
      cef_runtime::router::name == cef_runtime::router_protocol::name, \
      "message router slot " #name " differs between sides")
// The static_asserts compare the two headers at compile time, so a slot renumbered in one of them
// stops the build instead of making the two processes read different arguments.
CHECK_SAME_SLOT(kQueryContextId);
CHECK_SAME_SLOT(kQueryRequestId);
CHECK_SAME_SLOT(kQueryRequest);
CHECK_SAME_SLOT(kQueryPersistent);
CHECK_SAME_SLOT(kCancelContextId);
CHECK_SAME_SLOT(kCancelRequestId);
CHECK_SAME_SLOT(kAnswerContextId);
CHECK_SAME_SLOT(kAnswerRequestId);
CHECK_SAME_SLOT(kAnswerSuccess);
CHECK_SAME_SLOT(kAnswerResponse);
CHECK_SAME_SLOT(kAnswerErrorMessage);
#undef CHECK_SAME_SLOT

namespace cef_runtime {
namespace {

// Declared early because CallbackImpl holds a reference to the router; its Success and Failure are
// defined below the router class, where Answer is known.
class RouterBrowserSide;

// Runs `fn` on the main thread: now when already there, else posted.
template <typename Fn>
void OnUiThread(Fn fn) {
  // Carries the functor, with whatever it captured, until the posted task has run.
  class FnTask : public CefTask {
   public:
    explicit FnTask(Fn f) : f_(std::move(f)) {}
    void Execute() override { f_(); }

   private:
    Fn f_;
    IMPLEMENT_REFCOUNTING(FnTask);
  };
  // On the main thread the call is synchronous, so a handler that answers inside OnQuery reaches
  // Answer before OnQuery has returned.
  if (CefCurrentlyOn(TID_UI))
    fn();
  else
    CefPostTask(TID_UI, new FnTask(std::move(fn)));
}

// The handler's end of one query. It knows the query by id and not by pointer, so an answer that
// comes after the entry is gone finds nothing to touch. The router, its pending entry and this
// callback refer to one another in a circle; Detach breaks it when the query ends.
class CallbackImpl : public CefMessageRouterBrowserSide::Callback {
 public:
  CallbackImpl(CefRefPtr<RouterBrowserSide> router, int64 query_id)
      : router_(router), query_id_(query_id) {}

  void Success(const CefString& response) override;
  void Failure(int error_code, const CefString& error_message) override;

  // The query is over; later calls do nothing.
  void Detach() { router_ = nullptr; }

 private:
  CefRefPtr<RouterBrowserSide> router_;
  const int64 query_id_;

  IMPLEMENT_REFCOUNTING(CallbackImpl);
};

// Keeps the pending queries under ids of its own and pairs them with the renderer's context and
// request ids when it answers. Its members have no lock, which is why CallbackImpl moves answers
// to the main thread before calling Answer.
class RouterBrowserSide : public CefMessageRouterBrowserSide {
 public:
  explicit RouterBrowserSide(const CefMessageRouterConfig& config)
      : query_message_(config.js_query_function.ToString() +
                       router::kMessageSuffix),
        cancel_message_(config.js_cancel_function.ToString() +
                        router::kMessageSuffix) {}

  bool AddHandler(Handler* handler, bool first) override {
    // A handler is listed at most once, so a query is not offered to it twice. The list stores
    // plain pointers and takes no ownership: a handler has to stay alive until it is removed.
    if (!handler || HasHandler(handler))
      return false;
    if (first)
      handlers_.push_front(handler);
    else
      handlers_.push_back(handler);
    return true;
  }

  bool RemoveHandler(Handler* handler) override {
    if (!handler || !HasHandler(handler))
      return false;
    // Cancelling comes before the removal, so the handler hears of its open queries through
    // OnQueryCanceled while it is still registered, and their entries do not keep a pointer to it
    // afterwards.
    CancelMatching(nullptr, handler, true);
    handlers_.remove(handler);
    return true;
  }

  // A null browser or handler places no limit on that side; with both null, all pending queries
  // are cancelled. The renderer is told, since its page may still be waiting.
  void CancelPending(CefRefPtr<CefBrowser> browser, Handler* handler) override {
    CancelMatching(browser, handler, true);
  }

  int GetPendingCount(CefRefPtr<CefBrowser> browser,
                      Handler* handler) override {
    int count = 0;
    for (const auto& q : pending_) {
      if (Matches(q.second, browser, handler))
        ++count;
    }
    return count;
  }

  // The page is going away, so no answers are sent, but the handlers still get OnQueryCanceled and
  // can drop what they hold for the query.
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override {
    CancelMatching(browser, nullptr, false);
  }

  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser) override {
    CancelMatching(browser, nullptr, false);
  }

  void OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefFrame> frame) override {
    // A main-frame navigation releases every context of the page; their
    // queries die with them and the renderer no longer expects answers.
    if (frame && frame->IsMain())
      CancelMatching(browser, nullptr, false);
  }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId /*source_process*/,
                                CefRefPtr<CefProcessMessage> message) override {
    // A true result means the message belonged to this router, even when HandleQuery then ignores
    // it as malformed. False leaves it to the caller.
    if (!browser || !message)
      return false;
    const std::string name = ProcessMessageNameUtf8(message);
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    if (name == query_message_) {
      HandleQuery(browser, args);
      return true;
    }
    if (name == cancel_message_) {
      HandleCancel(browser, args);
      return true;
    }
    return false;
  }

  // From CallbackImpl, on the main thread.
  void Answer(int64 query_id,
              bool success,
              const CefString& response,
              int error_code,
              const CefString& error_message) {
    // Looking the id up again is what makes late answers harmless: a second answer, or one that
    // crossed a cancellation while its task was queued, finds no entry and is dropped.
    auto it = pending_.find(query_id);
    if (it == pending_.end())
      return;
    Query& q = it->second;
    SendAnswer(q, success, response, error_code, error_message);
    // A success leaves a persistent query open, a failure ends it. Two successes and then a
    // failure send three answers, and the entry goes with the third. The answer is sent before the
    // erase because q refers into the map.
    if (!success || !q.persistent) {
      q.callback->Detach();
      pending_.erase(it);
    }
  }

 private:
  // What is needed to answer or cancel one query. context_id and request_id come from the renderer
  // and are sent back unchanged so that it can find its own request.
  struct Query {
    CefRefPtr<CefBrowser> browser;
    CefRefPtr<CefFrame> frame;
    int context_id = 0;
    int request_id = 0;
    bool persistent = false;
    Handler* handler = nullptr;
    CefRefPtr<CallbackImpl> callback;
  };

  bool HasHandler(Handler* handler) const {
    for (Handler* h : handlers_) {
      if (h == handler)
        return true;
    }
    return false;
  }

  static bool Matches(const Query& q,
                      CefRefPtr<CefBrowser> browser,
                      Handler* handler) {
    // Browsers are compared by identifier, not by pointer. A null browser or handler matches
    // anything.
    if (browser && q.browser->GetIdentifier() != browser->GetIdentifier())
      return false;
    return !handler || q.handler == handler;
  }

  void HandleQuery(CefRefPtr<CefBrowser> browser,
                   CefRefPtr<CefListValue> args) {
    // Without both ids an answer could not be addressed, so such a message is logged and dropped
    // with no reply.
    if (args->GetType(router::kQueryContextId) != VTYPE_INT ||
        args->GetType(router::kQueryRequestId) != VTYPE_INT) {
      LOG(WARNING) << "malformed " << query_message_ << " ignored";
      return;
    }
    Query q;
    q.browser = browser;
    q.frame = browser->GetMainFrame();
    q.context_id = args->GetInt(router::kQueryContextId);
    q.request_id = args->GetInt(router::kQueryRequestId);
    q.persistent = args->GetBool(router::kQueryPersistent);
    const CefString request = args->GetString(router::kQueryRequest);

    // The same id is used for all handlers this query is offered to; the next query gets a new
    // one.
    const int64 query_id = next_query_id_++;
    q.callback = new CallbackImpl(this, query_id);
    // Handlers may add or remove handlers while being asked; walk a copy
    // and skip the ones that went away.
    std::list<Handler*> handlers = handlers_;
    for (Handler* handler : handlers) {
      if (!HasHandler(handler))
        continue;
      q.handler = handler;
      // Registered before the call so that a handler answering at once
      // finds it.
      pending_[query_id] = q;
      // True means the handler has taken the query: the entry stays until Answer or Cancel removes
      // it, unless the handler already finished it during the call.
      if (handler->OnQuery(browser, q.frame, query_id, request, q.persistent,
                           q.callback.get())) {
        return;
      }
      // The handler declined, so its entry is withdrawn before the next one is asked. The lookup
      // allows for an entry that already went away during the call.
      auto it = pending_.find(query_id);
      if (it != pending_.end())
        pending_.erase(it);
    }
    // Reached when no handler took the query, also when none is registered. Detaching turns a
    // callback that a declining handler kept into one that does nothing, and the renderer gets the
    // cancelled error so the page is not left waiting.
    q.callback->Detach();
    q.handler = nullptr;
    SendAnswer(q, false, CefString(), router::kCanceledErrorCode,
               router::kCanceledErrorMessage);
  }

  // Context 3 with request 7 cancels that one query; context 3 with request 0 cancels all of that
  // context's queries in this browser. Handlers are told, but no answer is sent because the page
  // itself gave the query up.
  void HandleCancel(CefRefPtr<CefBrowser> browser,
                    CefRefPtr<CefListValue> args) {
    const int context_id = args->GetInt(router::kCancelContextId);
    const int request_id = args->GetInt(router::kCancelRequestId);
    std::vector<int64> ids;
    for (const auto& p : pending_) {
      const Query& q = p.second;
      if (q.browser->GetIdentifier() == browser->GetIdentifier() &&
          q.context_id == context_id &&
          (request_id <= 0 || q.request_id == request_id)) {
        ids.push_back(p.first);
      }
    }
    for (int64 id : ids)
      Cancel(id, false);
  }

  void CancelMatching(CefRefPtr<CefBrowser> browser,
                      Handler* handler,
                      bool notify_renderer) {
    // The ids are gathered first because Cancel erases from pending_ and calls handlers, which may
    // change the map again; iterating it meanwhile could leave the loop on an erased entry.
    std::vector<int64> ids;
    for (const auto& p : pending_) {
      if (Matches(p.second, browser, handler))
        ids.push_back(p.first);
    }
    for (int64 id : ids)
      Cancel(id, notify_renderer);
  }

  // An id that is already gone is skipped, so an earlier cancellation in the same batch may have
  // removed it through a handler.
  void Cancel(int64 query_id, bool notify_renderer) {
    auto it = pending_.find(query_id);
    if (it == pending_.end())
      return;
    // Copied because the erase destroys the entry. Erasing and detaching come before
    // OnQueryCanceled, so a handler that calls back into the router from there no longer finds
    // this query.
    Query q = it->second;
    pending_.erase(it);
    q.callback->Detach();
    if (notify_renderer) {
      SendAnswer(q, false, CefString(), router::kCanceledErrorCode,
                 router::kCanceledErrorMessage);
    }
    if (q.handler)
      q.handler->OnQueryCanceled(q.browser, q.frame, query_id);
  }

  // Answers travel under the query message's name. Slot kAnswerResponse holds the text on success
  // and the integer error code on failure, so the success flag tells the receiver which type to
  // read.
  void SendAnswer(const Query& q,
                  bool success,
                  const CefString& response,
                  int error_code,
                  const CefString& error_message) {
    CefRefPtr<CefProcessMessage> message =
        CefProcessMessage::Create(query_message_);
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    args->SetInt(router::kAnswerContextId, q.context_id);
    args->SetInt(router::kAnswerRequestId, q.request_id);
    args->SetBool(router::kAnswerSuccess, success);
    if (success) {
      args->SetString(router::kAnswerResponse, response);
    } else {
      args->SetInt(router::kAnswerResponse, error_code);
      args->SetString(router::kAnswerErrorMessage, error_message);
    }
    q.browser->SendProcessMessage(PID_RENDERER, message);
  }

  const std::string query_message_;
  const std::string cancel_message_;
  // Asked from front to back; the first handler to return true gets the query.
  std::list<Handler*> handlers_;
  std::map<int64, Query> pending_;
  int64 next_query_id_ = 1;

  IMPLEMENT_REFCOUNTING(RouterBrowserSide);
};

void CallbackImpl::Success(const CefString& response) {
  // The task gets its own reference to the router and its own copy of the text, because the
  // caller's string need not outlive this call. If the query ends before the task runs, the router
  // is still alive and Answer finds no entry.
  CefRefPtr<RouterBrowserSide> router = router_;
  const int64 id = query_id_;
  CefString copy = response;
  OnUiThread([router, id, copy]() {
    if (router)
      router->Answer(id, true, copy, 0, CefString());
  });
}

void CallbackImpl::Failure(int error_code, const CefString& error_message) {
  // Works like Success, but ends the query even when it is persistent. After Detach the captured
  // router is null and the task does nothing.
  CefRefPtr<RouterBrowserSide> router = router_;
  const int64 id = query_id_;
  CefString copy = error_message;
  OnUiThread([router, id, error_code, copy]() {
    if (router)
      router->Answer(id, false, CefString(), error_code, copy);
  });
}

}  // namespace
}  // namespace cef_runtime

CefRefPtr<CefMessageRouterBrowserSide> CefMessageRouterBrowserSide::Create(
    const CefMessageRouterConfig& config) {
  // With equal names both message names would be equal too, and OnProcessMessageReceived, which
  // tests for the query first, would treat cancellations as queries.
  if (config.js_query_function.empty() || config.js_cancel_function.empty() ||
      config.js_query_function.ToString() ==
          config.js_cancel_function.ToString()) {
    LOG(ERROR) << "message router configuration needs two distinct function "
                  "names";
    return nullptr;
  }
  return new cef_runtime::RouterBrowserSide(config);
}
