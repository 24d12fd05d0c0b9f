// Delivery of pending lines into a page as "LogMessage" events, on the
// runtime's V8 through the in-process renderer host.
#include <gtest/gtest.h>
#include <log4cxx/logger.h>

#include <memory>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "logging/log_macros.h"
#include "logging/log_proxy_appender.h"
#include "logging/loggers.h"
#include "logging/relay_setup.h"
#include "testing/renderer_test_host.h"

namespace {

using log4cxx::LogProxyAppender;

// The page's receiver records every event it is given.
const char kReceiverScript[] =
    "var received = [];"
    "var QOR = {eventBridge: {receiver: {emit: function() {"
    "  received.push(Array.prototype.slice.call(arguments)); }}}};";
// The least a page needs before lines are delivered: an App object whose attributes is an object
// too. Tests run it themselves and so choose the moment the page becomes ready.
const char kAppScript[] = "var App = {attributes: {}};";

// Gives each test a page in an in-process renderer, with the recording receiver in place but App
// still missing. Lines go in through the relay on the root logger, writeJavascript carries them
// into the page, and Received reads back what the receiver stored.
class WriteJavascriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
    relay_ = qor::logging::AttachRelayAppender();
    host_ = std::make_unique<cef_runtime::testing::RendererTestHost>(nullptr);
    host_->Start();
    browser_ = host_->CreateBrowser();
    main_ = host_->CreateFrame(browser_, nullptr, "file:///page.html");
    ASSERT_TRUE(main_);
    context_ = main_->GetV8Context();
    // Stays entered for the whole test, because V8 values have to be handled inside a context;
    // TearDown makes the matching Exit.
    ASSERT_TRUE(context_ && context_->Enter());
    Run(kReceiverScript);
  }
  void TearDown() override {
    // SetUp may have stopped at an assert before there was a context, and TearDown runs even then.
    if (context_ && context_->IsValid())
      context_->Exit();
    // References into the page are released first, then the browser is destroyed, and the host
    // that made them goes last.
    context_ = nullptr;
    main_ = nullptr;
    host_->DestroyBrowser(browser_);
    browser_ = nullptr;
    host_.reset();
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
  }

  // Evaluates in the main frame's context unless another is given. A script that throws makes Eval
  // return false, which fails the test and prints the code.
  CefRefPtr<CefV8Value> Run(const std::string& code,
                            CefRefPtr<CefV8Context> context = nullptr) {
    CefRefPtr<CefV8Value> result;
    CefRefPtr<CefV8Exception> exception;
    EXPECT_TRUE((context ? context : context_)
                    ->Eval(code, "test.js", 1, result, exception))
        << code;
    return result;
  }

  // The events the page received, each as "name|level|line".
  std::vector<std::string> Received() {
    // Joins inside the page so that a single string crosses into C++. A line feed within an event
    // would split it in two here, so the tests deliver no such line.
    CefRefPtr<CefV8Value> text =
        Run("received.map(function(e) { return e.join('|'); }).join('\\n')");
    std::vector<std::string> events;
    std::string all = text->GetStringValue().ToString();
    size_t start = 0;
    // An empty text means no events, not one empty event. For "a\nb" start runs 0, 2, 4 and the
    // loop ends after two pieces.
    while (!all.empty() && start <= all.size()) {
      size_t end = all.find('\n', start);
      if (end == std::string::npos)
        end = all.size();
      events.push_back(all.substr(start, end - start));
      start = end + 1;
    }
    return events;
  }

  std::shared_ptr<LogProxyAppender> relay_;
  std::unique_ptr<cef_runtime::testing::RendererTestHost> host_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> main_;
  CefRefPtr<CefV8Context> context_;
};

// The text must survive escaping and evaluation unchanged: quotes, backslash and even the tab at
// the end arrive, and only the closing line end is cut.
TEST_F(WriteJavascriptTest, LinesBecomeEventsOldestFirstAndAreForgotten) {
  Run(kAppScript);
  LogProxyAppender::append("info", "first line\r\n");
  LogProxyAppender::append("error", "say \"hi\" \\ 'there'\t\n");
  LogProxyAppender::writeJavascript(context_);
  EXPECT_EQ(
      (std::vector<std::string>{"LogMessage|info|first line",
                                "LogMessage|error|say \"hi\" \\ 'there'\t"}),
      Received());
  EXPECT_TRUE(relay_->getPendingLines().empty());

  LogProxyAppender::writeJavascript(context_);  // Nothing more to write.
  EXPECT_EQ(2u, Received().size());
}

// The cases share one page and build on each other: the same line waits through each unready state
// and then goes out ahead of one added later.
TEST_F(WriteJavascriptTest, PageWithoutAppAttributesKeepsEveryLine) {
  LogProxyAppender::append("info", "kept");
  const char* not_ready[] = {
      "",                              // no App
      "var App = 5;",                  // App not an object
      "var App = {};",                 // no attributes
      "var App = {attributes: 'x'};",  // attributes not an object
  };
  for (const char* page : not_ready) {
    // The empty entry is not run, which leaves App undeclared. The later ones declare it again
    // with var, which simply assigns the new value.
    if (*page)
      Run(page);
    LogProxyAppender::writeJavascript(context_);
    EXPECT_TRUE(Received().empty()) << page;
    EXPECT_EQ(1u, relay_->getPendingLines().size()) << page;
  }
  LogProxyAppender::append("warn", "collected meanwhile");
  Run(kAppScript);
  LogProxyAppender::writeJavascript(context_);
  EXPECT_EQ((std::vector<std::string>{"LogMessage|info|kept",
                                      "LogMessage|warn|collected meanwhile"}),
            Received());

  LogProxyAppender::append("info", "still pending");
  LogProxyAppender::writeJavascript(nullptr);  // No context: nothing.
  EXPECT_EQ(1u, relay_->getPendingLines().size());
}

// Lines from the macros and from the static append share one list and keep their call order; only
// the macro's line is formatted.
TEST_F(WriteJavascriptTest, LoggedLinesArriveFormattedWithoutLineEnd) {
  Run(kAppScript);
  log4cxx::LoggerPtr logger =
      qor::logging::GetLogger(qor::logging::kTriggerHandler);
  QOR_LOG_DEBUG(logger, "not relayed");
  QOR_LOG_INFO(logger, "helper line " << 7);
  LogProxyAppender::append("info", "peer line");
  LogProxyAppender::writeJavascript(context_);
  std::vector<std::string> events = Received();
  ASSERT_EQ(2u, events.size());
  // Date and thread vary from run to run, so only the end is compared. Of the two blanks after
  // INFO, one pads the level to five characters and one separates it from the logger name.
  const std::string tail = " INFO  com.qor.sb.TriggerHandler - helper line 7";
  ASSERT_GT(events[0].size(), tail.size());
  EXPECT_EQ(0u, events[0].find("LogMessage|info|"));
  EXPECT_EQ(tail, events[0].substr(events[0].size() - tail.size()));
  EXPECT_EQ("LogMessage|info|peer line", events[1]);
}

// Level and line both hold text that would end a string literal and set hacked if pasted in as is,
// one with double quotes and one with single quotes. Both must arrive as plain characters.
TEST_F(WriteJavascriptTest, HostileLevelStaysText) {
  Run(kAppScript + std::string("var hacked = false;"));
  const std::string level = "info\", \"x\"); hacked = true; (\"";
  LogProxyAppender::append(level, "line'); hacked = true; ('");
  LogProxyAppender::writeJavascript(context_);
  EXPECT_EQ((std::vector<std::string>{"LogMessage|" + level +
                                      "|line'); hacked = true; ('"}),
            Received());
  EXPECT_FALSE(Run("hacked")->GetBoolValue());
}

TEST_F(WriteJavascriptTest, DroppedLinesAreAnnouncedFirst) {
  Run(kAppScript);
  relay_->setMaxPendingLines(2);
  for (int i = 0; i < 5; ++i)
    LogProxyAppender::append("info", "line " + std::to_string(i));
  LogProxyAppender::writeJavascript(context_);
  EXPECT_EQ((std::vector<std::string>{"LogMessage|warn|3 log lines dropped",
                                      "LogMessage|info|line 3",
                                      "LogMessage|info|line 4"}),
            Received());
}

TEST_F(WriteJavascriptTest, SubFrameContextWritesIntoTheMainFrame) {
  CefRefPtr<CefFrame> sub =
      host_->CreateFrame(browser_, main_, "file:///item.html", "item");
  ASSERT_TRUE(sub);
  CefRefPtr<CefV8Context> sub_context = sub->GetV8Context();
  // App exists only in the sub frame here. Whether the page is ready is thus judged by the context
  // passed in, while the event goes to the main frame, which has the receiver.
  Run(kAppScript, sub_context);
  // A list of the sub frame's own, so that the last check can read it and find nothing written
  // there.
  Run("var received = [];", sub_context);
  LogProxyAppender::append("info", "to the main frame");
  LogProxyAppender::writeJavascript(sub_context);
  EXPECT_EQ((std::vector<std::string>{"LogMessage|info|to the main frame"}),
            Received());
  EXPECT_EQ(0, Run("received.length", sub_context)->GetIntValue());
}

}  // namespace
