/*
 * Connects the renderer side of CEF's message router to the delegate callbacks and reports focus
 * changes to the browser process. The router is created in OnWebKitInitialized, and the context
 * and message callbacks do nothing until it exists. Focus reports bypass the router: the new state
 * is compared with the last one, and a change goes out as a message of its own.
 */
#include "app/client_renderer.h"

#include "include/cef_dom.h"
#include "include/cef_process_message.h"

namespace client {
namespace renderer {

void CreateDelegates(ClientAppRenderer::DelegateSet& delegates) {
  CefRefPtr<ClientAppRenderer::Delegate> delegate(new ClientRenderDelegate());
  // The set compares pointers, so each call adds one more delegate; the set's reference keeps it
  // alive after the local one goes.
  delegates.insert(delegate);
}

ClientRenderDelegate::ClientRenderDelegate() : focused_node_editable_(false) {}

ClientRenderDelegate::~ClientRenderDelegate() = default;

void ClientRenderDelegate::OnWebKitInitialized(
    CefRefPtr<ClientAppRenderer> /* app */) {
  // The defaults give "cefQuery"/"cefQueryCancel" and their "...Msg"
  // messages, which the browser side expects.
  CefMessageRouterConfig config;
  router_ = CefMessageRouterRendererSide::Create(config);
}

void ClientRenderDelegate::OnContextCreated(
    CefRefPtr<ClientAppRenderer> /* app */,
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefRefPtr<CefV8Context> context) {
  if (router_)
    router_->OnContextCreated(browser, frame, context);
}

void ClientRenderDelegate::OnContextReleased(
    CefRefPtr<ClientAppRenderer> /* app */,
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefRefPtr<CefV8Context> context) {
  if (router_)
    router_->OnContextReleased(browser, frame, context);
}

void ClientRenderDelegate::OnFocusedNodeChanged(
    CefRefPtr<ClientAppRenderer> /* app */,
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> /* frame */,
    CefRefPtr<CefDOMNode> node) {
  // A null node counts as not editable. Moving from one text field to another gives true twice, so
  // nothing is sent; moving on to a link gives false and sends one message.
  const bool editable = node && node->IsEditable();
  if (editable == focused_node_editable_)
    return;
  // Without a browser nothing can be reported, so the last reported state
  // stays as it was.
  if (!browser)
    return;
  focused_node_editable_ = editable;

  CefRefPtr<CefProcessMessage> message =
      CefProcessMessage::Create(kFocusedNodeChangedMessage);
  message->GetArgumentList()->SetBool(
      qor::messages::kFocusedNodeChangedEditableSlot, editable);
  browser->SendProcessMessage(PID_BROWSER, message);
}

bool ClientRenderDelegate::OnProcessMessageReceived(
    CefRefPtr<ClientAppRenderer> /* app */,
    CefRefPtr<CefBrowser> browser,
    CefProcessId source_process,
    CefRefPtr<CefProcessMessage> message) {
  if (!router_)
    return false;
  // The router claims just its own replies; false for other messages lets ClientAppRenderer offer
  // them to the next delegate.
  return router_->OnProcessMessageReceived(browser, source_process, message);
}

}  // namespace renderer
}  // namespace client
