/*
 * Prepares a frame's context with a security token shared by its origin and a page object built
 * from the loaded HTML.
 */
#include "script/page_context.h"

#include <map>
#include <string>

#include "include/base/cef_logging.h"
#include "network/page_fetcher.h"
#include "script/page_script.h"
#include "v8/context_state.h"
#include "v8/v8_runtime.h"

namespace cef_runtime {

void SetOriginSecurityToken(RendererFrame* frame) {
  ContextState* state = frame->context_state();
  if (!state)
    return;
  v8::Isolate* isolate = V8Runtime::Get()->isolate();
  // V8 compares tokens by identity, so frames of one origin must get the same string object. The
  // map is never deleted, so its handles are not released at process exit.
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
  PageScriptInput input;
  input.url = frame->url();
  input.user_agent = user_agent;
  // Swapping with the empty input hands over the HTML without a copy and leaves page->html empty.
  input.html.swap(page->html);
  std::string error;
  page->page =
      InstallPageScript(frame->context_state(), natives, input, &error);
  // The page object stays null, so CallPage returns null for this page.
  if (!page->page)
    LOG(ERROR) << "page globals failed: " << error;
}

}  // namespace cef_runtime
