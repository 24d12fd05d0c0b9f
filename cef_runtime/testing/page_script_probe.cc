/*
 * Installs the page script over stubbed native helpers. InstallPageScriptForTest enters the
 * frame's context, fills one object with a function for each native name, all served by a single
 * IdleNatives handler, and hands it to InstallPageScript. The context has to be entered before the
 * functions and the object are made, and is left once the script has run.
 */
#include "testing/page_script_probe.h"

#include "frame/renderer_frame.h"
#include "renderer/page_natives.h"
#include "script/page_script.h"

namespace cef_runtime {
namespace testing {

namespace {

class IdleNatives : public CefV8Handler {
 public:
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> /*object*/,
               const CefV8ValueList& /*arguments*/,
               CefRefPtr<CefV8Value>& retval,
               CefString& /*exception*/) override {
    // viewWidth answers 800, setTimer and request answer 1; for other names retval stays as it
    // came and the call still counts as handled.
    if (name == "viewWidth" || name == "setTimer" || name == "request")
      retval = CefV8Value::CreateInt(name == "viewWidth" ? 800 : 1);
    return true;
  }
  IMPLEMENT_REFCOUNTING(IdleNatives);
};

}  // namespace

CefRefPtr<CefV8Value> InstallPageScriptForTest(CefRefPtr<CefFrame> frame,
                                               const std::string& html,
                                               std::string* error) {
  auto* renderer_frame = dynamic_cast<RendererFrame*>(frame.get());
  CefRefPtr<CefV8Context> context = frame ? frame->GetV8Context() : nullptr;
  // Enter comes last in the chain, so this early return leaves no context entered.
  if (!renderer_frame || !context || !context->Enter()) {
    *error = "the frame has no context";
    return nullptr;
  }
  CefRefPtr<CefV8Handler> handler = new IdleNatives();
  CefRefPtr<CefV8Value> natives = CefV8Value::CreateObject(nullptr, nullptr);
  // Every native the renderer offers, by the renderer's own table.
  for (const std::string& name : PageNatives::Names()) {
    natives->SetValue(name, CefV8Value::CreateFunction(name, handler),
                      V8_PROPERTY_ATTRIBUTE_NONE);
  }
  PageScriptInput input;
  input.url = frame->GetURL().ToString();
  input.user_agent = "test";
  input.html = html;
  CefRefPtr<CefV8Value> page =
      InstallPageScript(renderer_frame->context_state(), natives, input, error);
  context->Exit();
  return page;
}

}  // namespace testing
}  // namespace cef_runtime
