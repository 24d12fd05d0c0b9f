// CefDOMNode over a node of a frame's DOM (an object of the page script's
// DOM library). Every read goes to the live node through the page's node
// helpers, in the frame's context; once the context is gone the node reads
// as empty. Renderer main thread only.
#ifndef CEF_RUNTIME_SRC_FRAME_DOM_NODE_IMPL_H_
#define CEF_RUNTIME_SRC_FRAME_DOM_NODE_IMPL_H_

#include "include/cef_dom.h"
#include "include/cef_v8.h"

namespace cef_runtime {

class DomNodeImpl : public CefDOMNode {
 public:
  // `nodes` is the page object's `nodes` member; `node` a DOM node of the
  // same context. Null when `node` is not an object.
  static CefRefPtr<CefDOMNode> Create(CefRefPtr<CefV8Context> context,
                                      CefRefPtr<CefV8Value> nodes,
                                      CefRefPtr<CefV8Value> node);

  Type GetType() override;
  bool IsText() override;
  bool IsElement() override;
  bool IsEditable() override;
  bool IsFormControlElement() override;
  CefString GetFormControlElementType() override;
  bool IsSame(CefRefPtr<CefDOMNode> that) override;
  CefString GetName() override;
  CefString GetValue() override;
  bool SetValue(const CefString& value) override;
  CefString GetAsMarkup() override;
  CefRefPtr<CefDOMNode> GetParent() override;
  CefRefPtr<CefDOMNode> GetPreviousSibling() override;
  CefRefPtr<CefDOMNode> GetNextSibling() override;
  bool HasChildren() override;
  CefRefPtr<CefDOMNode> GetFirstChild() override;
  CefRefPtr<CefDOMNode> GetLastChild() override;
  CefString GetElementTagName() override;
  bool HasElementAttributes() override;
  bool HasElementAttribute(const CefString& attr_name) override;
  CefString GetElementAttribute(const CefString& attr_name) override;
  void GetElementAttributes(AttributeMap& attr_map) override;
  bool SetElementAttribute(const CefString& attr_name,
                           const CefString& value) override;
  CefString GetElementInnerText() override;

  CefRefPtr<CefV8Value> node() const { return node_; }

 private:
  // What describe() tells of the node.
  struct Facts {
    int type = 0;  // the DOM's nodeType, 0 when unknown
    std::string name;
    std::string value;
    bool editable = false;
    bool form_control = false;
    std::string form_control_type;
  };

  DomNodeImpl(CefRefPtr<CefV8Context> context,
              CefRefPtr<CefV8Value> nodes,
              CefRefPtr<CefV8Value> node);

  // Calls nodes.<function>(node, arguments...) in the frame's context.
  CefRefPtr<CefV8Value> Call(const char* function,
                             const CefV8ValueList& arguments = {});
  Facts Describe();
  CefRefPtr<CefDOMNode> Relative(const char* which);

  CefRefPtr<CefV8Context> context_;
  CefRefPtr<CefV8Value> nodes_;
  CefRefPtr<CefV8Value> node_;
  IMPLEMENT_REFCOUNTING(DomNodeImpl);
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_FRAME_DOM_NODE_IMPL_H_
