/*
 * Calls a named function of a page object, with that object as the receiver, and reduces failures
 * to a null result.
 */
#include "script/frame_page.h"

namespace cef_runtime {

CefRefPtr<CefV8Value> CallPage(const FramePage& page,
                               CefRefPtr<CefV8Context> context,
                               const char* function,
                               const CefV8ValueList& arguments) {
  if (!page.page || !context || !context->IsValid() || !page.page->IsValid())
    return nullptr;
  CefRefPtr<CefV8Value> callee = page.page->GetValue(function);
  if (!callee || !callee->IsFunction())
    return nullptr;
  CefRefPtr<CefV8Value> result =
      callee->ExecuteFunctionWithContext(context, page.page, arguments);
  // The exception stays on the function object until cleared; the caller sees only null.
  if (callee->HasException())
    callee->ClearException();
  return result;
}

}  // namespace cef_runtime
