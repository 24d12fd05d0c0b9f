/*
 * Drives the life of browsers, frames and script contexts, and calls the application's handler and
 * the delegate at each step. Start comes first, then CreateBrowser, AddFrame and CreateContext;
 * teardown runs the other way, with contexts released before their frames are removed and frames
 * removed before the browser is detached. Browsers are owned by the map here and frames by their
 * browser, so the raw pointers handed out last only until removal. The handler is optional, while
 * the delegate is used without a null check and must outlive the host.
 */
#include "frame/renderer_host.h"

#include <vector>

#include "include/base/cef_logging.h"
#include "v8/v8_context_impl.h"
#include "v8/v8_runtime.h"

namespace cef_runtime {

namespace {

// Shared by all hosts in the process, so frame identifiers do not repeat between browsers.
// Counting starts at 1, which leaves 0 free to mean no frame, as PageDrag uses it.
int64 g_next_frame_id = 1;

}  // namespace

RendererHost::RendererHost(CefRefPtr<CefApp> app, Delegate* delegate)
    : app_(app), delegate_(delegate) {
  if (app_)
    handler_ = app_->GetRenderProcessHandler();
}

RendererHost::~RendererHost() {
  // Teardown still calls the handler and the delegate, so both have to be usable at this point.
  DestroyAllBrowsers();
}

void RendererHost::Start(CefRefPtr<CefListValue> extra_info) {
  if (started_)
    return;
  // Set before the callbacks so that a nested call to Start returns at once.
  started_ = true;
  // V8 starts before WebKit is reported initialised, so that extensions
  // registered from OnWebKitInitialized apply to every context.
  V8Runtime::Get();
  if (!extra_info)
    extra_info = CefListValue::Create();
  if (handler_) {
    handler_->OnRenderThreadCreated(extra_info);
    handler_->OnWebKitInitialized();
  }
}

RendererBrowser* RendererHost::CreateBrowser(int id) {
  if (browsers_.count(id))
    return nullptr;
  CefRefPtr<RendererBrowser> browser = new RendererBrowser(this, id);
  // Registered before the callback, so FindBrowser already finds the browser from within
  // OnBrowserCreated.
  browsers_[id] = browser;
  if (handler_)
    handler_->OnBrowserCreated(browser.get());
  return browser.get();
}

RendererBrowser* RendererHost::FindBrowser(int id) const {
  auto it = browsers_.find(id);
  return it == browsers_.end() ? nullptr : it->second.get();
}

void RendererHost::DestroyBrowser(int id) {
  auto it = browsers_.find(id);
  if (it == browsers_.end())
    return;
  // Keeps the browser alive past the erase below, since Detach is still to be called on it.
  CefRefPtr<RendererBrowser> browser = it->second;
  RemoveFrames(browser.get());
  if (handler_)
    handler_->OnBrowserDestroyed(browser.get());
  // Erases by id rather than through the iterator, because application callbacks have run since
  // the lookup; an id that is already gone is simply ignored.
  browsers_.erase(id);
  browser->Detach();
}

void RendererHost::DestroyAllBrowsers() {
  // Starts again from begin() each time, as DestroyBrowser erases the entry it was given.
  while (!browsers_.empty())
    DestroyBrowser(browsers_.begin()->first);
}

RendererFrame* RendererHost::AddFrame(RendererBrowser* browser,
                                      RendererFrame* parent,
                                      const std::string& name,
                                      const std::string& url) {
  CefRefPtr<RendererFrame> frame =
      new RendererFrame(browser, parent, g_next_frame_id++, name, url);
  browser->AddFrame(frame);
  return frame.get();
}

void RendererHost::RemoveFrames(RendererBrowser* browser) {
  // Sub-frames first (the reverse of creation order), the main frame last.
  std::vector<CefRefPtr<RendererFrame>> frames = browser->frames();
  // Works on a copy of the list, since RemoveFrame changes the browser's own. All contexts are
  // released in a first pass, while every frame is still attached, so OnContextReleased can still
  // reach the browser and parent frames. With frames main, A, B both passes go B, A, main.
  for (auto it = frames.rbegin(); it != frames.rend(); ++it)
    ReleaseContext(it->get());
  for (auto it = frames.rbegin(); it != frames.rend(); ++it)
    browser->RemoveFrame(it->get());
}

bool RendererHost::CreateContext(RendererFrame* frame) {
  if (!frame || !frame->browser())
    return false;
  // A frame has one context at a time; the old one goes through the full release callbacks first.
  // If V8 then refuses a new one, the frame is left with none.
  if (frame->context_state() && frame->context_state()->valid())
    ReleaseContext(frame);
  ContextState* state =
      V8Runtime::Get()->CreateContext(frame->browser(), frame, page_contexts_);
  if (!state) {
    LOG(ERROR) << "V8 could not create a context for frame "
               << frame->GetIdentifier();
    return false;
  }
  // Stored before the callbacks, because the delegate is given only the frame and has to find the
  // context through it.
  frame->set_context_state(state);
  delegate_->OnContextMade(frame);
  if (handler_) {
    // The new context is entered for the whole callback, so that the
    // application can make its V8 values there.
    CefRefPtr<CefV8Context> context = new V8ContextImpl(state);
    // Exit must pair with a successful Enter, hence the remembered result.
    const bool entered = context->Enter();
    handler_->OnContextCreated(frame->browser(), frame, context);
    if (entered)
      context->Exit();
  }
  return true;
}

void RendererHost::ReleaseContext(RendererFrame* frame) {
  ContextState* state = frame ? frame->context_state() : nullptr;
  // Makes a repeated release harmless: a second call finds no valid state and fires no callbacks.
  if (!state || !state->valid())
    return;
  if (handler_) {
    CefRefPtr<CefV8Context> context = new V8ContextImpl(state);
    const bool entered = context->Enter();
    handler_->OnContextReleased(frame->browser(), frame, context);
    if (entered)
      context->Exit();
  }
  // The handler, then the delegate, see the context while it is still alive; only then does V8
  // drop it. The frame's pointer is cleared last so that both can still read it.
  delegate_->OnContextGone(frame);
  V8Runtime::Get()->ReleaseContext(state);
  frame->set_context_state(nullptr);
}

bool RendererHost::ExecuteJavaScript(RendererFrame* frame,
                                     const CefString& code,
                                     const CefString& script_url,
                                     int start_line) {
  ContextState* state = frame ? frame->context_state() : nullptr;
  if (!state || !state->valid())
    return false;
  ScriptOutcome outcome =
      V8Runtime::Get()->RunScript(state, code, script_url, start_line);
  // The error is reported before returning, so by the time a caller sees false the handler and
  // delegate have been told.
  if (!outcome.ok)
    ReportUncaughtException(frame, outcome.exception, outcome.stack_trace);
  return outcome.ok;
}

void RendererHost::ReportUncaughtException(
    RendererFrame* frame,
    CefRefPtr<CefV8Exception> exception,
    CefRefPtr<CefV8StackTrace> stack_trace) {
  // Without a context state there is nothing to wrap for the handler, and the delegate is not told
  // either.
  if (!frame || !frame->context_state())
    return;
  if (handler_) {
    CefRefPtr<CefV8Context> context = new V8ContextImpl(frame->context_state());
    handler_->OnUncaughtException(frame->browser(), frame, context, exception,
                                  stack_trace);
  }
  if (exception)
    delegate_->OnScriptError(frame, exception);
}

bool RendererHost::DeliverProcessMessage(
    RendererBrowser* browser,
    const CefRefPtr<CefProcessMessage>& message) {
  if (!handler_ || !browser || !message)
    return false;
  return handler_->OnProcessMessageReceived(browser, PID_BROWSER, message);
}

void RendererHost::NotifyFocusedNodeChanged(RendererFrame* frame,
                                            CefRefPtr<CefDOMNode> node) {
  if (!handler_ || !frame || !frame->browser())
    return;
  // Set before the callback so that GetFocusedFrame, called from within it, already returns this
  // frame.
  frame->browser()->set_focused_frame(frame);
  handler_->OnFocusedNodeChanged(frame->browser(), frame, node);
}

bool RendererHost::SendToBrowser(RendererBrowser* browser,
                                 const CefRefPtr<CefProcessMessage>& message) {
  return delegate_->SendToBrowser(browser, message);
}

}  // namespace cef_runtime
