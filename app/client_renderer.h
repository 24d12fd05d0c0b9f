// client::renderer::ClientRenderDelegate: the render delegate that hosts the
// renderer side of the message router (cefQuery / cefQueryCancel) and tells
// the browser when keyboard focus moves between editable and non-editable
// elements. client::renderer::CreateDelegates adds one to a delegate set.
#ifndef QOR_APP_CLIENT_RENDERER_H_
#define QOR_APP_CLIENT_RENDERER_H_

#include "app/client_app_renderer.h"
#include "common/process_messages.h"
#include "include/wrapper/cef_message_router.h"

namespace client {
namespace renderer {

// Name of the focus report sent to the browser.
inline constexpr const char* kFocusedNodeChangedMessage =
    qor::messages::kFocusedNodeChanged;

// Creates one ClientRenderDelegate and inserts it into |delegates|.
void CreateDelegates(ClientAppRenderer::DelegateSet& delegates);

class ClientRenderDelegate : public ClientAppRenderer::Delegate {
 public:
  ClientRenderDelegate();

  void OnWebKitInitialized(CefRefPtr<ClientAppRenderer> app) override;
  void OnContextCreated(CefRefPtr<ClientAppRenderer> app,
                        CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<ClientAppRenderer> app,
                         CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override;
  void OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer> app,
                            CefRefPtr<CefBrowser> browser,
                            CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefDOMNode> node) override;
  bool OnProcessMessageReceived(CefRefPtr<ClientAppRenderer> app,
                                CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // The editable state last reported (shared by every browser and frame).
  bool focused_node_editable() const { return focused_node_editable_; }
  bool has_router() const { return router_ != nullptr; }

 private:
  ~ClientRenderDelegate() override;

  bool focused_node_editable_;
  CefRefPtr<CefMessageRouterRendererSide> router_;

  IMPLEMENT_REFCOUNTING(ClientRenderDelegate);
  DISALLOW_COPY_AND_ASSIGN(ClientRenderDelegate);
};

}  // namespace renderer
}  // namespace client

#endif  // QOR_APP_CLIENT_RENDERER_H_
