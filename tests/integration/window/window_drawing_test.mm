// The page on the screen, for each way a window draws it (through X shared
// memory, as an OpenGL texture, as a bitmap): the page's pixels at the top
// left of the window, a view drawn over them and gone again without a
// trace, a dirty row replacing only itself, and the page kept across a
// resize with the background beside it. Probes the X server's
// pixels; run on the window tests' Xvfb.

#import <AppKit/AppKit.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/appkit/appkit_application.h"
#include "desktop/appkit/appkit_ui_services.h"
#include "desktop/appkit/appkit_window.h"
#include "desktop/layer.h"
#include "desktop/ui_services.h"
#include "desktop/view.h"
#include "tests/integration/window/appkit_test_loop.h"
#include "tests/integration/window/screen_pixels.h"

namespace {

using desktop::appkit::AppKitWindow;
using desktop::appkit::PageDrawing;
using desktop::appkit::PageDrawingMethod;
using window_test::Application;
using window_test::RunUntil;

constexpr int kWidth = 200;
constexpr int kHeight = 120;
// Screen colours (0xRRGGBB) and the page's BGRA words for them.
constexpr uint32_t kRed = 0xFF0000;
constexpr uint32_t kBlue = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBackground = 0x303030;  // beside a smaller page

// A page of |width| x |height|: the left half |left|, the right |right|.
std::vector<uint32_t> Page(int width,
                           int height,
                           uint32_t left,
                           uint32_t right) {
  std::vector<uint32_t> page(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      page[y * width + x] = 0xFF000000u | (x < width / 2 ? left : right);
  }
  return page;
}

struct Method {
  const char* name;
  PageDrawing drawing;
  PageDrawingMethod expected;
};

class WindowDrawingTest : public ::testing::TestWithParam<Method> {
 protected:
  void SetUp() override {
    if (!Application())
      GTEST_SKIP() << "no display";
    pool_ = [[NSAutoreleasePool alloc] init];
    window_ = std::make_unique<AppKitWindow>(
        desktop::Size{kWidth, kHeight}, desktop::appkit::kWindowStyleTitled,
        std::string("drawing ") + GetParam().name, GetParam().drawing);
    if (window_->drawingMethod() != GetParam().expected) {
      GTEST_SKIP() << "this display does not draw " << GetParam().name
                   << " here";
    }
    desktop::View* content =
        window_->setContentView(std::make_unique<desktop::View>(
            desktop::MakeRect(0, 0, kWidth, kHeight)));
    // A band over the bottom 30 pixels, transparent until a test colours it.
    overlay_ = content->addSubview(
        std::make_unique<desktop::View>(desktop::MakeRect(0, 0, kWidth, 30)));
    window_->makeKeyAndOrderFront();
    RunUntil([this] { return window_->isVisible(); });
  }

  void TearDown() override {
    window_.reset();
    if (pool_)
      [pool_ drain];
  }

  // The screen pixel at (x, y) of the window's content (origin top left).
  uint32_t Pixel(int x, int y) const {
    NSView* view = static_cast<NSView*>(window_->nativeContentView());
    const NSRect area = [view convertRect:[view bounds] toView:nil];
    const NSRect frame = [[view window] frame];
    const double screen_height = [[NSScreen mainScreen] frame].size.height;
    const int left = static_cast<int>(frame.origin.x + area.origin.x);
    const int top = static_cast<int>(screen_height - frame.origin.y -
                                     area.origin.y - area.size.height);
    return window_test::ScreenPixel(left + x, top + y);
  }

  // Waits until the pixel shows |colour|; true when it does.
  bool Shows(int x, int y, uint32_t colour) {
    return RunUntil([&] { return Pixel(x, y) == colour; });
  }

  void Show(const std::vector<uint32_t>& page,
            int width,
            int height,
            const std::vector<desktop::appkit::PixelRect>& dirty = {}) {
    window_->setPageBitmap(page.data(), width, height, dirty);
    window_->displayPageChanges();
  }

  // Views draw into the window's native context, as on the platform.
  desktop::appkit::AppKitUiServices services_;
  desktop::ScopedUiServices scoped_services_{&services_};
  NSAutoreleasePool* pool_ = nil;
  std::unique_ptr<AppKitWindow> window_;
  desktop::View* overlay_ = nullptr;
};

TEST_P(WindowDrawingTest, ShowsThePageAtTheTopLeft) {
  Show(Page(kWidth, kHeight, kRed, kBlue), kWidth, kHeight);
  EXPECT_TRUE(Shows(5, 5, kRed)) << std::hex << Pixel(5, 5);
  EXPECT_TRUE(Shows(kWidth - 5, kHeight - 5, kBlue))
      << std::hex << Pixel(kWidth - 5, kHeight - 5);
}

TEST_P(WindowDrawingTest, AViewOverThePageComesAndGoesWithoutATrace) {
  Show(Page(kWidth, kHeight, kRed, kBlue), kWidth, kHeight);
  ASSERT_TRUE(Shows(5, kHeight - 5, kRed));

  overlay_->setWantsLayer(true);
  overlay_->layer()->setBackgroundColor(desktop::Color{1, 1, 1, 1});
  window_->display();
  EXPECT_TRUE(Shows(5, kHeight - 5, kWhite))
      << "the band covers the bottom: " << std::hex << Pixel(5, kHeight - 5);
  EXPECT_EQ(Pixel(5, kHeight - 40), kRed) << "above the band, the page";

  // The page repaints under the band: the band stays over it.
  Show(Page(kWidth, kHeight, kGreen, kBlue), kWidth, kHeight);
  EXPECT_TRUE(Shows(5, kHeight - 40, kGreen));
  EXPECT_EQ(Pixel(5, kHeight - 5), kWhite);

  overlay_->setWantsLayer(false);
  window_->display();
  EXPECT_TRUE(Shows(5, kHeight - 5, kGreen))
      << "the page shows again: " << std::hex << Pixel(5, kHeight - 5);
  EXPECT_EQ(Pixel(kWidth - 5, kHeight - 5), kBlue);
}

TEST_P(WindowDrawingTest, ADirtyRowReplacesOnlyItself) {
  Show(Page(kWidth, kHeight, kRed, kBlue), kWidth, kHeight);
  ASSERT_TRUE(Shows(5, 5, kRed));
  Show(Page(kWidth, kHeight, kGreen, kGreen), kWidth, kHeight,
       {{0, 50, kWidth, 10}});
  EXPECT_TRUE(Shows(5, 55, kGreen)) << std::hex << Pixel(5, 55);
  EXPECT_TRUE(Shows(kWidth - 5, 55, kGreen));
  EXPECT_EQ(Pixel(5, 45), kRed) << "above the row, the old frame";
  EXPECT_EQ(Pixel(kWidth - 5, 65), kBlue) << "below the row, the old frame";
}

TEST_P(WindowDrawingTest, APageSmallerThanTheWindowSitsOnTheBackground) {
  Show(Page(kWidth / 2, kHeight / 2, kRed, kBlue), kWidth / 2, kHeight / 2);
  EXPECT_TRUE(Shows(5, 5, kRed)) << std::hex << Pixel(5, 5);
  EXPECT_TRUE(Shows(kWidth - 5, 5, kBackground))
      << std::hex << Pixel(kWidth - 5, 5);
  EXPECT_TRUE(Shows(5, kHeight - 5, kBackground))
      << std::hex << Pixel(5, kHeight - 5);
}

TEST_P(WindowDrawingTest, TheShownPageOutlivesAResize) {
  if (GetParam().expected == PageDrawingMethod::kOpenGL) {
    // Mesa's software GL under Xvfb fails the resized drawable's
    // presentation (MIT-SHM BadValue) and shows black; not covered here.
    GTEST_SKIP() << "resizing an OpenGL page view under Xvfb";
  }
  Show(Page(kWidth, kHeight, kRed, kBlue), kWidth, kHeight);
  ASSERT_TRUE(Shows(5, 5, kRed));
  NSView* view = static_cast<NSView*>(window_->nativeContentView());
  [[view window] setContentSize:NSMakeSize(kWidth + 60, kHeight + 30)];
  ASSERT_TRUE(
      RunUntil([&] { return window_->contentSize().width == kWidth + 60; }));
  window_->display();
  // No new page yet: the last one shows at the top left, on the background.
  EXPECT_TRUE(Shows(5, 5, kRed)) << std::hex << Pixel(5, 5);
  EXPECT_TRUE(Shows(kWidth - 5, kHeight - 5, kBlue))
      << std::hex << Pixel(kWidth - 5, kHeight - 5);
  EXPECT_TRUE(Shows(kWidth + 50, 5, kBackground))
      << std::hex << Pixel(kWidth + 50, 5);
  EXPECT_TRUE(Shows(5, kHeight + 20, kBackground))
      << std::hex << Pixel(5, kHeight + 20);
  // The renderer's page of the new size then fills it.
  Show(Page(kWidth + 60, kHeight + 30, kGreen, kGreen), kWidth + 60,
       kHeight + 30);
  EXPECT_TRUE(Shows(kWidth + 50, kHeight + 20, kGreen))
      << std::hex << Pixel(kWidth + 50, kHeight + 20);
}

INSTANTIATE_TEST_SUITE_P(
    Methods,
    WindowDrawingTest,
    ::testing::Values(Method{"shared-memory", PageDrawing::kFastest,
                             PageDrawingMethod::kSharedMemory},
                      Method{"opengl", PageDrawing::kOpenGLWhereAvailable,
                             PageDrawingMethod::kOpenGL},
                      Method{"bitmap", PageDrawing::kBitmap,
                             PageDrawingMethod::kBitmap}),
    [](const ::testing::TestParamInfo<Method>& info) {
      std::string name = info.param.name;
      for (char& c : name) {
        if (c == '-')
          c = '_';
      }
      return name;
    });

}  // namespace
