// The relay's sendLogs road in a process that sends (the browser-process
// peer): sending only on the browser's thread, whichever thread logged, the
// observer of each message, and the order of lines logged while a delivery
// runs.
#include <gtest/gtest.h>
#include <log4cxx/logger.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "include/test/runtime_test_support.h"
#include "logging/log_macros.h"
#include "logging/log_proxy_appender.h"
#include "logging/loggers.h"
#include "logging/relay_setup.h"
#include "tests/support/fake_browser.h"

namespace {

using cef_runtime_test::TestTaskRunner;
using qor_test::FakeBrowser;
using qor_test::SentMessage;

using log4cxx::LogProxyAppender;

// The message part of a formatted line ("... - text\n" -> "text"); other
// lines unchanged.
std::string Text(const std::string& line) {
  std::string text = line;
  const size_t dash = text.rfind(" - ");
  if (dash != std::string::npos)
    text = text.substr(dash + 3);
  if (!text.empty() && text.back() == '\n')
    text.pop_back();
  return text;
}

std::vector<std::string> SentTexts(const FakeBrowser& browser) {
  std::vector<std::string> texts;
  for (const SentMessage& m : browser.sent)
    texts.push_back(Text(m.strings[1]));
  return texts;
}

class SendLogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
    relay_ = qor::logging::AttachRelayAppender();
    browser_ = new FakeBrowser;
    relay_->setTargetBrowser(browser_);
  }
  void TearDown() override {
    relay_->setTargetBrowser(nullptr);
    relay_->setSendObserver(nullptr);
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
  }

  std::shared_ptr<LogProxyAppender> relay_;
  CefRefPtr<FakeBrowser> browser_;
  log4cxx::LoggerPtr logger_ = qor::logging::GetLogger(qor::logging::kPeer);
};

TEST_F(SendLogsTest, OtherThreadsPostOneDeliveryToTheSendThread) {
  TestTaskRunner ui(TID_UI);
  relay_->setSendThread(TID_UI);
  std::thread worker([this] {
    LogProxyAppender::append("info", "one");
    relay_->sendLogs();
    LogProxyAppender::append("warn", "two");
    relay_->sendLogs();
  });
  worker.join();
  // Nothing went out on the worker; one delivery waits for the main thread.
  EXPECT_TRUE(browser_->sent.empty());
  EXPECT_EQ(1, ui.posted());
  EXPECT_EQ(1, ui.RunPending());
  EXPECT_EQ((std::vector<std::string>{"one", "two"}), SentTexts(*browser_));
  EXPECT_EQ("warn", browser_->sent[1].strings[0]);
  EXPECT_TRUE(relay_->getPendingLines().empty());

  // On the send thread itself it sends at once.
  LogProxyAppender::append("info", "three");
  relay_->sendLogs();
  EXPECT_EQ(3u, browser_->sent.size());
  EXPECT_EQ(1, ui.posted());
}

TEST_F(SendLogsTest, LinesStayPendingWhileTheSendThreadRunsNoTasks) {
  relay_->setSendThread(TID_UI);  // No runner serves it yet.
  LogProxyAppender::append("info", "kept");
  relay_->sendLogs();
  relay_->sendLogs();
  EXPECT_TRUE(browser_->sent.empty());
  EXPECT_EQ(1u, relay_->getPendingLines().size());

  // Once the thread runs tasks, the next request delivers everything.
  TestTaskRunner ui(TID_UI);
  std::thread([this] { relay_->sendLogs(); }).join();
  EXPECT_EQ(1, ui.RunPending());
  EXPECT_EQ(std::vector<std::string>{"kept"}, SentTexts(*browser_));

  // Without a send thread, any thread sends.
  relay_->clearSendThread();
  LogProxyAppender::append("info", "anywhere");
  std::thread([this] { relay_->sendLogs(); }).join();
  EXPECT_EQ(2u, browser_->sent.size());
  EXPECT_EQ(0, ui.RunPending());
}

TEST_F(SendLogsTest, ObserverSeesEachMessageFirstAndItsOwnLinesComeLast) {
  std::vector<std::string> observed;
  relay_->setSendObserver(
      [this, &observed](CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefProcessMessage> message) {
        EXPECT_TRUE(browser->IsSame(browser_));
        // Not sent yet when the observer hears of it.
        EXPECT_EQ(observed.size(), browser_->sent.size());
        observed.push_back(Text(message->GetArgumentList()->GetString(1)));
        // Logging from inside a delivery must not overtake the lines it holds.
        if (observed.size() == 1)
          QOR_LOG_INFO(logger_, "logged while sending");
      });
  relay_->setSendImmediately(true);
  LogProxyAppender::append("info", "first");
  LogProxyAppender::append("info", "second");
  relay_->sendLogs();

  const std::vector<std::string> expected = {"first", "second",
                                             "logged while sending"};
  EXPECT_EQ(expected, observed);
  EXPECT_EQ(expected, SentTexts(*browser_));
  EXPECT_TRUE(relay_->getPendingLines().empty());
}

TEST_F(SendLogsTest, LinesLoggedOnManyThreadsAreSentOnceInTheirOrder) {
  const int kThreads = 4;
  const int kLinesEach = 300;
  TestTaskRunner ui(TID_UI);
  relay_->setSendThread(TID_UI);
  relay_->setSendImmediately(true);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([this, t] {
      for (int i = 0; i < kLinesEach; ++i)
        QOR_LOG_INFO(logger_, t << " " << i);
    });
  }
  // The main thread delivers while the others log.
  for (int i = 0; i < 50; ++i) {
    ui.RunPending();
    std::this_thread::yield();
  }
  for (std::thread& thread : threads)
    thread.join();
  ui.RunPending();

  ASSERT_EQ(static_cast<size_t>(kThreads * kLinesEach), browser_->sent.size());
  std::vector<int> next(kThreads, 0);
  for (const std::string& text : SentTexts(*browser_)) {
    const int t = std::stoi(text);
    const int i = std::stoi(text.substr(text.find(' ') + 1));
    EXPECT_EQ(next[t], i) << "thread " << t;
    next[t] = i + 1;
  }
  EXPECT_TRUE(relay_->getPendingLines().empty());
}

}  // namespace
