// The DOM types carry the framework's names and signatures: a visitor and a
// document written against them compile (every member is an override) and a
// visit reaches the document.
#include <gtest/gtest.h>

#include <string>

#include "include/cef_dom.h"

namespace {

// A minimal document with fixed answers: no nodes, no selection, and a title and type that differ
// from the visitor's starting values.
class TitledDocument : public CefDOMDocument {
 public:
  Type GetType() override { return DOM_DOCUMENT_TYPE_HTML; }
  CefRefPtr<CefDOMNode> GetDocument() override { return nullptr; }
  CefRefPtr<CefDOMNode> GetBody() override { return nullptr; }
  CefRefPtr<CefDOMNode> GetHead() override { return nullptr; }
  CefString GetTitle() override { return "exam"; }
  CefRefPtr<CefDOMNode> GetElementById(const CefString&) override {
    return nullptr;
  }
  CefRefPtr<CefDOMNode> GetFocusedNode() override { return nullptr; }
  bool HasSelection() override { return false; }
  int GetSelectionStartOffset() override { return 0; }
  int GetSelectionEndOffset() override { return 0; }
  CefString GetSelectionAsMarkup() override { return CefString(); }
  CefString GetSelectionAsText() override { return CefString(); }
  CefString GetBaseURL() override { return "https://a.example/"; }
  CefString GetCompleteURL(const CefString& partialURL) override {
    return GetBaseURL().ToString() + partialURL.ToString();
  }
  IMPLEMENT_REFCOUNTING(TitledDocument);
};

// Copies the title and type out during the visit and keeps no reference to the document, so they
// can be read after it is gone.
class TitleVisitor : public CefDOMVisitor {
 public:
  void Visit(CefRefPtr<CefDOMDocument> document) override {
    title = document->GetTitle().ToString();
    type = document->GetType();
  }
  std::string title;
  // Starts as unknown, so the HTML type in the test can only come from a visit.
  CefDOMDocument::Type type = DOM_DOCUMENT_TYPE_UNKNOWN;
  IMPLEMENT_REFCOUNTING(TitleVisitor);
};

TEST(DomDeclarationsTest, VisitorReceivesTheDocument) {
  CefRefPtr<TitleVisitor> visitor = new TitleVisitor();
  // Calling through the base type shows that the override is reached by virtual dispatch.
  CefRefPtr<CefDOMVisitor> as_visitor = visitor;
  as_visitor->Visit(new TitledDocument());
  EXPECT_EQ("exam", visitor->title);
  EXPECT_EQ(DOM_DOCUMENT_TYPE_HTML, visitor->type);
  EXPECT_EQ(0, DOM_DOCUMENT_TYPE_UNKNOWN);
}

}  // namespace
