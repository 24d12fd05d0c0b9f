// Focus reports and message routing of client::renderer::ClientRenderDelegate.
#include "app/client_renderer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/process_messages.h"
#include "tests/support/fake_browser.h"
#include "tests/unit/app/fakes.h"

namespace {

using client::ClientAppRenderer;
using client::renderer::ClientRenderDelegate;

// What receives the focus in a step: an editable node, a node that is not editable, or no node at
// all.
enum class Focus { kText, kButton, kNothing };

struct FocusStep {
  Focus focus;
  int browser;  // index into the test's browsers
};

// A sequence of focus changes and the messages it should cause. Reports can be fewer than steps,
// since a step that leaves editability unchanged sends nothing.
struct FocusCase {
  const char* name;
  std::vector<FocusStep> steps;
  // The BOOL of each report, in order, with the browser it went to.
  std::vector<std::pair<int, bool>> reports;
};

// Null stands for focus leaving every node, which the delegate must treat like a node that is not
// editable.
CefRefPtr<CefDOMNode> NodeFor(Focus focus) {
  switch (focus) {
    case Focus::kText:
      return new app_test::FakeNode(true);
    case Focus::kButton:
      return new app_test::FakeNode(false);
    case Focus::kNothing:
      break;
  }
  return nullptr;
}

// The delegate remembers a single editability flag and sends a message only when it flips. In the
// two-browser case, text in browser 0 sends true there, text in browser 1 sends nothing because
// the flag is already true, and the button in browser 1 sends false to browser 1.
TEST(ClientRenderDelegateTest, ReportsOnlyChangesOfEditability) {
  const std::vector<FocusCase> cases = {
      {"text field after start", {{Focus::kText, 0}}, {{0, true}}},
      {"button after start", {{Focus::kButton, 0}}, {}},
      {"nothing after start", {{Focus::kNothing, 0}}, {}},
      {"text then button",
       {{Focus::kText, 0}, {Focus::kButton, 0}},
       {{0, true}, {0, false}}},
      {"text, button, nothing",
       {{Focus::kText, 0}, {Focus::kButton, 0}, {Focus::kNothing, 0}},
       {{0, true}, {0, false}}},
      {"between two text fields",
       {{Focus::kText, 0}, {Focus::kText, 0}},
       {{0, true}}},
      {"text then nothing",
       {{Focus::kText, 0}, {Focus::kNothing, 0}},
       {{0, true}, {0, false}}},
      {"two browsers share the flag",
       {{Focus::kText, 0}, {Focus::kText, 1}, {Focus::kButton, 1}},
       {{0, true}, {1, false}}},
  };
  for (const FocusCase& c : cases) {
    SCOPED_TRACE(c.name);
    CefRefPtr<ClientAppRenderer> app = new ClientAppRenderer();
    // A fresh delegate for each case starts with the flag false, which is why a button or nothing
    // as the first step causes no report.
    CefRefPtr<ClientRenderDelegate> delegate = new ClientRenderDelegate();
    std::vector<CefRefPtr<qor_test::FakeBrowser>> browsers = {
        new qor_test::FakeBrowser(1), new qor_test::FakeBrowser(2)};
    CefRefPtr<CefFrame> frame = new qor_test::FakeFrame();
    // Which browser received which message, in order.
    std::vector<std::pair<int, CefRefPtr<CefProcessMessage>>> sent;
    for (const FocusStep& step : c.steps) {
      auto& browser = browsers[step.browser];
      // Each fake browser keeps its own list of sent messages. Taking only what a step added, and
      // doing so after each step, gives one order across both browsers.
      const size_t before = browser->sent.size();
      delegate->OnFocusedNodeChanged(app, browser.get(), frame,
                                     NodeFor(step.focus));
      for (size_t i = before; i < browser->sent.size(); ++i) {
        EXPECT_EQ(browser->sent[i].target, PID_BROWSER);
        sent.emplace_back(step.browser, browser->sent[i].message);
      }
    }
    // Stops the test on a mismatch, because the loop below uses the same index for both lists.
    ASSERT_EQ(sent.size(), c.reports.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(sent[i].first, c.reports[i].first);
      CefRefPtr<CefProcessMessage> message = sent[i].second;
      EXPECT_EQ(message->GetName().ToString(),
                qor::messages::kFocusedNodeChanged);
      CefRefPtr<CefListValue> args = message->GetArgumentList();
      ASSERT_EQ(args->GetSize(), 1u);
      EXPECT_EQ(args->GetType(0), VTYPE_BOOL);
      EXPECT_EQ(args->GetBool(0), c.reports[i].second);
    }
  }
}

// Without a browser there is nowhere to send the report, so the flag must stay false. Had it
// turned true, the next focus on a text field would look unchanged and its report would be lost.
TEST(ClientRenderDelegateTest, NoBrowserLeavesTheReportedStateAlone) {
  CefRefPtr<ClientAppRenderer> app = new ClientAppRenderer();
  CefRefPtr<ClientRenderDelegate> delegate = new ClientRenderDelegate();
  delegate->OnFocusedNodeChanged(app, nullptr, nullptr, NodeFor(Focus::kText));
  EXPECT_FALSE(delegate->focused_node_editable());

  CefRefPtr<qor_test::FakeBrowser> browser = new qor_test::FakeBrowser(1);
  // The frame is null here, yet the report is still sent: it needs only the browser and the node.
  delegate->OnFocusedNodeChanged(app, browser.get(), nullptr,
                                 NodeFor(Focus::kText));
  EXPECT_EQ(browser->sent.size(), 1u);
  EXPECT_TRUE(delegate->focused_node_editable());
}

// False tells the application that the message is unclaimed, so it goes on to ask its other
// delegates. The program's own messages must therefore pass through, and so must names that differ
// from the router's only in case.
TEST(ClientRenderDelegateTest, MessagesThatAreNotTheRoutersAreNotHandled) {
  CefRefPtr<ClientAppRenderer> app = new ClientAppRenderer();
  CefRefPtr<ClientRenderDelegate> delegate = new ClientRenderDelegate();
  CefRefPtr<CefBrowser> browser = new qor_test::FakeBrowser(1);

  // Before WebKit is initialised there is no router to ask.
  EXPECT_FALSE(delegate->OnProcessMessageReceived(
      app, browser, PID_BROWSER, CefProcessMessage::Create("cefQueryMsg")));

  // Creates the router; from here on a false answer comes from the router declining the name and
  // not from its absence.
  delegate->OnWebKitInitialized(app);
  EXPECT_TRUE(delegate->has_router());
  for (const char* name :
       {qor::messages::kSetQORConfiguration, qor::messages::kAddLogAppender,
        qor::messages::kGetQORConfiguration, "CEFQUERYMSG", "cefquerymsg",
        ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(delegate->OnProcessMessageReceived(
        app, browser, PID_BROWSER, CefProcessMessage::Create(name)));
  }
}

TEST(ClientRenderDelegateTest, FactoryAddsOneFreshDelegate) {
  ClientAppRenderer::DelegateSet delegates;
  client::renderer::CreateDelegates(delegates);
  ASSERT_EQ(delegates.size(), 1u);
  // A raw pointer is used so that the set stays the only owner and the HasOneRef() check at the
  // end holds.
  auto* delegate =
      dynamic_cast<ClientRenderDelegate*>(delegates.begin()->get());
  ASSERT_NE(delegate, nullptr);
  EXPECT_FALSE(delegate->focused_node_editable());
  EXPECT_FALSE(delegate->has_router());
  EXPECT_TRUE(delegate->HasOneRef());
}

}  // namespace
