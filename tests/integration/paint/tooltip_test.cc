// The runtime tells the display handler the tooltip under the pointer as
// the framework does for a windowless view: OnTooltip with the title of the
// nearest element that has one when it changes, and an empty text when the
// pointer leaves it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "include/cef_app.h"
#include "include/cef_display_handler.h"
#include "tests/support/browser_loop.h"
#include "tests/support/runtime_host.h"

namespace {

const char kPage[] =
    "file://" QOR_SOURCE_DIR "/tests/integration/paint/pages/tooltip.html";

class TooltipClient : public qor_test::PaintCountingClient,
                      public CefDisplayHandler {
 public:
  TooltipClient() : PaintCountingClient(400, 300) {}

  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  bool OnTooltip(CefRefPtr<CefBrowser>, CefString& text) override {
    tooltips.push_back(text.ToString());
    return true;
  }
  bool OnConsoleMessage(CefRefPtr<CefBrowser>,
                        cef_log_severity_t,
                        const CefString& message,
                        const CefString&,
                        int) override {
    console.push_back(message.ToString());
    return true;
  }

  std::vector<std::string> tooltips;
  std::vector<std::string> console;
};

TEST(TooltipTest, TheTitleUnderThePointerIsTheTooltip) {
  ASSERT_TRUE(qor_test::InitializeRuntime("tooltip_test"));
  CefRefPtr<TooltipClient> client = new TooltipClient;
  CefRefPtr<CefBrowser> browser =
      qor_test::OpenWindowlessBrowser(client, kPage);
  ASSERT_TRUE(browser);
  ASSERT_TRUE(qor_test::PumpUntil(
      [&] { return client->loaded && client->paints > 0; }));

  struct Move {
    int x;
    int y;
    std::vector<std::string> heard;
  };
  const Move moves[] = {
      {50, 80, {"Outer hint"}},  // the titled element
      {30, 30, {}},              // its child: the same tooltip, not told again
      {250, 50, {""}},           // an element without a title
      {20, 20, {"Outer hint"}},  // back to the child of the titled one
  };
  int sync = 0;
  for (const Move& move : moves) {
    client->tooltips.clear();
    CefMouseEvent event;
    event.x = move.x;
    event.y = move.y;
    browser->GetHost()->SendMouseMoveEvent(event, false);
    // The renderer handles the move before the script sent after it: once
    // the script's line is back, every tooltip of the move is too.
    const std::string line = "sync " + std::to_string(++sync);
    browser->GetMainFrame()->ExecuteJavaScript("console.log('" + line + "')",
                                               "", 1);
    ASSERT_TRUE(qor_test::PumpUntil([&] {
      return !client->console.empty() && client->console.back() == line;
    })) << move.x;
    EXPECT_EQ(move.heard, client->tooltips) << move.x << "," << move.y;
  }

  browser->GetHost()->CloseBrowser(true);
  qor_test::PumpUntil([] { return true; });
  browser = nullptr;
  CefShutdown();
}

}  // namespace
