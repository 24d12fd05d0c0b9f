/*
 * Prepares a frame's script context for its page. SetOriginSecurityToken gives contexts of equal
 * origin the same V8 token, which V8 compares when script in one context reaches into another.
 * BootstrapPage installs the page script and then links the window to its ancestors; it does not
 * set the token itself.
 */
#include "renderer/page_context.h"

#include <map>
#include <string>

#include "include/base/cef_logging.h"
#include "page/page_script.h"
#include "renderer/page_fetcher.h"
#include "v8/context_state.h"
#include "v8/v8_runtime.h"

namespace cef_runtime {

namespace {

// The window stands in for an ancestor without a context, so in a main frame parent and top are
// the window itself.
void SetFrameAncestors(RendererFrame* frame, CefRefPtr<CefV8Value> window) {
  const auto fixed = static_cast<CefV8Value::PropertyAttribute>(
      V8_PROPERTY_ATTRIBUTE_READONLY | V8_PROPERTY_ATTRIBUTE_DONTDELETE);
  RendererFrame* parent = frame->parent_frame();
  RendererFrame* top = frame;
  while (top->parent_frame())
    top = top->parent_frame();
  CefRefPtr<CefV8Context> parent_context =
      parent ? parent->GetV8Context() : nullptr;
  CefRefPtr<CefV8Context> top_context = top->GetV8Context();
  window->SetValue(
      "parent", parent_context ? parent_context->GetGlobal() : window, fixed);
  window->SetValue("top", top_context ? top_context->GetGlobal() : window,
                   fixed);
}

}  // namespace

void SetOriginSecurityToken(RendererFrame* frame) {
  ContextState* state = frame->context_state();
  if (!state)
    return;
  v8::Isolate* isolate = V8Runtime::Get()->isolate();
  // Never deleted, so no v8::Global is destroyed at process exit.
  static std::map<std::string, v8::Global<v8::String>>* tokens =
      new std::map<std::string, v8::Global<v8::String>>();
  v8::HandleScope scope(isolate);
  const std::string origin = UrlOrigin(frame->url());
  v8::Global<v8::String>& token = (*tokens)[origin];
  if (token.IsEmpty()) {
    token.Reset(
        isolate,
        v8::String::NewFromUtf8(isolate, origin.c_str()).ToLocalChecked());
  }
  state->Local(isolate)->SetSecurityToken(token.Get(isolate));
}

void BootstrapPage(RendererFrame* frame,
                   CefRefPtr<CefV8Value> natives,
                   const std::string& user_agent,
                   FramePage* page) {
  CefRefPtr<CefV8Context> context = frame->GetV8Context();
  PageScriptInput input;
  input.url = frame->url();
  input.user_agent = user_agent;
  // Moves the document out: page->html is empty afterwards.
  input.html.swap(page->html);
  std::string error;
  page->page =
      InstallPageScript(frame->context_state(), natives, input, &error);
  if (!page->page)
    LOG(ERROR) << "page globals failed: " << error;
  // Done even when the page script failed to install.
  SetFrameAncestors(frame, context->GetGlobal());
}

}  // namespace cef_runtime
