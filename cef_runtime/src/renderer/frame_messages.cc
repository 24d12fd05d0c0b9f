/*
 * Carries a value from one frame's script context to another's in two steps. Post serializes it to
 * bytes and queues them with ids and origins, so a waiting message holds no V8 handle and no frame
 * pointer. DeliverPending takes messages in posting order, and Deliver finds browser and frame
 * again by id, compares origins, rebuilds the value in the target's context and calls its page.
 */
#include "renderer/frame_messages.h"

#include "frame/renderer_browser.h"
#include "include/base/cef_logging.h"
#include "network/page_fetcher.h"
#include "script/structured_clone.h"
#include "v8/v8_runtime.h"
#include "v8/v8_value_impl.h"

namespace cef_runtime {

// Schemes other than http and https all give "null", which Deliver never accepts as a match, so
// only a message sent to "*" reaches such a page.
std::string MessageOrigin(const std::string& url) {
  const std::string scheme = UrlScheme(url);
  if (scheme != "http" && scheme != "https")
    return "null";
  return UrlOrigin(url);
}

bool FrameMessages::Post(RendererFrame* sender,
                         int64 target_id,
                         CefRefPtr<CefV8Value> data,
                         const std::string& target_origin,
                         std::string* error) {
  ContextState* state = sender ? sender->context_state() : nullptr;
  if (!state || !state->valid() || !sender->browser()) {
    *error = "the sending frame is gone";
    return false;
  }
  v8::Isolate* isolate = V8Runtime::Get()->isolate();
  v8::HandleScope scope(isolate);
  // The entered context is preferred; with none entered, the sender's own is used for the
  // conversion.
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  if (context.IsEmpty())
    context = state->Local(isolate);
  Message message;
  if (!SerializeForClone(isolate, context,
                         V8ValueImpl::ToV8(isolate, context, data),
                         &message.data, error)) {
    return false;
  }
  message.browser_id = sender->browser()->GetIdentifier();
  message.sender_id = sender->GetIdentifier();
  message.target_id = target_id;
  message.sender_origin = MessageOrigin(sender->url());
  message.target_origin = target_origin;
  queue_.push_back(std::move(message));
  return true;
}

void FrameMessages::DeliverPending() {
  // The count is fixed before the loop: with two messages queued and a handler that posts a third,
  // two are delivered and the third stays queued.
  for (size_t count = queue_.size(); count > 0 && !queue_.empty(); --count) {
    // Taken off the queue before delivery, because the page's handler may call Post and change the
    // queue.
    Message message = std::move(queue_.front());
    queue_.pop_front();
    Deliver(message);
  }
}

void FrameMessages::Deliver(const Message& message) {
  RendererBrowser* browser = host_->FindBrowser(message.browser_id);
  RendererFrame* target =
      browser ? browser->FindFrame(message.target_id) : nullptr;
  if (!target || !target->IsValid() || !target->context_state())
    return;
  const std::string target_origin = MessageOrigin(target->url());
  // Asking for "null" by name is refused too: two pages whose origins both read "null" are not
  // thereby the same origin.
  if (message.target_origin != "*" &&
      (message.target_origin != target_origin || target_origin == "null")) {
    // The target is not (or no longer) who the sender meant: dropped.
    LOG(INFO) << "postMessage to a frame of origin " << target_origin
              << " dropped: the sender asked for " << message.target_origin;
    return;
  }
  auto page = pages_->find(target->GetIdentifier());
  CefRefPtr<CefV8Context> context = target->GetV8Context();
  if (page == pages_->end() || !context || !context->Enter())
    return;
  ContextState* state = target->context_state();
  v8::Isolate* isolate = V8Runtime::Get()->isolate();
  {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Context> local = state->Local(isolate);
    v8::TryCatch try_catch(isolate);
    v8::Local<v8::Value> data;
    if (DeserializeClone(isolate, local, message.data).ToLocal(&data)) {
      CallPage(
          page->second, context, "deliverMessage",
          {V8ValueImpl::Wrap(isolate, state, data),
           CefV8Value::CreateString(message.sender_origin),
           CefV8Value::CreateDouble(static_cast<double>(message.sender_id))});
    }
  }
  context->Exit();
}

}  // namespace cef_runtime
