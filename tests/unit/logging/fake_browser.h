// A browser that records the process messages sent through it, for tests of
// the relay's sendLogs road.
#ifndef QOR_TESTS_UNIT_LOGGING_FAKE_BROWSER_H_
#define QOR_TESTS_UNIT_LOGGING_FAKE_BROWSER_H_

#include <string>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_process_message.h"

// Turns each process message handed to SendProcessMessage into a plain record of its target, name
// and arguments, appended in call order, so a test can compare the values after the sender has let
// go of the message. Slot i of types and slot i of strings describe the same argument. The rest of
// the browser interface is inert: no host, no frames, no navigation.
struct SentMessage {
  CefProcessId target;
  std::string name;
  std::vector<CefValueType> types;
  std::vector<std::string> strings;
};

class FakeBrowser : public CefBrowser {
 public:
  // Has no lock of its own: read it once no other thread can still be sending.
  std::vector<SentMessage> sent;

  bool SendProcessMessage(CefProcessId target_process,
                          CefRefPtr<CefProcessMessage> message) override {
    SentMessage record{target_process, message->GetName().ToString(), {}, {}};
    CefRefPtr<CefListValue> args = message->GetArgumentList();
    for (size_t i = 0; i < args->GetSize(); ++i) {
      record.types.push_back(args->GetType(i));
      // Reads the slot as a string whatever it holds; the type stored beside it shows whether it
      // really was one.
      record.strings.push_back(args->GetString(i).ToString());
    }
    sent.push_back(record);
    return true;
  }

  CefRefPtr<CefBrowserHost> GetHost() override { return nullptr; }
  bool CanGoBack() override { return false; }
  void GoBack() override {}
  bool CanGoForward() override { return false; }
  void GoForward() override {}
  bool IsLoading() override { return false; }
  void Reload() override {}
  void ReloadIgnoreCache() override {}
  void StopLoad() override {}
  int GetIdentifier() override { return 1; }
  bool IsSame(CefRefPtr<CefBrowser> that) override {
    // Identity is the object's address, so two fakes are different browsers although both give
    // identifier 1.
    return that.get() == this;
  }
  bool IsPopup() override { return false; }
  bool HasDocument() override { return false; }
  CefRefPtr<CefFrame> GetMainFrame() override { return nullptr; }
  CefRefPtr<CefFrame> GetFocusedFrame() override { return nullptr; }
  CefRefPtr<CefFrame> GetFrame(int64) override { return nullptr; }
  CefRefPtr<CefFrame> GetFrame(const CefString&) override { return nullptr; }
  size_t GetFrameCount() override { return 0; }
  void GetFrameIdentifiers(std::vector<int64>&) override {}
  void GetFrameNames(std::vector<CefString>&) override {}

 private:
  IMPLEMENT_REFCOUNTING(FakeBrowser);
};

#endif  // QOR_TESTS_UNIT_LOGGING_FAKE_BROWSER_H_
