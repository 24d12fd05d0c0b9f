// Access to a frame's document: CefFrame::VisitDOM hands a CefDOMDocument to
// a CefDOMVisitor, and CefRenderProcessHandler::OnFocusedNodeChanged hands
// over the focused CefDOMNode. Renderer main thread only; the objects are
// valid while the frame's context lives.
#ifndef CEF_INCLUDE_CEF_DOM_H_
#define CEF_INCLUDE_CEF_DOM_H_

#include <map>

#include "include/cef_base.h"

class CefDOMDocument;

class CefDOMNode : public virtual CefBaseRefCounted {
 public:
  typedef std::map<CefString, CefString> AttributeMap;
  typedef cef_dom_node_type_t Type;

  virtual Type GetType() = 0;
  virtual bool IsText() = 0;
  virtual bool IsElement() = 0;
  // True for text inputs, <textarea> and contenteditable elements.
  virtual bool IsEditable() = 0;
  virtual bool IsFormControlElement() = 0;
  // "text", "password", "textarea", "select-one", "button", ... ; empty for
  // elements that are not form controls.
  virtual CefString GetFormControlElementType() = 0;
  virtual bool IsSame(CefRefPtr<CefDOMNode> that) = 0;
  // Node name ("INPUT" for elements, "#text" for text nodes).
  virtual CefString GetName() = 0;
  // The value of form controls, the text of text nodes.
  virtual CefString GetValue() = 0;
  virtual bool SetValue(const CefString& value) = 0;
  virtual CefString GetAsMarkup() = 0;
  // The document the node belongs to.
  virtual CefRefPtr<CefDOMDocument> GetDocument() = 0;
  virtual CefRefPtr<CefDOMNode> GetParent() = 0;
  virtual CefRefPtr<CefDOMNode> GetPreviousSibling() = 0;
  virtual CefRefPtr<CefDOMNode> GetNextSibling() = 0;
  virtual bool HasChildren() = 0;
  virtual CefRefPtr<CefDOMNode> GetFirstChild() = 0;
  virtual CefRefPtr<CefDOMNode> GetLastChild() = 0;

  // Element members; they return empty results for other nodes.
  virtual CefString GetElementTagName() = 0;
  virtual bool HasElementAttributes() = 0;
  virtual bool HasElementAttribute(const CefString& attr_name) = 0;
  virtual CefString GetElementAttribute(const CefString& attr_name) = 0;
  virtual void GetElementAttributes(AttributeMap& attr_map) = 0;
  virtual bool SetElementAttribute(const CefString& attr_name,
                                   const CefString& value) = 0;
  virtual CefString GetElementInnerText() = 0;
  // The element's box in the view, in view pixels (empty when it is not
  // laid out).
  virtual CefRect GetElementBounds() = 0;
};

class CefDOMDocument : public virtual CefBaseRefCounted {
 public:
  typedef cef_dom_document_type_t Type;

  virtual Type GetType() = 0;
  // The document node.
  virtual CefRefPtr<CefDOMNode> GetDocument() = 0;
  virtual CefRefPtr<CefDOMNode> GetBody() = 0;
  virtual CefRefPtr<CefDOMNode> GetHead() = 0;
  virtual CefString GetTitle() = 0;
  virtual CefRefPtr<CefDOMNode> GetElementById(const CefString& id) = 0;
  // The element that has the focus, or null.
  virtual CefRefPtr<CefDOMNode> GetFocusedNode() = 0;
  // The document's text selection. Pages have no selection yet: false, 0
  // and empty text.
  virtual bool HasSelection() = 0;
  virtual int GetSelectionStartOffset() = 0;
  virtual int GetSelectionEndOffset() = 0;
  virtual CefString GetSelectionAsMarkup() = 0;
  virtual CefString GetSelectionAsText() = 0;
  virtual CefString GetBaseURL() = 0;
  // `partialURL` resolved against the document's base URL.
  virtual CefString GetCompleteURL(const CefString& partialURL) = 0;
};

// Receives the document of CefFrame::VisitDOM.
class CefDOMVisitor : public virtual CefBaseRefCounted {
 public:
  virtual void Visit(CefRefPtr<CefDOMDocument> document) = 0;
};

#endif  // CEF_INCLUDE_CEF_DOM_H_
