/*
 * Drives an OpenGL browser view in a headless window by direct calls and checks what reaches the
 * browser host, which records calls under their names. The view finds its browser through
 * browser_window_, so a test takes the browser away by nulling browser_window_.browser, or cuts
 * the whole link with detach(). The record in host().calls accumulates, so tests with several
 * phases clear it between them. Popup tests go through the renderer's popup rectangles, and the
 * scale of window_ decides how those become view coordinates.
 */
#include "ui/browser_opengl_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "desktop/headless/headless_platform.h"
#include "desktop/window.h"
#include "tests/unit/ui/view_test_fixture.h"

namespace {

using desktop::MakeRect;
using ui_test::BrowserViewTest;

TEST_F(BrowserViewTest, InitialisationSetsUpTrackingFormatAndDropTypes) {
  // Fatal on failure, because the next line dereferences element 0.
  ASSERT_EQ(view_->trackingAreas().size(), 1u);
  const desktop::TrackingArea& area = *view_->trackingAreas()[0];
  EXPECT_EQ(area.options(), 0x242u);
  EXPECT_EQ(area.rect(), MakeRect(0, 0, kWidth, kHeight));
  EXPECT_EQ(area.owner(), view_);
  EXPECT_TRUE(view_->wantsBestResolutionOpenGLSurface());
  ASSERT_TRUE(view_->pixelFormat());
  // The list read back ends at the depth value 32: the terminating 0 that initWithAttributes
  // insists on is not part of attributes().
  EXPECT_EQ(view_->pixelFormat()->attributes(),
            (std::vector<uint32_t>{desktop::NSOpenGLPFAWindow,
                                   desktop::NSOpenGLPFADoubleBuffer,
                                   desktop::NSOpenGLPFADepthSize, 32}));
  // Vectors compare element by element, so the order of registration is checked as well as the set
  // of types.
  EXPECT_EQ(
      view_->registeredDraggedTypes(),
      (std::vector<std::string>{
          "org.CEF.drag-dummy-type", desktop::NSStringPboardType,
          desktop::NSFilenamesPboardType, desktop::NSPasteboardTypeString}));
  EXPECT_FALSE(view_->isRotating());
  EXPECT_FALSE(view_->hasEndWheelMonitor());
}

TEST_F(BrowserViewTest, SetFrameResizesAndTellsTheBrowser) {
  view_->setFrame(MakeRect(0, 0, 640, 480));
  EXPECT_EQ(view_->frame(), MakeRect(0, 0, 640, 480));
  // Comparing the complete list of names also proves that building the view recorded nothing and
  // that one resize gives exactly one call.
  EXPECT_EQ(host().Names(), std::vector<std::string>{"WasResized"});
}

TEST_F(BrowserViewTest, DetachedViewHasNoBrowserAndIgnoresEverything) {
  view_->detach();
  EXPECT_EQ(view_->getBrowser(), nullptr);
  view_->setFrame(MakeRect(0, 0, 10, 10));
  // A detached view drops the new geometry altogether; the frame does not change with only the
  // browser call left out.
  EXPECT_EQ(view_->frame(), MakeRect(0, 0, kWidth, kHeight));
  EXPECT_FALSE(view_->canBecomeKeyView());
  EXPECT_FALSE(view_->acceptsFirstResponder());
  EXPECT_FALSE(view_->becomeFirstResponder());
  EXPECT_FALSE(view_->resignFirstResponder());
  EXPECT_EQ(view_->inputContext(), nullptr);
  view_->mouseDown(At(desktop::NSLeftMouseDown, 5, 5));
  view_->keyUp(Key(desktop::NSKeyUp, 0, 0, u"a"));
  view_->paste(nullptr);
  // Covers everything since detach(), the resize and the focus queries as well as the mouse, key
  // and paste calls.
  EXPECT_TRUE(host().calls.empty());
}

TEST_F(BrowserViewTest, ViewWithoutBrowserIsNoKeyView) {
  // Unlike after detach(), the view still has its browser window here; a missing browser alone is
  // enough to refuse key status and resizing.
  browser_window_.browser = nullptr;
  EXPECT_FALSE(view_->canBecomeKeyView());
  view_->setFrame(MakeRect(0, 0, 10, 10));
  EXPECT_EQ(view_->frame(), MakeRect(0, 0, kWidth, kHeight));
}

TEST_F(BrowserViewTest, FocusFollowsFirstResponder) {
  EXPECT_TRUE(view_->canBecomeKeyView());
  EXPECT_TRUE(window_.makeFirstResponder(view_));
  // Moving the first responder to null makes the view resign, which is where the second focus
  // event, the one with flag false, comes from.
  EXPECT_TRUE(window_.makeFirstResponder(nullptr));
  auto focus = host().Named("SendFocusEvent");
  ASSERT_EQ(focus.size(), 2u);
  EXPECT_TRUE(focus[0].flag);
  EXPECT_FALSE(focus[1].flag);
}

TEST_F(BrowserViewTest, InputContextIsTheHosts) {
  ui_test::FakeTextInputContext context;
  host().input_context = &context;
  EXPECT_EQ(view_->inputContext(), &context);
}

TEST_F(BrowserViewTest, PopupHitTest) {
  // The first rectangle is where the popup is drawn and the second where it asked to be. They are
  // equal here, so no offset plays a part.
  ShowPopup(CefRect(10, 10, 100, 50), CefRect(10, 10, 100, 50));
  // The rectangle is half-open: x runs from 10 to 109 and y from 10 to 59. So (109, 59) is the
  // last point inside, while x = 110 (10 + 100) and y = 60 (10 + 50) are already outside.
  struct Case {
    int x, y;
    bool over;
  } cases[] = {
      {10, 10, true}, {109, 59, true}, {110, 30, false}, {50, 60, false},
      {9, 10, false}, {10, 9, false},  {60, 35, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(view_->isOverPopupWidgetX(c.x, c.y), c.over) << c.x << "," << c.y;

  renderer_.ClearPopupRects();
  // A cleared popup rectangle contains no point, not even its own origin.
  EXPECT_FALSE(view_->isOverPopupWidgetX(0, 0));
}

TEST_F(BrowserViewTest, PopupRectsAreConvertedFromBackingPixels) {
  window_.setBackingScaleFactor(2.0);
  // At scale 2 the drawn rectangle halves to (10, 10, 100, 50) in view coordinates, so x = 109 is
  // inside and 110 is not. The x offset is halved too: (60 - 20) / 2 = 20.
  ShowPopup(CefRect(20, 20, 200, 100), CefRect(60, 20, 200, 100));
  EXPECT_TRUE(view_->isOverPopupWidgetX(10, 10));
  EXPECT_TRUE(view_->isOverPopupWidgetX(109, 59));
  EXPECT_FALSE(view_->isOverPopupWidgetX(110, 30));
  EXPECT_EQ(view_->getPopupXOffset(), 20);
  EXPECT_EQ(view_->getPopupYOffset(), 0);
  // The opposite direction multiplies position and size alike by the scale.
  EXPECT_EQ(view_->convertRectToBackingInternal(CefRect(1, 2, 3, 4)),
            CefRect(2, 4, 6, 8));
}

TEST_F(BrowserViewTest, PopupOffsets) {
  // Drawn 20 pixels left of where it asked to be.
  ShowPopup(CefRect(80, 100, 50, 50), CefRect(100, 100, 50, 50));
  // The offset is the requested origin minus the drawn one: 100 - 80 = 20 across and 100 - 100 = 0
  // down.
  EXPECT_EQ(view_->getPopupXOffset(), 20);
  EXPECT_EQ(view_->getPopupYOffset(), 0);

  // The point lies inside the drawn popup, which spans 80 to 129 across and 100 to 149 down. The
  // arguments are changed in place, so x becomes 90 + 20 = 110.
  int x = 90, y = 110;
  view_->applyPopupOffsetToX(x, y);
  EXPECT_EQ(x, 110);
  EXPECT_EQ(y, 110);
  x = 10, y = 10;  // not over the popup
  view_->applyPopupOffsetToX(x, y);
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 10);
}

TEST_F(BrowserViewTest, EditingCommandsGoToTheFocusedFrame) {
  browser_->focused_frame = new ui_test::FakeFrame();
  view_->undo(nullptr);
  view_->redo(nullptr);
  view_->cut(nullptr);
  view_->copy(nullptr);
  view_->paste(nullptr);
  view_->delete_(nullptr);
  view_->selectAll(nullptr);
  EXPECT_EQ(browser_->focused_frame->commands,
            (std::vector<std::string>{"Undo", "Redo", "Cut", "Copy", "Paste",
                                      "Delete", "SelectAll"}));
}

TEST_F(BrowserViewTest, PasteWithoutFocusedFrameDoesNothing) {
  // The fixture's browser starts without a focused frame, and the command must not fall back to
  // the main frame.
  view_->paste(nullptr);
  EXPECT_TRUE(browser_->main_frame->commands.empty());
}

TEST_F(BrowserViewTest, ScaleChangesNotifyTheBrowserOnce) {
  // Equal scales give no notification; a change in either direction gives one.
  struct Case {
    double old_scale;
    double new_scale;
    size_t notifications;
  } cases[] = {{2.0, 2.0, 0}, {1.0, 2.0, 1}, {2.0, 1.0, 1}};
  for (const Case& c : cases) {
    host().calls.clear();
    // The window already has the new scale when the notification arrives. The old one travels only
    // in the user info, as text, and the view compares the two.
    window_.setBackingScaleFactor(c.new_scale);
    desktop::UserInfo info;
    info[desktop::NSBackingPropertyOldScaleFactorKey] =
        std::to_string(c.old_scale);
    view_->windowDidChangeBackingProperties(info);
    EXPECT_EQ(host().Named("NotifyScreenInfoChanged").size(), c.notifications)
        << c.old_scale << " -> " << c.new_scale;
  }
}

TEST_F(BrowserViewTest, ScaleChangeArrivesThroughTheNotificationCentre) {
  auto platform = desktop::headless::HeadlessPlatform::Create();
  view_->observeBackingPropertyChanges(platform.notification_center.get());
  window_.setBackingScaleFactor(2.0);
  desktop::UserInfo info;
  info[desktop::NSBackingPropertyOldScaleFactorKey] = "1.0";
  // Another window's change is not this view's.
  platform.notification_center->Post(
      desktop::NSWindowDidChangeBackingPropertiesNotification,
      std::to_string(window_.windowNumber() + 1), info);
  platform.notification_center->Post(
      desktop::NSWindowDidChangeBackingPropertiesNotification,
      std::to_string(window_.windowNumber()), info);
  // Both posts are delivered before the count, so the result of 1 shows that the one carrying the
  // other window's number was filtered out.
  platform.main_thread->RunUntilIdle();
  EXPECT_EQ(host().Named("NotifyScreenInfoChanged").size(), 1u);

  // Tear-down stops observing.
  window_.setContentView(nullptr);
  // The notification centre is local to this test and is destroyed before the fixture, so no
  // observer may be left in it.
  EXPECT_EQ(platform.notification_center->ObserverCount(), 0u);
}

TEST_F(BrowserViewTest, DeviceScaleFactor) {
  EXPECT_EQ(view_->getDeviceScaleFactor(), 1.0f);
  window_.setBackingScaleFactor(2.0);
  EXPECT_EQ(view_->getDeviceScaleFactor(), 2.0f);
  window_.setRespondsToBackingScaleFactor(false);
  EXPECT_EQ(view_->getDeviceScaleFactor(), 2.0f);  // userSpaceScaleFactor

  auto loose = client::BrowserOpenGLView::initWithFrame(
      MakeRect(0, 0, 10, 10), &browser_window_, &renderer_);
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose->window(), nullptr);
  // A view outside any window reports 1.0, although the window of its browser's other view has
  // scale 2.
  EXPECT_EQ(loose->getDeviceScaleFactor(), 1.0f);
}

TEST_F(BrowserViewTest, DrawingFillsTheBackgroundOnlyWhenThePageCannot) {
  // As fractions the components are 0.2, 0.4 and 0.6, fully opaque.
  const desktop::Color background{0x33 / 255.0, 0x66 / 255.0, 0x99 / 255.0,
                                  1.0};
  auto& fills = services_.recordingContext();
  const desktop::Rect dirty = MakeRect(5, 5, 50, 50);

  // With a browser and no live resize, the renderer draws everything.
  view_->drawRect(dirty);
  EXPECT_TRUE(fills.fills().empty());
  EXPECT_TRUE(host().calls.empty());

  // During a live resize: background plus a full repaint request.
  view_->setInLiveResize(true);
  view_->drawRect(dirty);
  ASSERT_EQ(fills.fills().size(), 1u);
  EXPECT_EQ(fills.fills()[0].rect, dirty);
  EXPECT_EQ(fills.fills()[0].color, background);
  auto invalidates = host().Named("Invalidate");
  ASSERT_EQ(invalidates.size(), 1u);
  // The recorded call keeps the paint element type of Invalidate in its button field.
  EXPECT_EQ(invalidates[0].button, PET_VIEW);

  // Without a browser: background only.
  view_->setInLiveResize(false);
  // The resize phase left one fill and one host call behind; both records must be empty for the
  // counts below to mean anything.
  fills.clear();
  host().calls.clear();
  browser_window_.browser = nullptr;
  view_->drawRect(dirty);
  EXPECT_EQ(fills.fills().size(), 1u);
  EXPECT_TRUE(host().calls.empty());
}

}  // namespace
