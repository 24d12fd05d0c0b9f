/*
 * Checks that a warning overlay hides its whole view behind an opaque white layer and catches
 * clicks with a button that draws nothing. The fixture stacks the overlay's view above an ordinary
 * button in a headless window, then wakes the overlay so that it builds its layer and button. The
 * tests resize the content view, send clicks through the window or display it, and compare frames,
 * click counts and recorded fills. One further test wakes an overlay that has no view.
 */
#include "ui/warning_overlay.h"

#include <gtest/gtest.h>

#include <memory>

#include "desktop/headless/headless_ui_services.h"
#include "desktop/headless/headless_window.h"
#include "ui/invisbutton.h"

namespace {

using desktop::MakeRect;
using desktop::Rect;

class WarningOverlayTest : public ::testing::Test {
 protected:
  WarningOverlayTest()
      : scoped_services_(&services_),
        window_(MakeRect(0, 0, 400, 300),
                desktop::headless::NSWindowStyleMaskTitled),
        overlay_("WarningOverlay", "") {
    desktop::View* content = window_.setContentView(
        std::make_unique<desktop::View>(MakeRect(0, 0, 400, 300)));
    // Added before the overlay's view and therefore beneath it.
    content_button_ = static_cast<desktop::Button*>(content->addSubview(
        std::make_unique<desktop::Button>(MakeRect(20, 20, 100, 40))));
    auto overlay_view = std::make_unique<desktop::View>(content->bounds());
    overlay_view->setAutoresizingMask(desktop::NSViewWidthSizable |
                                      desktop::NSViewHeightSizable);
    // The view must be set before awakeFromNib(), which otherwise builds nothing.
    overlay_.setView(content->addSubview(std::move(overlay_view)));
    overlay_.awakeFromNib();
  }

  // Takes the frontmost subview, so it relies on the overlay adding its button last.
  desktop::Button* Invisible() {
    const auto& subviews = overlay_.view()->subviews();
    return subviews.empty()
               ? nullptr
               : static_cast<desktop::Button*>(subviews.back().get());
  }

  void Click(double x, double y) {
    desktop::Event down(desktop::NSLeftMouseDown);
    down.set_location(desktop::Point{x, y}).set_click_count(1);
    desktop::Event up(desktop::NSLeftMouseUp);
    up.set_location(desktop::Point{x, y}).set_click_count(1);
    window_.sendEvent(down);
    window_.sendEvent(up);
  }

  // A failed ASSERT leaves only this helper; the calling test goes on.
  void ExpectCovered(const Rect& bounds) {
    desktop::View* view = overlay_.view();
    ASSERT_TRUE(view->layer());
    EXPECT_EQ(view->layer()->frame(), bounds);
    ASSERT_TRUE(Invisible());
    EXPECT_EQ(Invisible()->frame(), bounds);
  }

  // Declared first so that the services exist before the window and are destroyed after it.
  desktop::headless::HeadlessUiServices services_;
  desktop::ScopedUiServices scoped_services_;
  desktop::headless::HeadlessWindow window_;
  client::WarningOverlay overlay_;
  desktop::Button* content_button_ = nullptr;
};

TEST_F(WarningOverlayTest, CoversTheViewInOpaqueWhite) {
  desktop::View* view = overlay_.view();
  EXPECT_TRUE(view->wantsLayer());
  desktop::Layer* layer = view->layer();
  ASSERT_TRUE(layer);
  ASSERT_TRUE(layer->backgroundColor().has_value());
  EXPECT_EQ(*layer->backgroundColor(), (desktop::Color{1, 1, 1, 1}));
  EXPECT_TRUE(layer->isOpaque());
  // 18 is width sizable (2) plus height sizable (16).
  EXPECT_EQ(layer->autoresizingMask(), 18u);
  ExpectCovered(MakeRect(0, 0, 400, 300));
  EXPECT_EQ(Invisible()->autoresizingMask(), 18u);
  EXPECT_NE(dynamic_cast<client::Invisbutton*>(Invisible()), nullptr);
}

TEST_F(WarningOverlayTest, KeepsCoveringAfterResize) {
  window_.contentView()->setFrame(MakeRect(0, 0, 640, 480));
  ExpectCovered(MakeRect(0, 0, 640, 480));
  window_.contentView()->setFrame(MakeRect(0, 0, 200, 100));
  ExpectCovered(MakeRect(0, 0, 200, 100));
}

TEST_F(WarningOverlayTest, ClicksReachTheInvisibleButtonNotTheContent) {
  window_.contentView()->setFrame(MakeRect(0, 0, 640, 480));
  // Over the content button, in a corner, and in the area the resize added.
  Click(50, 30);
  Click(0, 0);
  // Outside the original 400 by 300 but inside 640 by 480, so it hits only if the button grew.
  Click(600, 450);
  EXPECT_EQ(Invisible()->clickCount(), 3);
  EXPECT_EQ(content_button_->clickCount(), 0);
}

TEST_F(WarningOverlayTest, InvisibleButtonDrawsNothing) {
  services_.recordingContext().clear();
  window_.contentView()->display();
  bool content_drew = false;
  for (const auto& fill : services_.recordingContext().fills()) {
    EXPECT_NE(fill.view, Invisible());
    content_drew = content_drew || fill.view == content_button_;
  }
  // Without this check, an empty list of fills would pass too.
  EXPECT_TRUE(content_drew);
}

TEST(WarningOverlayWithoutViewTest, BuildsNothing) {
  client::WarningOverlay overlay("WarningOverlay", "");
  overlay.awakeFromNib();
  EXPECT_EQ(overlay.view(), nullptr);
}

}  // namespace
