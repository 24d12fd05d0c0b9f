// A headless window whose content view is a BrowserOpenGLView on a fake
// browser, with helpers that build events at view points (y from the top).

#ifndef QOR_TESTS_UNIT_UI_VIEW_TEST_FIXTURE_H_
#define QOR_TESTS_UNIT_UI_VIEW_TEST_FIXTURE_H_

#include <gtest/gtest.h>

#include <memory>

#include "desktop/headless/headless_ui_services.h"
#include "desktop/headless/headless_window.h"
#include "tests/unit/ui/ui_fakes.h"
#include "ui/browser_opengl_view.h"
#include "ui/osr_renderer.h"

namespace ui_test {

class BrowserViewTest : public ::testing::Test {
 protected:
  static constexpr double kWidth = 800;
  static constexpr double kHeight = 600;

  BrowserViewTest()
      : scoped_services_(&services_),
        window_(desktop::MakeRect(100, 50, kWidth, kHeight),
                desktop::headless::NSWindowStyleMaskTitled),
        renderer_(0xFF336699) {
    browser_window_.browser = browser_.get();
    std::unique_ptr<client::BrowserOpenGLView> view =
        client::BrowserOpenGLView::initWithFrame(
            desktop::MakeRect(0, 0, kWidth, kHeight), &browser_window_,
            &renderer_);
    view_ = view.get();
    window_.setContentView(std::move(view));
  }

  FakeBrowserHost& host() { return RecordingHost(*browser_); }

  // An event of |type| at the view point (x, y), y measured from the top.
  static desktop::Event At(desktop::EventType type,
                           double x,
                           double y,
                           uint64_t flags = 0) {
    desktop::Event e(type);
    e.set_location(desktop::Point{x, kHeight - y})
        .set_modifier_flags(flags)
        .set_click_count(1);
    return e;
  }

  static desktop::Event Key(desktop::EventType type,
                            uint16_t key_code,
                            uint64_t flags,
                            const std::u16string& chars = u"") {
    desktop::Event e(type);
    e.set_key_code(key_code)
        .set_modifier_flags(flags)
        .set_characters(chars)
        .set_characters_ignoring_modifiers(chars);
    return e;
  }

  // A popup drawn at |drawn| that asked for |requested| (backing pixels).
  void ShowPopup(const CefRect& drawn, const CefRect& requested) {
    renderer_.SetPopupRects(drawn, requested);
  }

  desktop::headless::HeadlessUiServices services_;
  desktop::ScopedUiServices scoped_services_;
  desktop::headless::HeadlessWindow window_;
  CefRefPtr<FakeBrowser> browser_ = NewBrowserWithRecordingHost();
  FakeBrowserWindow browser_window_;
  client::OsrRenderer renderer_;
  client::BrowserOpenGLView* view_ = nullptr;
};

}  // namespace ui_test

#endif  // QOR_TESTS_UNIT_UI_VIEW_TEST_FIXTURE_H_
