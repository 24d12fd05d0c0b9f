// peer::PeerLogRelay: the peer's lines wait until the page has loaded, then
// go out oldest first followed by the --relay-log lines, within the bound;
// later lines go out at once, and none after Stop.
#include "peer/peer_log_relay.h"

#include <gtest/gtest.h>
#include <log4cxx/logger.h>

#include <string>
#include <vector>

#include "include/test/runtime_test_support.h"
#include "logging/log_macros.h"
#include "logging/loggers.h"
#include "tests/support/fake_browser.h"

namespace {

using cef_runtime_test::TestTaskRunner;
using qor_test::FakeBrowser;
using qor_test::SentMessage;

// "level|text" of a sent line, the text without the pattern's prefix and
// line end.
std::string Short(const SentMessage& m) {
  std::string text = m.strings[1];
  const size_t dash = text.rfind(" - ");
  if (dash != std::string::npos)
    text = text.substr(dash + 3);
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  return m.strings[0] + "|" + text;
}

std::vector<std::string> ShortSent(const FakeBrowser& browser) {
  std::vector<std::string> lines;
  for (const SentMessage& m : browser.sent)
    lines.push_back(Short(m));
  return lines;
}

class PeerLogRelayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
  }
  void TearDown() override {
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
  }

  // The browser's main thread is the test's thread.
  TestTaskRunner ui_{TID_UI};
  log4cxx::LoggerPtr logger_ = qor::logging::GetLogger(qor::logging::kPeer);
};

TEST_F(PeerLogRelayTest, LinesBeforeLoadGoFirstThenRelayLinesThenAsLogged) {
  CefRefPtr<FakeBrowser> browser = new FakeBrowser;
  std::vector<std::string> observed;
  peer::PeerLogRelay relay(
      0,
      [&observed](CefRefPtr<CefBrowser>, CefRefPtr<CefProcessMessage> message) {
        observed.push_back(message->GetName().ToString());
      });
  QOR_LOG_INFO(logger_, "sub-process ready");
  QOR_LOG_DEBUG(logger_, "never relayed");
  QOR_LOG_WARN(logger_, "something odd");
  EXPECT_TRUE(browser->sent.empty());

  relay.Start(browser, {{"info", "relayed one"}, {"error", "relayed two"}});
  std::vector<std::string> expected = {"info|sub-process ready",
                                       "warn|something odd", "info|relayed one",
                                       "error|relayed two"};
  EXPECT_EQ(expected, ShortSent(*browser));

  QOR_LOG_INFO(logger_, "page event");
  expected.push_back("info|page event");
  EXPECT_EQ(expected, ShortSent(*browser));
  EXPECT_EQ(std::vector<std::string>(expected.size(), "AddLogAppender"),
            observed);

  relay.Stop();
  QOR_LOG_INFO(logger_, "after the browser went");
  EXPECT_EQ(expected.size(), browser->sent.size());
  EXPECT_EQ(expected.size(), observed.size());
  EXPECT_EQ(0, ui_.posted());
}

TEST_F(PeerLogRelayTest, BoundKeepsTheNewestLinesAndSaysHowManyWereDropped) {
  struct Case {
    size_t bound;
    std::vector<std::string> expected;
  };
  // Three lines logged before the load, two relay lines at the load.
  const Case cases[] = {
      {0, {"info|l1", "info|l2", "info|l3", "info|r1", "info|r2"}},
      {5, {"info|l1", "info|l2", "info|l3", "info|r1", "info|r2"}},
      {4,
       {"warn|1 log lines dropped", "info|l2", "info|l3", "info|r1",
        "info|r2"}},
      {2, {"warn|3 log lines dropped", "info|r1", "info|r2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bound " << c.bound);
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
    CefRefPtr<FakeBrowser> browser = new FakeBrowser;
    peer::PeerLogRelay relay(c.bound, nullptr);
    for (const char* text : {"l1", "l2", "l3"})
      QOR_LOG_INFO(logger_, text);
    relay.Start(browser, {{"info", "r1"}, {"info", "r2"}});
    EXPECT_EQ(c.expected, ShortSent(*browser));
  }
}

}  // namespace
