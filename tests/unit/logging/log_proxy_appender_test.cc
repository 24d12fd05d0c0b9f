// Tests of the relay appender that need no page: how lines reach the pending
// list, the bound, the static append, sendLogs and the delivery script.
#include "logging/log_proxy_appender.h"

#include <gtest/gtest.h>
#include <log4cxx/helpers/class.h>
#include <log4cxx/logger.h>

#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "logging/log_macros.h"
#include "logging/loggers.h"
#include "logging/relay_setup.h"
#include "tests/support/fake_browser.h"
#include "tests/support/log_capture.h"

namespace {

using qor_test::FakeBrowser;
using qor_test::SentMessage;

using log4cxx::LogProxyAppender;
using Lines = std::vector<LogProxyAppender::PendingLine>;

// Drives the relay through its public calls, with a fresh one on the root logger for each test of
// this fixture. Lines enter through the logging macros, the static append or addPendingLine, and
// leave through sendLogs into a FakeBrowser whose records the tests compare. The root logger is
// shared by the whole process, so it is cleared before and after a test; otherwise pending lines,
// bounds or flags would carry over into the next one. Tests that set a target browser take it away
// again at their end.
class LogProxyAppenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the attach: AttachRelayAppender reuses a relay it finds on the root logger,
    // and with it that relay's old lines.
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
    relay_ = qor::logging::AttachRelayAppender();
  }
  void TearDown() override {
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
  }

  // Shared with the root logger, so the relay and its lines stay readable after the logger has let
  // go of it.
  std::shared_ptr<LogProxyAppender> relay_;
};

// A debug line leaves nothing pending, while info, warn and error each leave one entry: the level
// in lower case and the fully formatted text.
TEST_F(LogProxyAppenderTest, LevelsBelowInfoNeverReachThePendingLines) {
  log4cxx::LoggerPtr logger =
      qor::logging::GetLogger(qor::logging::kTriggerHandler);
  QOR_LOG_DEBUG(logger, "debug " << 1);
  EXPECT_TRUE(relay_->getPendingLines().empty());

  struct Case {
    const char* expected_level;
    // The level as the formatted line shows it, padded to five characters: INFO and WARN get a
    // trailing blank, ERROR fills the field.
    const char* pattern_level;
  };
  const Case cases[] = {
      {"info", "INFO "}, {"warn", "WARN "}, {"error", "ERROR"}};
  for (const Case& c : cases) {
    // A fresh relay for each level.
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
    // The logger can stay the same: it has no appender of its own and reaches the new relay
    // through the root logger.
    relay_ = qor::logging::AttachRelayAppender();
    std::string level = c.expected_level;
    if (level == "info")
      QOR_LOG_INFO(logger, "message " << 42 << " " << QOR_LOG_BOOL(true));
    else if (level == "warn")
      QOR_LOG_WARN(logger, "message " << 42 << " " << QOR_LOG_BOOL(true));
    else
      QOR_LOG_ERROR(logger, "message " << 42 << " " << QOR_LOG_BOOL(true));
    Lines lines = relay_->getPendingLines();
    ASSERT_EQ(1u, lines.size()) << level;
    EXPECT_EQ(level, lines[0].first);
    // date time [thread] LEVEL logger - message, ending with a line end.
    std::regex formatted(
        "^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d,\\d{3} \\[[^\\]]*\\] " +
        std::string(c.pattern_level) +
        " com\\.qor\\.sb\\.TriggerHandler - message 42 1\n$");
    // regex_match has to cover the entire text, so the closing line feed is checked as well. The
    // final 1 in the pattern is what QOR_LOG_BOOL(true) writes.
    EXPECT_TRUE(std::regex_match(lines[0].second, formatted))
        << lines[0].second;
  }
}

// With two relays on the root logger, each line would be collected by both.
TEST_F(LogProxyAppenderTest, RootLoggerHasExactlyOneRelayFoundByName) {
  qor::logging::AttachRelayAppender();  // A second set-up reuses the first.
  log4cxx::AppenderList appenders =
      log4cxx::Logger::getRootLogger()->getAllAppenders();
  ASSERT_EQ(1u, appenders.size());
  EXPECT_EQ("AddLogAppender", appenders[0]->getName());
  // Compares pointers, so the lookup must return the very relay that SetUp attached, not just one
  // with the same name.
  EXPECT_EQ(relay_, LogProxyAppender::FindRootAppender());
  EXPECT_FALSE(relay_->requiresLayout());
}

// log4cxx can create appenders from a class name given as text, which works only for registered
// classes; forName throws for a name it does not know.
TEST_F(LogProxyAppenderTest, ClassIsRegisteredByName) {
  const log4cxx::helpers::Class& clazz =
      log4cxx::helpers::Class::forName("LogProxyAppender");
  EXPECT_EQ("LogProxyAppender", clazz.getName());
  log4cxx::helpers::ObjectPtr object(clazz.newInstance());
  // The log4cxx cast gives a null pointer for an object of another type, so the assert has to come
  // before the calls below.
  auto appender = ::log4cxx::cast<::log4cxx::LogProxyAppender>(object);
  ASSERT_TRUE(appender);
  EXPECT_TRUE(appender->getPendingLines().empty());
  // instanceof consults log4cxx's own type map rather than C++ inheritance, so the class has to
  // list its base there.
  EXPECT_TRUE(appender->instanceof (log4cxx::Appender::getStaticClass()));
}

// The static append looks for the relay on the root logger at the time of the call and stores
// level and text as given, without formatting. Once the relay is detached, a further line goes
// nowhere, while the relay keeps the two it already had.
TEST_F(LogProxyAppenderTest, StaticAppendJoinsTheRootRelayOrIsDropped) {
  LogProxyAppender::append("info", "from the peer");
  LogProxyAppender::append("error", "second");
  Lines expected = {{"info", "from the peer"}, {"error", "second"}};
  EXPECT_EQ(expected, relay_->getPendingLines());

  log4cxx::Logger::getRootLogger()->removeAllAppenders();
  LogProxyAppender::append("info", "nowhere to go");  // Dropped, no crash.
  EXPECT_EQ(expected, relay_->getPendingLines());
}

// Without a target, sendLogs has to leave the lines pending, or they would be lost before a
// browser is known. With one, each line becomes a message of its own, level first and text second,
// and leaves the list.
TEST_F(LogProxyAppenderTest, SendLogsNeedsATargetThenSendsEachLineInOrder) {
  LogProxyAppender::append("info", "one");
  LogProxyAppender::append("warn", "two");
  relay_->sendLogs();
  EXPECT_EQ(2u, relay_->getPendingLines().size());

  CefRefPtr<FakeBrowser> browser = new FakeBrowser;
  relay_->setTargetBrowser(browser);
  relay_->sendLogs();
  // Stops the test on a wrong count, since the loop indexes the records without a check.
  ASSERT_EQ(2u, browser->sent.size());
  const char* expected[][2] = {{"info", "one"}, {"warn", "two"}};
  for (size_t i = 0; i < 2; ++i) {
    const SentMessage& m = browser->sent[i];
    EXPECT_EQ(PID_RENDERER, m.target);
    // The message carries the same name under which the relay sits on the root logger.
    EXPECT_EQ("AddLogAppender", m.name);
    // types is filled in step with strings, so this one check also covers the reads of types
    // below.
    ASSERT_EQ(2u, m.strings.size());
    EXPECT_EQ(VTYPE_STRING, m.types[0]);
    EXPECT_EQ(VTYPE_STRING, m.types[1]);
    EXPECT_EQ(expected[i][0], m.strings[0]);
    EXPECT_EQ(expected[i][1], m.strings[1]);
  }
  EXPECT_TRUE(relay_->getPendingLines().empty());

  relay_->sendLogs();  // Nothing pending: nothing sent.
  EXPECT_EQ(2u, browser->sent.size());
  relay_->setTargetBrowser(nullptr);
}

// With immediate sending on, the logging call itself delivers and nobody has to call sendLogs. No
// send thread is set here, so the message is out before the macro returns.
TEST_F(LogProxyAppenderTest, SendImmediatelySendsEveryLoggedLine) {
  CefRefPtr<FakeBrowser> browser = new FakeBrowser;
  relay_->setTargetBrowser(browser);
  relay_->setSendImmediately(true);
  log4cxx::LoggerPtr logger = qor::logging::GetLogger(qor::logging::kMain);
  QOR_LOG_INFO(logger, "right away");
  ASSERT_EQ(1u, browser->sent.size());
  EXPECT_EQ("info", browser->sent[0].strings[0]);
  // Searches inside the line because the date, thread, level and logger name stand in front of the
  // message.
  EXPECT_NE(std::string::npos, browser->sent[0].strings[1].find("right away"));
  EXPECT_TRUE(relay_->getPendingLines().empty());
  relay_->setTargetBrowser(nullptr);
}

// Uses relays that are not attached to the root logger, so only the lines added here count. A full
// list gives up its oldest line for each new one; the next delivery opens with a warn line stating
// how many were lost and then resets the count.
TEST_F(LogProxyAppenderTest, BoundDropsOldestAndAnnouncesItOnDelivery) {
  struct Case {
    // The largest number of lines held; 0 means no limit, as in the last case, where all 50 stay.
    size_t bound;
    int added;
    size_t kept;
    size_t dropped;
  };
  const Case cases[] = {
      {3, 2, 2, 0}, {3, 3, 3, 0}, {3, 5, 3, 2}, {1, 4, 1, 3}, {0, 50, 50, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "bound " << c.bound << " added " << c.added);
    auto appender = std::make_shared<LogProxyAppender>();
    appender->setMaxPendingLines(c.bound);
    for (int i = 0; i < c.added; ++i)
      appender->addPendingLine("info", "line " + std::to_string(i));
    Lines pending = appender->getPendingLines();
    ASSERT_EQ(c.kept, pending.size());
    EXPECT_EQ(c.dropped, appender->getDroppedLineCount());
    // The newest lines are the ones kept.
    EXPECT_EQ("line " + std::to_string(c.added - 1), pending.back().second);

    CefRefPtr<FakeBrowser> browser = new FakeBrowser;
    appender->setTargetBrowser(browser);
    appender->sendLogs();
    size_t notice = c.dropped ? 1 : 0;
    ASSERT_EQ(c.kept + notice, browser->sent.size());
    if (c.dropped) {
      EXPECT_EQ("warn", browser->sent[0].strings[0]);
      EXPECT_EQ(std::to_string(c.dropped) + " log lines dropped",
                browser->sent[0].strings[1]);
    }
    EXPECT_EQ("line " + std::to_string(c.added - c.kept),
              browser->sent[notice].strings[1]);
    // Back at zero, so that a later delivery does not announce the same loss again.
    EXPECT_EQ(0u, appender->getDroppedLineCount());
    appender->setTargetBrowser(nullptr);
  }
}

TEST_F(LogProxyAppenderTest, DefaultBoundIsTenThousand) {
  EXPECT_EQ(10000u, relay_->getMaxPendingLines());
  // The relay from SetUp is reused here, and the bound passed to this second call must still take
  // effect on it.
  EXPECT_EQ(7u, qor::logging::AttachRelayAppender(7)->getMaxPendingLines());
}

// Closing ends the collecting, not the storage. The closed relay is still attached to the root
// logger, so the second log call does reach it and has to be ignored there.
TEST_F(LogProxyAppenderTest, CloseKeepsPendingLinesAndStopsAppending) {
  log4cxx::LoggerPtr logger = qor::logging::GetLogger(qor::logging::kMain);
  QOR_LOG_INFO(logger, "before");
  relay_->close();
  relay_->close();  // A second close changes nothing.
  QOR_LOG_INFO(logger, "after");
  Lines pending = relay_->getPendingLines();
  ASSERT_EQ(1u, pending.size());
  EXPECT_NE(std::string::npos, pending[0].second.find("before"));
}

// Four threads log 500 lines each while this one delivers, so 2000 messages must arrive: a line
// lost between adding and taking lowers the count, one sent twice raises it. 2000 is below the
// default bound of 10000, so nothing is dropped and no notice adds to the count. Only this thread
// calls sendLogs, which is why the fake needs no lock.
TEST_F(LogProxyAppenderTest, LinesFromManyThreadsAreAllKept) {
  const int kThreads = 4;
  const int kLinesEach = 500;
  log4cxx::LoggerPtr logger = qor::logging::GetLogger(qor::logging::kMain);
  CefRefPtr<FakeBrowser> browser = new FakeBrowser;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The logger is captured by reference and outlives the threads, as they are joined below.
    // kLinesEach needs no capture, being a compile-time constant.
    threads.emplace_back([&logger] {
      for (int i = 0; i < kLinesEach; ++i)
        QOR_LOG_INFO(logger, "line " << i);
    });
  }
  // Delivers while the producers run; every line arrives exactly once.
  relay_->setTargetBrowser(browser);
  for (int i = 0; i < 20; ++i)
    relay_->sendLogs();
  for (std::thread& thread : threads)
    thread.join();
  // Picks up what was logged after the last round, now that no producer can add more.
  relay_->sendLogs();
  EXPECT_EQ(static_cast<size_t>(kThreads * kLinesEach), browser->sent.size());
  relay_->setTargetBrowser(nullptr);
}

// The script is a single call of the page's receiver with the event name, the level and the line.
// Blanks, carriage returns and line feeds are cut at the end of the line only; then quotes,
// backslashes and control characters become \xNN escapes, so neither text can close its string
// literal.
TEST(LogMessageScriptTest, CutsLineEndsAndEscapesLevelAndLine) {
  struct Case {
    const char* level;
    const char* line;
    // Raw string literals keep the backslash of an escape such as \x22 as a character, just as it
    // stands in the script.
    const char* expected_arguments;
  };
  const Case cases[] = {
      {"info", "plain", R"("info", "plain")"},
      {"info", "ends with a line feed\n", R"("info", "ends with a line feed")"},
      {"info", "crlf and blanks \r\n  ", R"("info", "crlf and blanks")"},
      {"info", " \r\n ", R"("info", "")"},
      {"info", "  leading kept", R"("info", "  leading kept")"},
      {"info", "say \"hi\"", R"("info", "say \x22hi\x22")"},
      {"info", "back\\slash", R"("info", "back\x5cslash")"},
      {"info", "a\nb\tc'd", R"("info", "a\x0ab\x09c\x27d")"},
      // A level from another process cannot end its string literal.
      {"info\"); alert(1); (\"", "x", R"("info\x22); alert(1); (\x22", "x")"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string("QOR.eventBridge.receiver.emit('LogMessage', ") +
                  c.expected_arguments + ");",
              LogProxyAppender::BuildLogMessageScript(c.level, c.line))
        << c.line;
  }
}

// Records the location carried by each event.
class LocationRecorder : public log4cxx::AppenderSkeleton {
 public:
  // Entry i here and entry i of methods belong to the same event.
  std::vector<std::string> files;
  std::vector<std::string> methods;
  void append(const log4cxx::spi::LoggingEventPtr& event,
              log4cxx::helpers::Pool&) override {
    files.push_back(event->getLocationInformation().getFileName());
    methods.push_back(event->getLocationInformation().getMethodName());
  }
  void close() override {}
  bool requiresLayout() const override { return false; }
};

// A line that switches the stream to hexadecimal (as the thread ids are
// written) leaves the thread's later lines in decimal.
TEST(LogMacrosTest, AFormatChangeEndsWithItsLine) {
  log4cxx::LoggerPtr logger = qor::logging::GetLogger("MacroFormatTest");
  qor_test::LogCapture capture(logger);
  // 255 is ff in hexadecimal. If the format outlived its line, the next message would read "size
  // ff" and the last one "size 10".
  QOR_LOG_INFO(logger, "thread=" << std::hex << 255);
  QOR_LOG_INFO(logger, "size " << 255 << " scale " << 0.5);
  QOR_LOG_INFO(logger, "plain text only");
  QOR_LOG_INFO(logger, "size " << 16);
  EXPECT_EQ((std::vector<std::string>{"thread=ff", "size 255 scale 0.5",
                                      "plain text only", "size 16"}),
            capture.MessagesAt("INFO"));
}

}  // namespace

// Outside the anonymous namespace, so that log4cxx can read the name back
// from the signature.
namespace location_probe {
// The macro takes file and function from the place where it is expanded, so the event must name
// this function and not the test that calls it.
void LogFromHere(const log4cxx::LoggerPtr& logger) {
  QOR_LOG_WARN(logger, "where am I");
}
}  // namespace location_probe

namespace {

// The file path must start below the source root, wherever the build keeps the sources, and the
// method name must come without namespace or parameters.
TEST(LogMacrosTest, LocationIsThePathBelowTheSourceRoot) {
  auto recorder = std::make_shared<LocationRecorder>();
  log4cxx::LoggerPtr logger = qor::logging::GetLogger("MacroTest");
  EXPECT_EQ("com.qor.sb.MacroTest", logger->getName());
  logger->addAppender(recorder);
  location_probe::LogFromHere(logger);
  // log4cxx keeps named loggers for later lookups, so a recorder left here would stay attached
  // after the test.
  logger->removeAppender(recorder);
  ASSERT_EQ(1u, recorder->files.size());
  EXPECT_EQ("tests/unit/logging/log_proxy_appender_test.cc",
            recorder->files[0]);
  EXPECT_EQ("LogFromHere", recorder->methods[0]);
}

}  // namespace
