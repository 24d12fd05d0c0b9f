// A headless off-screen view on a real page in a real renderer: clicks on
// the view reach the page through the runtime's browser host, and the helper
// reports the focus change they cause.

#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/process_messages.h"
#include "desktop/headless/headless_pasteboard.h"
#include "desktop/headless/headless_ui_services.h"
#include "desktop/headless/headless_window.h"
#include "gtest/gtest.h"
#include "include/cef_app.h"
#include "include/cef_client.h"
#include "include/cef_runtime_browser.h"
#include "tests/support/browser_loop.h"
#include "ui/browser_opengl_view.h"
#include "ui/browser_window.h"
#include "ui/osr_renderer.h"

namespace {

const char kHelper[] = QOR_BIN_DIR "/qor-helper";
const char kPage[] =
    "file://" QOR_SOURCE_DIR "/tests/integration/ui/pages/answer_form.html";
// Height of both the window and the view. Tests give y from the top, while event locations count
// from the bottom, so each y is flipped by subtracting it from this.
constexpr double kViewHeight = 600;

// Records the renderer's process messages and the browser's life.
class RecordingClient : public CefClient,
                        public CefLifeSpanHandler,
                        public CefLoadHandler {
 public:
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser>,
                                CefProcessId,
                                CefRefPtr<CefProcessMessage> message) override {
    // Every message is kept, whatever its name, and nothing clears the list; FocusReports() picks
    // out the focus changes later.
    messages.push_back(message);
    return true;
  }
  void OnLoadEnd(CefRefPtr<CefBrowser>,
                 CefRefPtr<CefFrame> frame,
                 int status) override {
    // A sub-frame's load end must not count, or the wait in SetUp could finish before the main
    // page has loaded.
    if (frame->IsMain())
      main_load_status = status;
  }
  void OnBeforeClose(CefRefPtr<CefBrowser>) override { closed = true; }

  // The editable flags of the focus reports so far.
  std::vector<bool> FocusReports() const {
    // Goes through the whole list again on each call, in order of arrival. A focus message without
    // arguments, or whose editable slot is not a bool, is left out rather than read as false.
    std::vector<bool> out;
    for (const auto& m : messages) {
      if (m->GetName().ToString() != qor::messages::kFocusedNodeChanged)
        continue;
      CefRefPtr<CefListValue> args = m->GetArgumentList();
      if (args &&
          args->GetType(qor::messages::kFocusedNodeChangedEditableSlot) ==
              VTYPE_BOOL) {
        out.push_back(
            args->GetBool(qor::messages::kFocusedNodeChangedEditableSlot));
      }
    }
    return out;
  }

  std::vector<CefRefPtr<CefProcessMessage>> messages;
  // -1000 means that no load has ended yet. SetUp pumps until the value changes and only then
  // checks for 200, so a failed load is reported as a wrong status, not as a timeout.
  int main_load_status = -1000;
  bool closed = false;

  IMPLEMENT_REFCOUNTING(RecordingClient);
};

// The browser window of the test: it shows the runtime's browser.
class TestBrowserWindow : public client::BrowserWindow {
 public:
  CefRefPtr<CefBrowser> browser;
  CefRefPtr<CefBrowser> GetBrowser() const override { return browser; }
  bool IsClosing() const override { return false; }
  void SetFocus(bool) override {}
  void Hide() override {}
  void Show() override {}
};

// Starts the runtime and loads the page before each test, then puts a view on that browser into a
// headless window. Member order matters: scoped_services_ takes the address of services_, so
// services_ comes first and is destroyed last. The view is given pointers to browser_window_ and
// renderer_, which are destroyed before window_, so TearDown has to take the view out of the
// window first.
class BrowserViewFocusTest : public ::testing::Test {
 protected:
  BrowserViewFocusTest()
      : scoped_services_(&services_),
        window_(desktop::MakeRect(0, 0, 800, kViewHeight),
                desktop::headless::NSWindowStyleMaskTitled),
        renderer_(0xFFFFFFFF) {}

  void SetUp() override {
    // Static, so that the argument strings outlive the CefMainArgs that points to them.
    static char arg0[] = "ui_integration_tests";
    static char* argv[] = {arg0, nullptr};
    CefSettings settings;
    CefString(&settings.browser_subprocess_path) = kHelper;
    settings.windowless_rendering_enabled = true;
    settings.log_severity = LOGSEVERITY_WARNING;
    ASSERT_TRUE(
        CefInitialize(CefMainArgs(1, argv), settings, nullptr, nullptr));
    // Set only once CefInitialize has succeeded. GoogleTest runs TearDown even after a fatal
    // failure in SetUp, and CefShutdown must not follow a failed start.
    initialized_ = true;

    client_ = new RecordingClient();
    CefWindowInfo info;
    info.SetAsWindowless(nullptr);
    browser_window_.browser = CefRuntimeCreateBrowserSync(
        info, client_.get(), kPage, CefBrowserSettings());
    ASSERT_TRUE(browser_window_.browser);
    ASSERT_TRUE(qor_test::PumpUntil(
        [&] { return client_->main_load_status != -1000; }));
    ASSERT_EQ(client_->main_load_status, 200);

    std::unique_ptr<client::BrowserOpenGLView> view =
        client::BrowserOpenGLView::initWithFrame(
            desktop::MakeRect(0, 0, 800, kViewHeight), &browser_window_,
            &renderer_);
    ASSERT_TRUE(view);
    // The window takes ownership of the view below, so the tests keep a plain pointer, which is
    // valid until TearDown clears the content view.
    view_ = view.get();
    window_.setContentView(std::move(view));
    window_.makeKeyWindow();
  }

  void TearDown() override {
    if (browser_window_.browser) {
      // Closing is asynchronous: the loop has to run until OnBeforeClose sets closed. After that
      // the view goes, then the fixture's browser reference, because CEF wants browser references
      // released before CefShutdown.
      browser_window_.browser->GetHost()->CloseBrowser(true);
      qor_test::PumpUntil([&] { return client_->closed; });
    }
    window_.setContentView(nullptr);
    browser_window_.browser = nullptr;
    if (initialized_)
      CefShutdown();
  }

  // A left click at view point (x, y), y from the top, through the window.
  void Click(double x, double y) {
    // Sends a press and a release at the same point. For y 27.6 the event's location is 600 - 27.6
    // = 572.4 from the bottom.
    for (desktop::EventType type :
         {desktop::NSLeftMouseDown, desktop::NSLeftMouseUp}) {
      desktop::Event e(type);
      e.set_location(desktop::Point{x, kViewHeight - y}).set_click_count(1);
      window_.sendEvent(e);
    }
  }

  desktop::headless::HeadlessUiServices services_;
  desktop::ScopedUiServices scoped_services_;
  desktop::headless::HeadlessWindow window_;
  client::OsrRenderer renderer_;
  TestBrowserWindow browser_window_;
  client::BrowserOpenGLView* view_ = nullptr;
  CefRefPtr<RecordingClient> client_;
  bool initialized_ = false;
};

TEST_F(BrowserViewFocusTest, ClickOnTheFieldIsReportedAsAnEditableFocus) {
  // The answer field spans y 20-39.
  Click(12.8, 27.6);
  ASSERT_TRUE(qor_test::PumpUntil([&] {
    return !client_->FocusReports().empty();
  })) << "no focus report from the helper";
  EXPECT_EQ(client_->FocusReports(), std::vector<bool>{true});

  // The view sent the click, truncated, through the runtime's host.
  std::vector<CefRuntimeHostCall> calls =
      CefRuntimeGetHostCalls(browser_window_.browser);
  // One click makes two host calls, press and release. The fractions tell truncation from
  // rounding: 12.8 and 27.6 must arrive as 12 and 27, where rounding would give 13 and 28.
  int clicks = 0;
  for (const CefRuntimeHostCall& call : calls) {
    if (call.kind.ToString() != "mouse_click")
      continue;
    ++clicks;
    EXPECT_EQ(call.params->GetInt("x"), 12);
    EXPECT_EQ(call.params->GetInt("y"), 27);
    EXPECT_EQ(call.params->GetInt("button"), MBT_LEFT);
  }
  EXPECT_EQ(clicks, 2);

  // The button (y 40-59) takes the focus, and is not editable.
  Click(12, 45);
  // The first report is still in the list, so the wait is for a second one, not for a non-empty
  // list.
  ASSERT_TRUE(
      qor_test::PumpUntil([&] { return client_->FocusReports().size() >= 2; }));
  EXPECT_EQ(client_->FocusReports(), (std::vector<bool>{true, false}));
}

TEST_F(BrowserViewFocusTest, InputAndDropsReachTheRuntimesHost) {
  // A key release, a scroll and a drop from another application.
  desktop::Event key(desktop::NSKeyUp);
  key.set_key_code(0).set_characters(u"a").set_characters_ignoring_modifiers(
      u"a");
  // Key, wheel and drag events go straight to the view's handlers here, unlike clicks, which pass
  // through the window.
  view_->keyUp(key);
  desktop::Event wheel(desktop::NSScrollWheel);
  wheel.set_location(desktop::Point{5, kViewHeight - 5})
      .set_scroll_point_deltas(0, -40);
  view_->scrollWheel(wheel);
  desktop::headless::HeadlessPasteboard pb;
  pb.declareTypes({desktop::NSStringPboardType}, nullptr);
  pb.setString("dropped", desktop::NSStringPboardType);
  // The drop lies 25 from the top, given as 575 from the bottom; the host call below must show 25
  // again.
  desktop::headless::HeadlessDraggingInfo info(
      desktop::Point{5, kViewHeight - 25}, &pb, desktop::NSDragOperationCopy);
  EXPECT_EQ(view_->draggingEntered(info), desktop::NSDragOperationCopy);
  EXPECT_TRUE(view_->performDragOperation(info));

  std::vector<std::string> kinds;
  for (const CefRuntimeHostCall& call :
       CefRuntimeGetHostCalls(browser_window_.browser)) {
    kinds.push_back(call.kind.ToString());
    if (call.kind.ToString() == "key") {
      EXPECT_EQ(call.params->GetInt("key_type"), KEYEVENT_KEYUP);
      EXPECT_EQ(call.params->GetInt("character"), 'a');
    } else if (call.kind.ToString() == "mouse_wheel") {
      EXPECT_EQ(call.params->GetInt("delta_y"), -40);
    } else if (call.kind.ToString() == "drop") {
      EXPECT_EQ(call.params->GetInt("y"), 25);
    }
  }
  // Compares the whole list, so an extra, absent or reordered call fails the test. The checks in
  // the loop run only for kinds that occur, and this comparison proves that each of them did.
  EXPECT_EQ(kinds, (std::vector<std::string>{"key", "mouse_wheel", "drag_enter",
                                             "drag_over", "drop"}));
}

}  // namespace
