/*
 * Answers document queries by running script in the frame's context: a helper function is looked
 * up on the page's helper object and called, and an object result is wrapped as a node. Nothing is
 * cached, so each query sees the DOM as it is at that moment. When a step fails, node getters
 * return null and string getters an empty string.
 */
#include "frame/dom_document_impl.h"

#include "frame/dom_node_impl.h"
#include "network/page_fetcher.h"

namespace cef_runtime {

// Null when the context or helper object is gone, or when the named member is not a function.
CefRefPtr<CefV8Value> DomDocumentImpl::Call(const char* function,
                                            const CefV8ValueList& arguments) {
  if (!context_ || !context_->IsValid() || !nodes_ || !nodes_->IsValid())
    return nullptr;
  CefRefPtr<CefV8Value> callee = nodes_->GetValue(function);
  if (!callee || !callee->IsFunction())
    return nullptr;
  CefRefPtr<CefV8Value> result =
      callee->ExecuteFunctionWithContext(context_, nodes_, arguments);
  // The exception state stays on the function handle, so it is cleared here and callers only see
  // the missing result.
  if (callee->HasException())
    callee->ClearException();
  return result;
}

CefRefPtr<CefDOMNode> DomDocumentImpl::Node(CefRefPtr<CefV8Value> value) {
  return DomNodeImpl::Create(context_, nodes_, value);
}

CefRefPtr<CefDOMNode> DomDocumentImpl::DocumentMember(const char* name) {
  CefRefPtr<CefV8Value> document = Call("document");
  if (!document || !document->IsObject())
    return nullptr;
  return Node(document->GetValue(name));
}

CefRefPtr<CefDOMNode> DomDocumentImpl::GetDocument() {
  return Node(Call("document"));
}

CefRefPtr<CefDOMNode> DomDocumentImpl::GetBody() {
  return DocumentMember("body");
}

CefRefPtr<CefDOMNode> DomDocumentImpl::GetHead() {
  return DocumentMember("head");
}

CefString DomDocumentImpl::GetTitle() {
  CefRefPtr<CefV8Value> title = Call("title");
  return title && title->IsString() ? title->GetStringValue() : CefString();
}

CefRefPtr<CefDOMNode> DomDocumentImpl::GetElementById(const CefString& id) {
  CefRefPtr<CefV8Value> document = Call("document");
  if (!document || !document->IsObject())
    return nullptr;
  CefRefPtr<CefV8Value> find = document->GetValue("getElementById");
  if (!find || !find->IsFunction())
    return nullptr;
  // The document is passed as the receiver because the DOM method needs it as `this`. An unmatched
  // id gives a script null, which Node() turns into a null pointer.
  CefRefPtr<CefV8Value> found = find->ExecuteFunctionWithContext(
      context_, document, {CefV8Value::CreateString(id)});
  if (find->HasException())
    find->ClearException();
  return Node(found);
}

CefRefPtr<CefDOMNode> DomDocumentImpl::GetFocusedNode() {
  return Node(Call("focused"));
}

CefString DomDocumentImpl::GetBaseURL() {
  CefRefPtr<CefV8Value> url = Call("baseUrl");
  return url && url->IsString() ? url->GetStringValue() : CefString();
}

CefString DomDocumentImpl::GetCompleteURL(const CefString& partialURL) {
  return ResolveUrl(GetBaseURL().ToString(), partialURL.ToString());
}

}  // namespace cef_runtime
