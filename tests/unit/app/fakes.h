// Stand-ins for the renderer's browser, frame and DOM node, so the
// application and its delegates can be driven without a renderer process.
// FakeBrowser records the process messages sent through it.
#ifndef QOR_TESTS_UNIT_APP_FAKES_H_
#define QOR_TESTS_UNIT_APP_FAKES_H_

#include <string>
#include <utility>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_dom.h"
#include "include/cef_frame.h"
#include "include/cef_load_handler.h"
#include "include/cef_process_message.h"

namespace app_test {

class FakeBrowser : public CefBrowser {
 public:
  explicit FakeBrowser(int id) : id_(id) {}

  // Messages sent with SendProcessMessage, with their target.
  std::vector<std::pair<CefProcessId, CefRefPtr<CefProcessMessage>>> sent;

  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return false; }
  void Reload() override {}
  void ReloadIgnoreCache() override {}
  void StopLoad() override {}
  int GetIdentifier() override { return id_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override {
    return that.get() == this;
  }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override { return nullptr; }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return nullptr; }
  CefRefPtr<CefFrame> GetFrame(int64) override { return nullptr; }
  CefRefPtr<CefFrame> GetFrame(const CefString&) override { return nullptr; }
  size_t GetFrameCount() override { return 0; }
  void GetFrameIdentifiers(std::vector<int64>&) override {}
  void GetFrameNames(std::vector<CefString>&) override {}
  bool SendProcessMessage(CefProcessId target,
                          CefRefPtr<CefProcessMessage> message) override {
    sent.emplace_back(target, message);
    return true;
  }

 private:
  int id_;
  IMPLEMENT_REFCOUNTING(FakeBrowser);
};

class FakeFrame : public CefFrame {
 public:
  bool IsValid() override { return true; }
  void Undo() override {}
  void Redo() override {}
  void Cut() override {}
  void Copy() override {}
  void Paste() override {}
  void Delete() override {}
  void SelectAll() override {}
  void ViewSource() override {}
  void LoadRequest(CefRefPtr<CefRequest>) override {}
  void LoadURL(const CefString&) override {}
  void LoadString(const CefString&, const CefString&) override {}
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return true; }
  bool IsFocused() override { return true; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return 1; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return "file:///page.html"; }
  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
  CefRefPtr<CefV8Context> GetV8Context() override { return nullptr; }

 private:
  IMPLEMENT_REFCOUNTING(FakeFrame);
};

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
