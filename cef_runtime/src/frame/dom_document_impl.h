// CefDOMDocument over a frame's DOM, read live through the page's node
// helpers (see DomNodeImpl) in the frame's context.
#ifndef CEF_RUNTIME_SRC_FRAME_DOM_DOCUMENT_IMPL_H_
#define CEF_RUNTIME_SRC_FRAME_DOM_DOCUMENT_IMPL_H_

#include "include/cef_dom.h"
#include "include/cef_v8.h"

namespace cef_runtime {

class DomDocumentImpl : public CefDOMDocument {
 public:
  // `nodes` is the page object's `nodes` member.
  DomDocumentImpl(CefRefPtr<CefV8Context> context, CefRefPtr<CefV8Value> nodes)
      : context_(context), nodes_(nodes) {}

  Type GetType() override { return DOM_DOCUMENT_TYPE_HTML; }
  CefRefPtr<CefDOMNode> GetDocument() override;
  CefRefPtr<CefDOMNode> GetBody() override;
  CefRefPtr<CefDOMNode> GetHead() override;
  CefString GetTitle() override;
  CefRefPtr<CefDOMNode> GetElementById(const CefString& id) override;
  CefRefPtr<CefDOMNode> GetFocusedNode() override;
  bool HasSelection() override { return false; }
  int GetSelectionStartOffset() override { return 0; }
  int GetSelectionEndOffset() override { return 0; }
  CefString GetSelectionAsMarkup() override { return CefString(); }
  CefString GetSelectionAsText() override { return CefString(); }
  CefString GetBaseURL() override;
  CefString GetCompleteURL(const CefString& partialURL) override;

 private:
  // nodes.<function>(arguments...) in the frame's context.
  CefRefPtr<CefV8Value> Call(const char* function,
                             const CefV8ValueList& arguments = {});
  CefRefPtr<CefDOMNode> Node(CefRefPtr<CefV8Value> value);
  // A member of the document object ("body", "head").
  CefRefPtr<CefDOMNode> DocumentMember(const char* name);

  CefRefPtr<CefV8Context> context_;
  CefRefPtr<CefV8Value> nodes_;
  IMPLEMENT_REFCOUNTING(DomDocumentImpl);
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_FRAME_DOM_DOCUMENT_IMPL_H_
