// The renderer application with the program's own delegate set: which
// process messages from the browser are handled. Names are compared exactly,
// so a name that differs only in letter case is never handled.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/client_app_renderer.h"
#include "common/process_messages.h"
#include "tests/support/fake_browser.h"
#include "tests/unit/app/fakes.h"

namespace {

namespace messages = qor::messages;

struct MessageCase {
  std::string name;
  size_t string_slots;
  bool handled;
};

TEST(DelegateSetMessagesTest, OnlyExactNamesWithTheirSlotCountAreHandled) {
  CefRefPtr<client::ClientAppRenderer> app = new client::ClientAppRenderer();
  app->OnRenderThreadCreated(CefListValue::Create());
  app->OnWebKitInitialized();
  CefRefPtr<CefBrowser> browser = new qor_test::FakeBrowser(1);

  std::vector<MessageCase> cases = {
      {"AddLogAppender", 1, false},
      {"addlogappender", 2, false},
      {"ADDLOGAPPENDER", 2, false},
      {"SetQORConfiguration", 0, false},
      {"SetQORConfiguration", 2, false},
      {"setqorconfiguration", 1, false},
      {"SetQorConfiguration", 1, false},
      {"GetQORConfiguration", 0, false},
      {"CEFQUERYMSG", 0, false},
      {"cefquerymsg", 0, false},
      {"", 0, false},
  };
  // The client render delegate and the bridge's trigger render delegate,
  // whose two messages are handled.
  ASSERT_EQ(app->delegates().size(), 2u);
  cases.push_back({messages::kAddLogAppender, 2, true});
  cases.push_back({messages::kSetQORConfiguration, 1, true});
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.name + " with " + std::to_string(c.string_slots));
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(c.name);
    for (size_t i = 0; i < c.string_slots; ++i)
      message->GetArgumentList()->SetString(i, i == 0 ? "info" : "line");
    if (c.name == messages::kSetQORConfiguration && c.string_slots == 1)
      message->GetArgumentList()->SetString(0, "{}");
    EXPECT_EQ(app->OnProcessMessageReceived(browser, PID_BROWSER, message),
              c.handled);
  }
}

}  // namespace
