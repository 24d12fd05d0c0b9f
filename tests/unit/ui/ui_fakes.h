// Test doubles for the UI classes: a browser host that records every call
// (on the test kit's browser and frames, which record commands), and the
// browser window and root window the delegate and the view work on.

#ifndef QOR_TESTS_UNIT_UI_UI_FAKES_H_
#define QOR_TESTS_UNIT_UI_UI_FAKES_H_

#include <string>
#include <vector>

#include "desktop/text_input_context.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_drag_data.h"
#include "tests/support/fake_browser.h"
#include "ui/browser_window.h"
#include "ui/root_window_mac.h"

namespace ui_test {

// One call the browser host received.
struct HostCall {
  // Holds the host method's own name, by which Named() selects. The fields below keep their
  // defaults unless that method fills them, so read only those that the named call sets.
  std::string name;
  CefMouseEvent mouse;
  // Also carries the paint element type of an Invalidate call. Valid types and buttons start at 0,
  // so -1 shows that the call had neither.
  int button = -1;
  bool flag = false;  // mouseUp, mouseLeave, setFocus, force_close
  int click_count = 0;
  int delta_x = 0;
  int delta_y = 0;
  CefKeyEvent key;
  // Mask of allowed operations for drag enter and drag over, but the operation that was carried
  // out for DragSourceEndedAt.
  uint32_t ops = 0;
  // With y, the end point of a drag source. ImeSetComposition stores its number of underlines here
  // and ImeCommitText its relative cursor position.
  int x = 0;
  int y = 0;
  CefRefPtr<CefDragData> drag_data;
  std::string text;  // composition or committed text (UTF-8)
  CefRange replacement_range;
  CefRange selection_range;
};

// Starts a record with everything but the name at its default, so that an override has to fill in
// only its own arguments before it appends the record.
inline HostCall Call(const std::string& name) {
  HostCall c;
  c.name = name;
  return c;
}

// Claims every event as handled, so the code under test takes the path on which the input context
// consumed the key. Copies of the events are kept in the order of arrival.
class FakeTextInputContext : public desktop::TextInputContext {
 public:
  bool handleEvent(const desktop::Event& event) override {
    handled.push_back(event);
    return true;
  }
  std::vector<desktop::Event> handled;
};

// Appends one HostCall per command to a single list, so the order between different methods can be
// checked as well as the arguments. Plain queries such as GetClient() leave no record and don't
// disturb that order.
class FakeBrowserHost : public CefBrowserHost {
 public:
  std::vector<HostCall> calls;
  // Not owned. GetNSTextInputContext() hands it out as it is, null by default, so a test that sets
  // it must keep the object alive while the host is in use.
  FakeTextInputContext* input_context = nullptr;

  // Calls called |name|.
  std::vector<HostCall> Named(const std::string& name) const {
    // Copies the matches in call order, so later calls don't change a result already taken. The
    // result is empty if the method was not called.
    std::vector<HostCall> out;
    for (const auto& c : calls) {
      if (c.name == name)
        out.push_back(c);
    }
    return out;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      out.push_back(c.name);
    return out;
  }

  // The host keeps no link back to its browser; a test reaches the host from the browser, through
  // RecordingHost().
  CefRefPtr<CefBrowser> GetBrowser() override { return nullptr; }
  void CloseBrowser(bool force_close) override {
    HostCall c = Call("CloseBrowser");
    c.flag = force_close;
    calls.push_back(c);
  }
  // The comma operator records first and then yields true, which tells the caller that closing may
  // go ahead.
  bool TryCloseBrowser() override { return Record("TryCloseBrowser"), true; }
  void SetFocus(bool focus) override {
    HostCall c = Call("SetFocus");
    c.flag = focus;
    calls.push_back(c);
  }
  CefRefPtr<CefClient> GetClient() override { return nullptr; }
  // Presents the browser as windowless, the mode in which the client draws the page and forwards
  // input itself.
  bool IsWindowRenderingDisabled() override { return true; }
  void WasResized() override { Record("WasResized"); }
  // Only the fact of the call is kept; the new visibility is not part of the record.
  void WasHidden(bool) override { Record("WasHidden"); }
  void NotifyScreenInfoChanged() override { Record("NotifyScreenInfoChanged"); }
  void Invalidate(PaintElementType type) override {
    HostCall c = Call("Invalidate");
    c.button = type;
    calls.push_back(c);
  }
  void SendKeyEvent(const CefKeyEvent& event) override {
    HostCall c = Call("SendKeyEvent");
    c.key = event;
    calls.push_back(c);
  }
  void SendMouseClickEvent(const CefMouseEvent& event,
                           MouseButtonType type,
                           bool mouseUp,
                           int clickCount) override {
    HostCall c = Call("SendMouseClickEvent");
    c.mouse = event;
    c.button = type;
    c.flag = mouseUp;
    c.click_count = clickCount;
    calls.push_back(c);
  }
  void SendMouseMoveEvent(const CefMouseEvent& event,
                          bool mouseLeave) override {
    HostCall c = Call("SendMouseMoveEvent");
    c.mouse = event;
    c.flag = mouseLeave;
    calls.push_back(c);
  }
  void SendMouseWheelEvent(const CefMouseEvent& event,
                           int deltaX,
                           int deltaY) override {
    HostCall c = Call("SendMouseWheelEvent");
    c.mouse = event;
    c.delta_x = deltaX;
    c.delta_y = deltaY;
    calls.push_back(c);
  }
  void SendFocusEvent(bool setFocus) override {
    HostCall c = Call("SendFocusEvent");
    c.flag = setFocus;
    calls.push_back(c);
  }
  void SendCaptureLostEvent() override { Record("SendCaptureLostEvent"); }
  void DragTargetDragEnter(CefRefPtr<CefDragData> drag_data,
                           const CefMouseEvent& event,
                           DragOperationsMask allowed_ops) override {
    HostCall c = Call("DragTargetDragEnter");
    c.drag_data = drag_data;
    c.mouse = event;
    c.ops = allowed_ops;
    calls.push_back(c);
  }
  void DragTargetDragOver(const CefMouseEvent& event,
                          DragOperationsMask allowed_ops) override {
    HostCall c = Call("DragTargetDragOver");
    c.mouse = event;
    c.ops = allowed_ops;
    calls.push_back(c);
  }
  void DragTargetDragLeave() override { Record("DragTargetDragLeave"); }
  void DragTargetDrop(const CefMouseEvent& event) override {
    HostCall c = Call("DragTargetDrop");
    c.mouse = event;
    calls.push_back(c);
  }
  void DragSourceEndedAt(int x, int y, DragOperationsMask op) override {
    HostCall c = Call("DragSourceEndedAt");
    c.x = x;
    c.y = y;
    c.ops = op;
    calls.push_back(c);
  }
  void DragSourceSystemDragEnded() override {
    Record("DragSourceSystemDragEnded");
  }
  void ImeSetComposition(const CefString& text,
                         const std::vector<CefCompositionUnderline>& underlines,
                         const CefRange& replacement_range,
                         const CefRange& selection_range) override {
    HostCall c = Call("ImeSetComposition");
    c.text = text.ToString();
    // Keeps just the count: a composition with two underlines gives x == 2, whatever their ranges
    // and colours.
    c.x = static_cast<int>(underlines.size());
    c.replacement_range = replacement_range;
    c.selection_range = selection_range;
    calls.push_back(c);
  }
  void ImeCommitText(const CefString& text,
                     const CefRange& replacement_range,
                     int relative_cursor_pos) override {
    HostCall c = Call("ImeCommitText");
    c.text = text.ToString();
    c.replacement_range = replacement_range;
    c.x = relative_cursor_pos;
    calls.push_back(c);
  }
  void ImeFinishComposingText(bool keep_selection) override {
    HostCall c = Call("ImeFinishComposingText");
    c.flag = keep_selection;
    calls.push_back(c);
  }
  void ImeCancelComposition() override { Record("ImeCancelComposition"); }
  CefTextInputContext GetNSTextInputContext() override { return input_context; }
  // Leaves a name only, as does its After counterpart, so Names() shows whether both were called
  // and what the host received between them.
  void HandleKeyEventBeforeTextInputClient(CefEventHandle) override {
    Record("HandleKeyEventBeforeTextInputClient");
  }
  void HandleKeyEventAfterTextInputClient(CefEventHandle) override {
    Record("HandleKeyEventAfterTextInputClient");
  }

 private:
  void Record(const std::string& name) { calls.push_back(Call(name)); }

  // Supplies the reference count that deletes the object with its last CefRefPtr, so create it
  // with new and not on the stack.
  IMPLEMENT_REFCOUNTING(FakeBrowserHost);
};

using qor_test::FakeBrowser;
using qor_test::FakeFrame;

// A browser of the test kit whose host records every call.
inline CefRefPtr<FakeBrowser> NewBrowserWithRecordingHost() {
  CefRefPtr<FakeBrowser> browser = new FakeBrowser();
  // The browser's host pointer takes the only reference, so the recorder and its calls live as
  // long as the browser keeps it.
  browser->host = new FakeBrowserHost();
  return browser;
}

// The recording host of a browser made by NewBrowserWithRecordingHost().
inline FakeBrowserHost& RecordingHost(FakeBrowser& browser) {
  // The cast is unchecked: with a host of another type, or none, the result is invalid. The
  // reference must not outlive the browser's hold on the host.
  return *static_cast<FakeBrowserHost*>(browser.host.get());
}

// Answers from public fields that a test sets directly, and logs focus and visibility commands in
// one ordered list.
class FakeBrowserWindow : public client::BrowserWindow {
 public:
  CefRefPtr<CefBrowser> browser;
  bool closing = false;
  std::vector<std::string> calls;

  CefRefPtr<CefBrowser> GetBrowser() const override { return browser; }
  bool IsClosing() const override { return closing; }
  void SetFocus(bool focus) override {
    // The argument becomes part of the entry, so one comparison of string lists checks both order
    // and value.
    calls.push_back(focus ? "SetFocus(true)" : "SetFocus(false)");
  }
  void Hide() override { calls.push_back("Hide"); }
  void Show() override { calls.push_back("Show"); }
};

// Acts as its own delegate, so a report sent to delegate() comes back to this object and can be
// counted.
class FakeRootWindow : public client::RootWindowMac,
                       public client::RootWindowMac::Delegate {
 public:
  // Neither this pointer nor window_ptr is owned; the test keeps both objects alive.
  FakeBrowserWindow* browser_window_ptr = nullptr;
  desktop::Window* window_ptr = nullptr;
  bool window_destroyed = false;
  // No method here changes this flag, unlike window_destroyed, so a test sets it to play the
  // browser's end.
  bool browser_destroyed = false;
  int destroyed_reports = 0;

  CefRefPtr<CefBrowser> GetBrowser() const override {
    // Stays null until a browser window is attached, which lets tests cover the time before the
    // browser exists.
    return browser_window_ptr ? browser_window_ptr->browser : nullptr;
  }
  client::BrowserWindow* browser_window() const override {
    return browser_window_ptr;
  }
  client::RootWindowMac::Delegate* delegate() const override {
    // The getter is const but the delegate is called through a mutable pointer; this holds as long
    // as the fake itself is not created const.
    return const_cast<FakeRootWindow*>(this);
  }
  desktop::Window* window() const override { return window_ptr; }
  // Forgets the window without destroying it.
  void ClearWindow() override { window_ptr = nullptr; }
  void SetWindowDestroyed() override { window_destroyed = true; }
  bool IsWindowDestroyed() const override { return window_destroyed; }
  bool IsBrowserDestroyed() const override { return browser_destroyed; }

  void OnRootWindowDestroyed(client::RootWindowMac* root) override {
    // Counts only reports that name this window, so one made for another root leaves the counter
    // unchanged.
    if (root == this)
      ++destroyed_reports;
  }
};

}  // namespace ui_test

#endif  // QOR_TESTS_UNIT_UI_UI_FAKES_H_
