// CefV8Context on a ContextState. A light handle: several may refer to the
// same context, and IsSame compares the states.
#ifndef CEF_RUNTIME_SRC_V8_V8_CONTEXT_IMPL_H_
#define CEF_RUNTIME_SRC_V8_V8_CONTEXT_IMPL_H_

#include "include/cef_v8.h"
#include "v8/context_state.h"

namespace cef_runtime {

class V8ContextImpl final : public CefV8Context {
 public:
  explicit V8ContextImpl(ContextState* state) : state_(state) {}

  ContextState* state() const { return state_; }

  bool IsValid() override;
  CefRefPtr<CefBrowser> GetBrowser() override;
  CefRefPtr<CefFrame> GetFrame() override;
  CefRefPtr<CefV8Value> GetGlobal() override;
  bool Enter() override;
  bool Exit() override;
  bool IsSame(CefRefPtr<CefV8Context> that) override;
  bool Eval(const CefString& code,
            const CefString& script_url,
            int start_line,
            CefRefPtr<CefV8Value>& retval,
            CefRefPtr<CefV8Exception>& exception) override;

 private:
  ContextState* state_;

  IMPLEMENT_REFCOUNTING(V8ContextImpl);
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_V8_V8_CONTEXT_IMPL_H_
