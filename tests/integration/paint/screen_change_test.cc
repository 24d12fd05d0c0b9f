// The runtime asks the render handler for its screen as CEF does: a view
// is painted at its size times the device scale factor GetScreenInfo
// gives, NotifyScreenInfoChanged repaints it at a new factor, and mouse
// events carry the screen point GetScreenPoint gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_display_handler.h"
#include "tests/support/browser_loop.h"
#include "tests/support/pixel_probe.h"
#include "tests/support/runtime_host.h"

namespace {

const char kPage[] =
    "file://" QOR_SOURCE_DIR "/tests/integration/paint/pages/screen.html";

// A 400x300 view on a screen whose scale the test sets; its screen point
// is the view point moved by (1000, 500).
class ScreenClient : public qor_test::PaintCountingClient,
                     public CefDisplayHandler {
 public:
  ScreenClient() : PaintCountingClient(400, 300) {}

  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  bool GetScreenInfo(CefRefPtr<CefBrowser>, CefScreenInfo& info) override {
    info.Set(scale, 24, 8, false, CefRect(0, 0, 1920, 1080),
             CefRect(0, 0, 1920, 1040));
    return true;
  }
  bool GetScreenPoint(CefRefPtr<CefBrowser>,
                      int x,
                      int y,
                      int& screen_x,
                      int& screen_y) override {
    screen_x = x + 1000;
    screen_y = y + 500;
    return true;
  }
  // Keeps the pixels of the view's paints and counts only those.
  void OnPaint(CefRefPtr<CefBrowser>,
               PaintElementType type,
               const RectList&,
               const void* buffer,
               int w,
               int h) override {
    if (type != PET_VIEW)
      return;
    width = w;
    height = h;
    pixels.resize(static_cast<size_t>(w) * h);
    std::memcpy(pixels.data(), buffer, pixels.size() * 4);
    ++paints;
  }
  bool OnConsoleMessage(CefRefPtr<CefBrowser>,
                        cef_log_severity_t,
                        const CefString& message,
                        const CefString&,
                        int) override {
    console.push_back(message.ToString());
    return true;
  }
  // 0xRRGGBB of the last paint at physical pixel (x, y).
  uint32_t At(int x, int y) const {
    return qor_test::PixelProbe(pixels.data(), width, height).At(x, y);
  }

  float scale = 1;
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  std::vector<std::string> console;
};

using qor_test::PumpUntil;

bool Contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines) {
    if (l == line)
      return true;
  }
  return false;
}

TEST(ScreenChangeTest, ANewScaleRepaintsAtItsSizeAndClicksCarryScreenPoints) {
  ASSERT_TRUE(qor_test::InitializeRuntime("screen_change_test"));
  CefRefPtr<ScreenClient> client = new ScreenClient;
  CefRefPtr<CefBrowser> browser =
      qor_test::OpenWindowlessBrowser(client, kPage);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(PumpUntil([&] { return client->loaded && client->paints > 0; }));
  EXPECT_EQ(client->width, 400);
  EXPECT_EQ(client->height, 300);
  // The box is at 100,50 (200 x 80) in view pixels.
  EXPECT_EQ(client->At(150, 60), 0x0080ffu);
  EXPECT_EQ(client->At(310, 60), 0xffffffu);

  client->scale = 2;
  browser->GetHost()->NotifyScreenInfoChanged();
  ASSERT_TRUE(PumpUntil([&] { return client->width == 800; }));
  EXPECT_EQ(client->height, 600);
  EXPECT_EQ(client->At(300, 120), 0x0080ffu);
  EXPECT_EQ(client->At(599, 259), 0x0080ffu);
  EXPECT_EQ(client->At(199, 120), 0xffffffu);
  EXPECT_EQ(client->At(600, 120), 0xffffffu);

  // Input stays in view pixels.
  CefMouseEvent event;
  event.x = 150;
  event.y = 60;
  browser->GetHost()->SendMouseClickEvent(event, MBT_LEFT, false, 1);
  browser->GetHost()->SendMouseClickEvent(event, MBT_LEFT, true, 1);
  EXPECT_TRUE(PumpUntil(
      [&] { return Contains(client->console, "point 150,60 1150,560"); }));
  EXPECT_TRUE(Contains(client->console, "ratio 2"));
  EXPECT_TRUE(Contains(client->console, "screen 1920x1080 1920x1040"));

  browser->GetHost()->CloseBrowser(true);
  PumpUntil([] { return true; });
  browser = nullptr;
  CefShutdown();
}

}  // namespace
