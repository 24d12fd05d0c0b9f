/*
 * Passes CEF's render-process callbacks on to a set of delegates and merges their answers into
 * one. OnRenderThreadCreated fills the set, so it has to run before the other callbacks; until
 * then they find no delegate and return false or null where a result is due. Plain notifications
 * visit the whole set, while the navigation, message and load-handler callbacks stop at the first
 * delegate that claims the event. Delegate calls go through Guarded, so one that throws does not
 * keep the next from being called.
 */
#include "app/client_app_renderer.h"

#include <exception>

#include "include/base/cef_logging.h"

namespace client {

namespace {

// Runs one delegate callback; an exception it lets escape is logged and
// stops nothing else (the callback then counts as not having claimed the
// event). Nothing thrown inside a delegate leaves the framework callback.
template <typename Fn>
void Guarded(const char* callback, Fn&& fn) {
  // Standard exceptions are caught first because they carry a text to log; the catch-all takes
  // anything else, which has no what() to read.
  try {
    fn();
  } catch (const std::exception& e) {
    LOG(ERROR) << callback << ": a render delegate failed: " << e.what();
  } catch (...) {
    LOG(ERROR) << callback << ": a render delegate failed";
  }
}

}  // namespace

ClientAppRenderer::ClientAppRenderer() = default;

ClientAppRenderer::~ClientAppRenderer() {
  // Release every delegate before the members of ClientApp go.
  delegates_.clear();
}

CefRefPtr<CefRenderProcessHandler>
ClientAppRenderer::GetRenderProcessHandler() {
  // CEF gets a counted reference to this same object, so application and handler share one
  // lifetime and one delegate set.
  return this;
}

void ClientAppRenderer::OnRenderThreadCreated(
    CefRefPtr<CefListValue> extra_info) {
  // Filling comes first, so that the new delegates also receive this callback. If CreateDelegates
  // throws partway, those already inserted stay in the set and the loop below still reaches them.
  Guarded("OnRenderThreadCreated", [&] { CreateDelegates(delegates_); });
  for (const auto& delegate : delegates_) {
    Guarded("OnRenderThreadCreated",
            [&] { delegate->OnRenderThreadCreated(this, extra_info); });
  }
}

void ClientAppRenderer::OnWebKitInitialized() {
  for (const auto& delegate : delegates_)
    Guarded("OnWebKitInitialized",
            [&] { delegate->OnWebKitInitialized(this); });
}

void ClientAppRenderer::OnBrowserCreated(CefRefPtr<CefBrowser> browser) {
  for (const auto& delegate : delegates_) {
    Guarded("OnBrowserCreated",
            [&] { delegate->OnBrowserCreated(this, browser); });
  }
}

void ClientAppRenderer::OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) {
  for (const auto& delegate : delegates_) {
    Guarded("OnBrowserDestroyed",
            [&] { delegate->OnBrowserDestroyed(this, browser); });
  }
}

CefRefPtr<CefLoadHandler> ClientAppRenderer::GetLoadHandler() {
  CefRefPtr<CefLoadHandler> load_handler;
  // An exception leaves load_handler null, so the search moves on. Set order follows object
  // addresses, so if two delegates offered a handler, the winner could differ from run to run.
  for (auto it = delegates_.begin(); it != delegates_.end() && !load_handler;
       ++it) {
    Guarded("GetLoadHandler",
            [&] { load_handler = (*it)->GetLoadHandler(this); });
  }
  return load_handler;
}

bool ClientAppRenderer::OnBeforeNavigation(CefRefPtr<CefBrowser> browser,
                                           CefRefPtr<CefFrame> frame,
                                           CefRefPtr<CefRequest> request,
                                           NavigationType navigation_type,
                                           bool is_redirect) {
  for (const auto& delegate : delegates_) {
    // Fresh for each delegate, so a throw before the assignment counts as no objection. With three
    // delegates where the first throws and the second returns true, the navigation is cancelled
    // and the third is not asked.
    bool cancel = false;
    Guarded("OnBeforeNavigation", [&] {
      cancel = delegate->OnBeforeNavigation(this, browser, frame, request,
                                            navigation_type, is_redirect);
    });
    if (cancel)
      return true;
  }
  return false;
}

void ClientAppRenderer::OnContextCreated(CefRefPtr<CefBrowser> browser,
                                         CefRefPtr<CefFrame> frame,
                                         CefRefPtr<CefV8Context> context) {
  for (const auto& delegate : delegates_) {
    Guarded("OnContextCreated",
            [&] { delegate->OnContextCreated(this, browser, frame, context); });
  }
}

void ClientAppRenderer::OnContextReleased(CefRefPtr<CefBrowser> browser,
                                          CefRefPtr<CefFrame> frame,
                                          CefRefPtr<CefV8Context> context) {
  for (const auto& delegate : delegates_) {
    Guarded("OnContextReleased", [&] {
      delegate->OnContextReleased(this, browser, frame, context);
    });
  }
}

void ClientAppRenderer::OnUncaughtException(
    CefRefPtr<CefBrowser> browser,
    CefRefPtr<CefFrame> frame,
    CefRefPtr<CefV8Context> context,
    CefRefPtr<CefV8Exception> exception,
    CefRefPtr<CefV8StackTrace> stackTrace) {
  for (const auto& delegate : delegates_) {
    Guarded("OnUncaughtException", [&] {
      delegate->OnUncaughtException(this, browser, frame, context, exception,
                                    stackTrace);
    });
  }
}

void ClientAppRenderer::OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser,
                                             CefRefPtr<CefFrame> frame,
                                             CefRefPtr<CefDOMNode> node) {
  for (const auto& delegate : delegates_) {
    Guarded("OnFocusedNodeChanged", [&] {
      delegate->OnFocusedNodeChanged(this, browser, frame, node);
    });
  }
}

bool ClientAppRenderer::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser,
    CefProcessId source_process,
    CefRefPtr<CefProcessMessage> message) {
  for (const auto& delegate : delegates_) {
    // Starts at false, so a delegate that throws leaves the message unclaimed and the next one is
    // offered it.
    bool handled = false;
    Guarded("OnProcessMessageReceived", [&] {
      handled = delegate->OnProcessMessageReceived(this, browser,
                                                   source_process, message);
    });
    if (handled)
      return true;
  }
  return false;
}

}  // namespace client
