// Stand-ins for a focused DOM node and a load handler, so the application
// and its delegates can be driven without a renderer process (the browser
// and frames come from the test kit, tests/support/fake_browser.h).
#ifndef QOR_TESTS_UNIT_APP_FAKES_H_
#define QOR_TESTS_UNIT_APP_FAKES_H_

#include <string>

#include "include/cef_dom.h"
#include "include/cef_load_handler.h"

namespace app_test {

// A focused element; only IsEditable matters to the code under test.
class FakeNode : public CefDOMNode {
 public:
  explicit FakeNode(bool editable) : editable_(editable) {}

  Type GetType() override { return DOM_NODE_TYPE_ELEMENT; }
  bool IsText() override { return false; }
  bool IsElement() override { return true; }
  bool IsEditable() override { return editable_; }
  bool IsFormControlElement() override { return true; }
  CefString GetFormControlElementType() override {
    return editable_ ? "text" : "button";
  }
  bool IsSame(CefRefPtr<CefDOMNode> that) override {
    return that.get() == this;
  }
  CefString GetName() override { return editable_ ? "INPUT" : "BUTTON"; }
  CefString GetValue() override { return CefString(); }
  bool SetValue(const CefString&) override { return false; }
  CefString GetAsMarkup() override { return CefString(); }
  CefRefPtr<CefDOMDocument> GetDocument() override { return nullptr; }
  CefRect GetElementBounds() override { return CefRect(); }
  CefRefPtr<CefDOMNode> GetParent() override { return nullptr; }
  CefRefPtr<CefDOMNode> GetPreviousSibling() override { return nullptr; }
  CefRefPtr<CefDOMNode> GetNextSibling() override { return nullptr; }
  bool HasChildren() override { return false; }
  CefRefPtr<CefDOMNode> GetFirstChild() override { return nullptr; }
  CefRefPtr<CefDOMNode> GetLastChild() override { return nullptr; }
  CefString GetElementTagName() override { return GetName(); }
  bool HasElementAttributes() override { return false; }
  bool HasElementAttribute(const CefString&) override { return false; }
  CefString GetElementAttribute(const CefString&) override {
    return CefString();
  }
  void GetElementAttributes(AttributeMap&) override {}
  bool SetElementAttribute(const CefString&, const CefString&) override {
    return false;
  }
  CefString GetElementInnerText() override { return CefString(); }

 private:
  bool editable_;
  IMPLEMENT_REFCOUNTING(FakeNode);
};

class FakeLoadHandler : public CefLoadHandler {
 private:
  IMPLEMENT_REFCOUNTING(FakeLoadHandler);
};

}  // namespace app_test

#endif  // QOR_TESTS_UNIT_APP_FAKES_H_
