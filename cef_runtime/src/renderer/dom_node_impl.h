// CefDOMNode for an element of a loaded page (PageElement). Its value is
// read live from the page's element object while the frame's context lives.
#ifndef CEF_RUNTIME_SRC_RENDERER_DOM_NODE_IMPL_H_
#define CEF_RUNTIME_SRC_RENDERER_DOM_NODE_IMPL_H_

#include "include/cef_dom.h"
#include "include/cef_v8.h"
#include "page/page_document.h"

namespace cef_runtime {

// Holds a copy of the element, taken when the node is made, plus a handle to the page's object for
// it. It models a lone element: relatives are reported as null and there are no child nodes, so a
// walk from here ends at once.
class DomNodeImpl : public CefDOMNode {
 public:
  // `object` may be null; the value then comes from the copy alone.
  DomNodeImpl(const PageElement& element, CefRefPtr<CefV8Value> object);

  Type GetType() override { return DOM_NODE_TYPE_ELEMENT; }
  bool IsText() override { return false; }
  bool IsElement() override { return true; }
  bool IsEditable() override { return element_.IsEditable(); }
  bool IsFormControlElement() override { return element_.IsFormControl(); }
  CefString GetFormControlElementType() override {
    return element_.FormControlType();
  }
  bool IsSame(CefRefPtr<CefDOMNode> that) override;
  CefString GetName() override;
  CefString GetValue() override;
  bool SetValue(const CefString& value) override;
  CefString GetAsMarkup() override;
  CefRefPtr<CefDOMNode> GetParent() override { return nullptr; }
  CefRefPtr<CefDOMNode> GetPreviousSibling() override { return nullptr; }
  CefRefPtr<CefDOMNode> GetNextSibling() override { return nullptr; }
  // False even when the element has text, which is given by GetElementInnerText() and not as a
  // child node.
  bool HasChildren() override { return false; }
  CefRefPtr<CefDOMNode> GetFirstChild() override { return nullptr; }
  CefRefPtr<CefDOMNode> GetLastChild() override { return nullptr; }
  CefString GetElementTagName() override;
  bool HasElementAttributes() override { return !element_.attributes.empty(); }
  bool HasElementAttribute(const CefString& attr_name) override;
  CefString GetElementAttribute(const CefString& attr_name) override;
  void GetElementAttributes(AttributeMap& attr_map) override;
  bool SetElementAttribute(const CefString& attr_name,
                           const CefString& value) override;
  CefString GetElementInnerText() override { return element_.text; }

 private:
  // Not shared with the page or with other nodes: SetValue() and SetElementAttribute() change this
  // copy, and markup and attribute reads see the change.
  PageElement element_;
  CefRefPtr<CefV8Value> object_;
  IMPLEMENT_REFCOUNTING(DomNodeImpl);
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_RENDERER_DOM_NODE_IMPL_H_
