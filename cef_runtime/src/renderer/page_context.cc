#include "renderer/page_context.h"

#include <map>
#include <string>

#include "include/base/cef_logging.h"
#include "page/page_bootstrap.h"
#include "renderer/page_fetcher.h"
#include "v8/context_state.h"
#include "v8/v8_runtime.h"

namespace cef_runtime {

namespace {

// Keeps the handles the bootstrap returned.
void KeepPageHandles(CefRefPtr<CefV8Value> result, FramePage* page) {
  CefRefPtr<CefV8Value> objects = result->GetValue("elements");
  const int count = objects ? objects->GetArrayLength() : 0;
  page->element_objects.clear();
  for (int i = 0; i < count; ++i)
    page->element_objects.push_back(objects->GetValue(i));
  page->fire_load = result->GetValue("fireLoad");
}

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
                   CefRefPtr<CefV8Value> info,
                   FramePage* page) {
  CefRefPtr<CefV8Context> context = frame->GetV8Context();
  CefRefPtr<CefV8Value> window = context->GetGlobal();
  CefRefPtr<CefV8Value> bootstrap;
  CefRefPtr<CefV8Exception> exception;
  if (context->Eval(kPageBootstrapScript, kPageBootstrapUrl, 1, bootstrap,
                    exception) &&
      bootstrap->IsFunction()) {
    CefRefPtr<CefV8Value> result =
        bootstrap->ExecuteFunction(window, {natives, info});
    if (result && result->IsObject()) {
      KeepPageHandles(result, page);
    } else if (bootstrap->HasException()) {
      LOG(ERROR) << "page globals failed: "
                 << bootstrap->GetException()->GetMessage().ToString();
    }
  } else if (exception) {
    LOG(ERROR) << "page globals failed: " << exception->GetMessage().ToString();
  }
  SetFrameAncestors(frame, window);
}

}  // namespace cef_runtime
