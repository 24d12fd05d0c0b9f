/*
 * Passes toolbar actions, window events and application notifications to a window delegate and
 * checks what arrives at the fake browser, browser window and root window. The delegate reaches
 * the browser through the root window's browser window, so tests simulate a missing stage by
 * nulling one of those pointers. Closing has two parts: the window first agrees or refuses, then a
 * task on the main thread does the cleanup. Tests therefore run that thread until idle before they
 * look at the destroyed state.
 */
#include "ui/root_window_delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "desktop/headless/headless_platform.h"
#include "desktop/headless/headless_window.h"
#include "tests/unit/ui/ui_fakes.h"
#include "ui/underlay_opengl_hosting_window.h"

namespace {

using desktop::headless::HeadlessWindow;
using ui_test::FakeBrowser;
using ui_test::FakeBrowserWindow;
using ui_test::FakeRootWindow;

// Connects the fakes in a chain, root window to browser window to browser, and installs the
// delegate on a real headless window. The delegate is held by a raw pointer because it manages its
// own lifetime.
class RootWindowDelegateTest : public ::testing::Test {
 protected:
  RootWindowDelegateTest()
      : platform_(desktop::headless::HeadlessPlatform::Create()),
        window_(desktop::MakeRect(0, 0, 800, 600),
                desktop::headless::NSWindowStyleMaskTitled) {
    browser_window_.browser = browser_.get();
    root_.browser_window_ptr = &browser_window_;
    root_.window_ptr = &window_;
    delegate_ = client::RootWindowDelegate::initWithWindow(
        &window_, &root_, platform_.notification_center.get(),
        platform_.main_thread.get());
  }

  // Closes the window if the test did not. Force close is needed because a normal request would
  // only ask the browser and leave the window open, and the queue is drained while platform_ still
  // exists. Once window_destroyed is set, delegate_ points to a deleted object and must not be
  // touched.
  ~RootWindowDelegateTest() override {
    // The delegate deletes itself once its window has closed.
    if (!root_.window_destroyed) {
      delegate_->setForce_close(true);
      window_.performClose();
      platform_.main_thread->RunUntilIdle();
    }
  }

  // Runs the main thread after posting, so the observers have done their work when this returns.
  void PostAndDeliver(const std::string& name) {
    platform_.notification_center->Post(name, "", desktop::UserInfo());
    platform_.main_thread->RunUntilIdle();
  }

  desktop::headless::HeadlessPlatform platform_;
  HeadlessWindow window_;
  CefRefPtr<FakeBrowser> browser_ = ui_test::NewBrowserWithRecordingHost();
  FakeBrowserWindow browser_window_;
  FakeRootWindow root_;
  client::RootWindowDelegate* delegate_;
};

TEST_F(RootWindowDelegateTest, BecomesTheWindowsDelegateWithoutForceClose) {
  EXPECT_EQ(window_.delegate(), delegate_);
  EXPECT_EQ(delegate_->root_window(), &root_);
  EXPECT_FALSE(delegate_->force_close());
}

TEST_F(RootWindowDelegateTest, ToolbarActionsReachTheBrowser) {
  delegate_->goBack(nullptr);
  delegate_->goForward(nullptr);
  delegate_->reload(nullptr);
  delegate_->stopLoading(nullptr);
  EXPECT_EQ(
      browser_->navigation,
      (std::vector<std::string>{"GoBack", "GoForward", "Reload", "StopLoad"}));
}

TEST_F(RootWindowDelegateTest, ToolbarActionsWithoutBrowserDoNothing) {
  // Only the link is cut; browser_ still owns the fake, so its records can be examined below.
  browser_window_.browser = nullptr;
  desktop::TextField field(desktop::Rect{});
  field.setStringValue("example.com");
  delegate_->goBack(nullptr);
  delegate_->goForward(nullptr);
  delegate_->reload(nullptr);
  delegate_->stopLoading(nullptr);
  delegate_->takeURLStringValueFrom(&field);
  EXPECT_TRUE(browser_->navigation.empty());
  EXPECT_TRUE(browser_->main_frame->loaded_urls.empty());
}

TEST_F(RootWindowDelegateTest, AddressEntryLoadsInTheMainFrame) {
  struct Case {
    const char* typed;
    const char* loaded;
  } cases[] = {
      {"www.example.com/path", "http://www.example.com/path"},
      {"localhost:8080/exam", "http://localhost:8080/exam"},
      {"https://example.com/a?b=c", "https://example.com/a?b=c"},
      {"file:///tmp/page.html", "file:///tmp/page.html"},
      {"http://example.com", "http://example.com"},
      {"hello world", "hello world"},
      {"example.com/with space", "example.com/with space"},
  };
  desktop::TextField field(desktop::Rect{});
  for (const Case& c : cases) {
    browser_->main_frame->loaded_urls.clear();
    field.setStringValue(c.typed);
    delegate_->takeURLStringValueFrom(&field);
    // Fatal on failure, as the next line reads element 0.
    ASSERT_EQ(browser_->main_frame->loaded_urls.size(), 1u) << c.typed;
    EXPECT_EQ(browser_->main_frame->loaded_urls[0], c.loaded) << c.typed;
  }
}

TEST_F(RootWindowDelegateTest, KeyAndMiniaturiseChangesReachTheBrowserWindow) {
  window_.makeKeyWindow();
  window_.resignKeyWindow();
  window_.miniaturize();
  window_.deminiaturize();
  // Key changes become focus calls, and miniaturising hides the browser window just as hiding the
  // application does. The order of the four calls is checked too.
  EXPECT_EQ(browser_window_.calls,
            (std::vector<std::string>{"SetFocus(true)", "SetFocus(false)",
                                      "Hide", "Show"}));
}

TEST_F(RootWindowDelegateTest, ApplicationHideAndUnhide) {
  PostAndDeliver(desktop::NSApplicationDidHideNotification);
  PostAndDeliver(desktop::NSApplicationDidUnhideNotification);
  EXPECT_EQ(browser_window_.calls, (std::vector<std::string>{"Hide", "Show"}));
}

TEST_F(RootWindowDelegateTest, ApplicationHideLeavesAMiniaturisedWindowAlone) {
  window_.miniaturize();
  // Drops the "Hide" that miniaturising itself caused. The window is already hidden then, and
  // unhiding the application must not show a browser whose window is still in the dock.
  browser_window_.calls.clear();
  PostAndDeliver(desktop::NSApplicationDidHideNotification);
  PostAndDeliver(desktop::NSApplicationDidUnhideNotification);
  EXPECT_TRUE(browser_window_.calls.empty());
}

TEST_F(RootWindowDelegateTest, TwoStepClose) {
  // First request: the browser is asked to close and the window stays.
  EXPECT_FALSE(window_.performClose());
  auto closes = ui_test::RecordingHost(*browser_).Named("CloseBrowser");
  ASSERT_EQ(closes.size(), 1u);
  // The flag is false, so the page is asked to close and not forced.
  EXPECT_FALSE(closes[0].flag);
  EXPECT_TRUE(window_.isVisible());
  platform_.main_thread->RunUntilIdle();
  EXPECT_FALSE(root_.window_destroyed);

  // The browser's close sequence asks again once it has begun closing.
  browser_window_.closing = true;
  EXPECT_TRUE(window_.performClose());
  // Still the one call from the first request: once the browser is closing, the delegate agrees
  // without asking it again.
  EXPECT_EQ(ui_test::RecordingHost(*browser_).Named("CloseBrowser").size(), 1u);
  EXPECT_EQ(window_.autoreleaseCount(), 1);
  // cleanup: runs later on the main thread.
  EXPECT_FALSE(root_.window_destroyed);
  // Runs the deferred cleanup. Until here the window had agreed to close, but the root window had
  // not been told.
  platform_.main_thread->RunUntilIdle();
  EXPECT_TRUE(root_.window_destroyed);
  EXPECT_EQ(root_.window_ptr, nullptr);
  // The browser is not gone yet, so the root window is not reported.
  EXPECT_EQ(root_.destroyed_reports, 0);
  // The delegate stopped observing the application notifications.
  EXPECT_EQ(platform_.notification_center->ObserverCount(), 0u);
}

TEST_F(RootWindowDelegateTest, WindowGoingLastReportsTheRootWindowDestroyed) {
  // The root window reports its destruction only when both browser and window are gone. Here the
  // browser went first, so the window's cleanup completes the pair and triggers the single report.
  root_.browser_destroyed = true;
  browser_window_.browser = nullptr;
  EXPECT_TRUE(window_.performClose());
  platform_.main_thread->RunUntilIdle();
  EXPECT_EQ(root_.destroyed_reports, 1);
}

TEST_F(RootWindowDelegateTest, ForceCloseClosesAtOnce) {
  delegate_->setForce_close(true);
  EXPECT_TRUE(window_.performClose());
  // With force close set, the delegate does not consult the browser at all, although one is
  // present.
  EXPECT_TRUE(ui_test::RecordingHost(*browser_).Named("CloseBrowser").empty());
  platform_.main_thread->RunUntilIdle();
  EXPECT_TRUE(root_.window_destroyed);
}

TEST_F(RootWindowDelegateTest, WindowWithoutBrowserWindowClosesAtOnce) {
  // With no browser window there is nobody to ask, so the first request already succeeds.
  root_.browser_window_ptr = nullptr;
  EXPECT_TRUE(window_.performClose());
  platform_.main_thread->RunUntilIdle();
  EXPECT_TRUE(root_.window_destroyed);
}

// The plain borderless window is the control: it refuses key status, so the acceptance by the
// hosting window with the same style must come from the template wrapped around it.
TEST(UnderlayOpenGLHostingWindowTest, MayBecomeKeyWithoutATitleBar) {
  HeadlessWindow plain(desktop::MakeRect(0, 0, 100, 100),
                       desktop::headless::NSWindowStyleMaskBorderless);
  client::UnderlayOpenGLHostingWindow<HeadlessWindow> hosting(
      desktop::MakeRect(0, 0, 100, 100),
      desktop::headless::NSWindowStyleMaskBorderless);
  EXPECT_FALSE(plain.canBecomeKeyWindow());
  EXPECT_FALSE(plain.makeKeyWindow());
  EXPECT_TRUE(hosting.canBecomeKeyWindow());
  EXPECT_TRUE(hosting.makeKeyWindow());
  EXPECT_TRUE(hosting.isKeyWindow());
}

}  // namespace
