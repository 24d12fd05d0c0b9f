// Stand-ins for a browser and its frames, to drive code that takes a
// CefBrowser or a CefFrame without a renderer or a browser process. The
// browser records the process messages sent through it and the navigation
// asked of it; a frame records the editing commands and loads it gets.
#ifndef QOR_TESTS_SUPPORT_FAKE_BROWSER_H_
#define QOR_TESTS_SUPPORT_FAKE_BROWSER_H_

#include <mutex>
#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"

namespace qor_test {

class FakeFrame : public CefFrame {
 public:
  // A main frame has the identifier 1 and has focus; any other frame has 2.
  explicit FakeFrame(bool main = true) : main_(main) {}

  std::string url = "file:///page.html";
  std::vector<std::string> commands;     // "Undo", "Copy", "SelectAll", ...
  std::vector<std::string> loaded_urls;  // LoadURL, in order

  bool IsValid() override { return true; }
  void Undo() override { commands.push_back("Undo"); }
  void Redo() override { commands.push_back("Redo"); }
  void Cut() override { commands.push_back("Cut"); }
  void Copy() override { commands.push_back("Copy"); }
  void Paste() override { commands.push_back("Paste"); }
  void Delete() override { commands.push_back("Delete"); }
  void SelectAll() override { commands.push_back("SelectAll"); }
  void ViewSource() override {}
  void LoadRequest(CefRefPtr<CefRequest>) override {}
  void LoadURL(const CefString& target) override {
    loaded_urls.push_back(target.ToString());
  }
  void LoadString(const CefString&, const CefString&) override {}
  void ExecuteJavaScript(const CefString&, const CefString&, int) override {}
  bool IsMain() override { return main_; }
  bool IsFocused() override { return main_; }
  CefString GetName() override { return CefString(); }
  int64 GetIdentifier() override { return main_ ? 1 : 2; }
  CefRefPtr<CefFrame> GetParent() override { return nullptr; }
  CefString GetURL() override { return url; }
  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
  CefRefPtr<CefV8Context> GetV8Context() override { return nullptr; }
  void VisitDOM(CefRefPtr<CefDOMVisitor>) override {}

 private:
  const bool main_;
  IMPLEMENT_REFCOUNTING(FakeFrame);
};

// One process message sent through a FakeBrowser, with its name and
// arguments read when it was sent (string slots as text, others empty).
struct SentMessage {
  CefProcessId target;
  CefRefPtr<CefProcessMessage> message;
  std::string name;
  std::vector<CefValueType> types;
  std::vector<std::string> strings;
};

class FakeBrowser : public CefBrowser {
 public:
  explicit FakeBrowser(int id = 1) : id_(id) {}

  CefRefPtr<CefBrowserHost> host;  // GetHost(); null for none
  CefRefPtr<FakeFrame> main_frame = new FakeFrame(true);
  CefRefPtr<FakeFrame> focused_frame;   // null: no frame has focus
  CefRefPtr<FakeFrame> sub_frame;       // GetFrame(2); null for none
  std::vector<std::string> navigation;  // "GoBack", "Reload", ...
  // Every message sent, in order. Sending may happen on several threads;
  // read it once they are done.
  std::vector<SentMessage> sent;

  CefRefPtr<CefBrowserHost> GetHost() override { return host; }
  bool CanGoBack() override { return true; }
  void GoBack() override { navigation.push_back("GoBack"); }
  bool CanGoForward() override { return true; }
  void GoForward() override { navigation.push_back("GoForward"); }
  bool IsLoading() override { return false; }
  void Reload() override { navigation.push_back("Reload"); }
  void ReloadIgnoreCache() override {}
  void StopLoad() override { navigation.push_back("StopLoad"); }
  int GetIdentifier() override { return id_; }
  bool IsSame(CefRefPtr<CefBrowser> that) override {
    return that.get() == this;
  }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return true; }
  CefRefPtr<CefFrame> GetMainFrame() override { return main_frame.get(); }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return focused_frame.get(); }
  CefRefPtr<CefFrame> GetFrame(int64 identifier) override;
  CefRefPtr<CefFrame> GetFrame(const CefString&) override { return nullptr; }
  size_t GetFrameCount() override { return 1; }
  void GetFrameIdentifiers(std::vector<int64>& ids) override {
    ids.assign(1, 1);
  }
  void GetFrameNames(std::vector<CefString>& names) override {
    names.assign(1, CefString());
  }
  bool SendProcessMessage(CefProcessId target,
                          CefRefPtr<CefProcessMessage> message) override;

 private:
  const int id_;
  std::mutex sent_mutex_;
  IMPLEMENT_REFCOUNTING(FakeBrowser);
};

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_FAKE_BROWSER_H_
