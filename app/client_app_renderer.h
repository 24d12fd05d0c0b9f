// client::ClientAppRenderer: the application object of every helper process.
// In a renderer it is its own render-process handler and passes every
// render-process callback on to an address-ordered set of delegates, combining
// their results (first true wins, first non-null load handler wins).
#ifndef QOR_APP_CLIENT_APP_RENDERER_H_
#define QOR_APP_CLIENT_APP_RENDERER_H_

#include <set>

#include "app/client_app.h"
#include "include/cef_render_process_handler.h"

namespace client {

class ClientAppRenderer : public ClientApp, public CefRenderProcessHandler {
 public:
  // A unit of renderer behaviour. Every callback receives the application
  // first; the defaults do nothing and return false or null, so a delegate
  // that does not override a callback never claims it.
  class Delegate : public virtual CefBaseRefCounted {
   public:
    virtual void OnRenderThreadCreated(
        CefRefPtr<ClientAppRenderer> /* app */,
        CefRefPtr<CefListValue> /* extra_info */) {}

    virtual void OnWebKitInitialized(CefRefPtr<ClientAppRenderer> /* app */) {}

    virtual void OnBrowserCreated(CefRefPtr<ClientAppRenderer> /* app */,
                                  CefRefPtr<CefBrowser> /* browser */) {}

    virtual void OnBrowserDestroyed(CefRefPtr<ClientAppRenderer> /* app */,
                                    CefRefPtr<CefBrowser> /* browser */) {}

    virtual CefRefPtr<CefLoadHandler> GetLoadHandler(
        CefRefPtr<ClientAppRenderer> /* app */) {
      return nullptr;
    }

    // Returns true to cancel the navigation.
    virtual bool OnBeforeNavigation(CefRefPtr<ClientAppRenderer> /* app */,
                                    CefRefPtr<CefBrowser> /* browser */,
                                    CefRefPtr<CefFrame> /* frame */,
                                    CefRefPtr<CefRequest> /* request */,
                                    cef_navigation_type_t /* navigation_type */,
                                    bool /* is_redirect */) {
      return false;
    }

    virtual void OnContextCreated(CefRefPtr<ClientAppRenderer> /* app */,
                                  CefRefPtr<CefBrowser> /* browser */,
                                  CefRefPtr<CefFrame> /* frame */,
                                  CefRefPtr<CefV8Context> /* context */) {}

    virtual void OnContextReleased(CefRefPtr<ClientAppRenderer> /* app */,
                                   CefRefPtr<CefBrowser> /* browser */,
                                   CefRefPtr<CefFrame> /* frame */,
                                   CefRefPtr<CefV8Context> /* context */) {}

    virtual void OnUncaughtException(
        CefRefPtr<ClientAppRenderer> /* app */,
        CefRefPtr<CefBrowser> /* browser */,
        CefRefPtr<CefFrame> /* frame */,
        CefRefPtr<CefV8Context> /* context */,
        CefRefPtr<CefV8Exception> /* exception */,
        CefRefPtr<CefV8StackTrace> /* stackTrace */) {}

    // |node| is null when nothing has focus.
    virtual void OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer> /* app */,
                                      CefRefPtr<CefBrowser> /* browser */,
                                      CefRefPtr<CefFrame> /* frame */,
                                      CefRefPtr<CefDOMNode> /* node */) {}

    // Returns true when the message was handled.
    virtual bool OnProcessMessageReceived(
        CefRefPtr<ClientAppRenderer> /* app */,
        CefRefPtr<CefBrowser> /* browser */,
        CefProcessId /* source_process */,
        CefRefPtr<CefProcessMessage> /* message */) {
      return false;
    }
  };

  // Strong references ordered by the address of the delegate object.
  typedef std::set<CefRefPtr<Delegate>> DelegateSet;

  ClientAppRenderer();

  // Fills |delegates| with every render delegate of this program, in the
  // order of their factories. Defined by the program, not here: the helper's
  // list is helper/client_app_delegates_renderer.cc, the only place that
  // knows every delegate; a test that needs another set defines its own.
  static void CreateDelegates(DelegateSet& delegates);

  // CefApp:
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override;

  // CefRenderProcessHandler:
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override;
  void OnWebKitInitialized() override;
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override;
  CefRefPtr<CefLoadHandler> GetLoadHandler() override;
  bool OnBeforeNavigation(CefRefPtr<CefBrowser> browser,
                          CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefRequest> request,
                          NavigationType navigation_type,
                          bool is_redirect) override;
  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;
  void OnContextReleased(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override;
  void OnUncaughtException(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context> context,
                           CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace> stackTrace) override;
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser,
                            CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefDOMNode> node) override;
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  const DelegateSet& delegates() const { return delegates_; }

 protected:
  ~ClientAppRenderer() override;

  DelegateSet delegates_;

 private:
  IMPLEMENT_REFCOUNTING(ClientAppRenderer);
  DISALLOW_COPY_AND_ASSIGN(ClientAppRenderer);
};

}  // namespace client

#endif  // QOR_APP_CLIENT_APP_RENDERER_H_
