// The parts of the test kit whose faults would hide other tests' faults or
// leave debris behind: scratch folders go even where a test took permissions
// away, variables come back as they were, sent messages are recorded as they
// were at sending, captured lines keep their level.
#include <stdlib.h>
#include <sys/stat.h>

#include <string>

#include <gtest/gtest.h>
#include <log4cxx/logger.h>
#include <boost/filesystem.hpp>

#include "include/cef_process_message.h"
#include "tests/support/fake_browser.h"
#include "tests/support/log_capture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = boost::filesystem;

TEST(TempDirTest, IsPrivateAndGoesEvenWithoutPermissions) {
  // Declared outside the block so that the path can still be checked once the TempDir is
  // destroyed.
  std::string path;
  {
    qor_test::TempDir dir("qor-kit-test");
    path = dir.path();
    struct stat info {};
    ASSERT_EQ(0, stat(path.c_str(), &info));
    EXPECT_EQ(0700u, info.st_mode & 0777);
    const std::string file = dir.Write("locked/inner/file.txt", "text");
    EXPECT_EQ("text", qor_test::ReadFileText(file));
    // Only the top level is listed, not the nested folder or file.
    EXPECT_EQ("locked", qor_test::ListDirectory(path));
    // The inner folder goes first: once "locked" has mode 0, nothing below it can be reached by a
    // user other than root.
    ASSERT_EQ(0, chmod((path + "/locked/inner").c_str(), 0));
    ASSERT_EQ(0, chmod((path + "/locked").c_str(), 0));
  }
  EXPECT_FALSE(fs::exists(path));
}

TEST(ScopedEnvTest, RestoresTheValueOrItsAbsence) {
  const char kName[] = "QOR_TEST_KIT_VARIABLE";
  // The variable must be absent here, so that the outer object has an absence to restore.
  unsetenv(kName);
  {
    qor_test::ScopedEnv outer(kName, "outer");
    EXPECT_STREQ("outer", getenv(kName));
    {
      qor_test::ScopedEnv inner(kName, "inner");
      // A second change must not replace the remembered value: the inner object still goes back to
      // "outer", not to "inner".
      inner.Set("changed");
      EXPECT_STREQ("changed", getenv(kName));
    }
    EXPECT_STREQ("outer", getenv(kName));
  }
  EXPECT_EQ(nullptr, getenv(kName));
}

TEST(FakeBrowserTest, RecordsMessagesAsTheyWereSent) {
  CefRefPtr<qor_test::FakeBrowser> browser = new qor_test::FakeBrowser(7);
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("Log");
  message->GetArgumentList()->SetString(0, "warn");
  message->GetArgumentList()->SetInt(1, 3);
  EXPECT_TRUE(browser->SendProcessMessage(PID_BROWSER, message));
  // Changed after sending: the record has to be a copy, or it would now read "changed later".
  message->GetArgumentList()->SetString(0, "changed later");

  ASSERT_EQ(1u, browser->sent.size());
  const qor_test::SentMessage& sent = browser->sent[0];
  EXPECT_EQ(PID_BROWSER, sent.target);
  EXPECT_EQ("Log", sent.name);
  EXPECT_EQ((std::vector<CefValueType>{VTYPE_STRING, VTYPE_INT}), sent.types);
  // Each argument has a slot in both lists, so indexes agree; the integer leaves an empty string
  // in its place.
  EXPECT_EQ((std::vector<std::string>{"warn", ""}), sent.strings);
  EXPECT_EQ(7, browser->GetIdentifier());
  EXPECT_EQ(browser->main_frame.get(), browser->GetFrame(1).get());
  EXPECT_EQ(nullptr, browser->GetFrame(2).get());
}

TEST(LogCaptureTest, KeepsLevelsAndRestoresTheLoggersLevel) {
  log4cxx::LoggerPtr logger = log4cxx::Logger::getLogger("qor.test.kit");
  // At this level a debug line would normally be dropped. The first capture must lower the level
  // to see it and then restore it, while the second leaves the logger's own level in force and
  // records only the warning.
  logger->setLevel(log4cxx::Level::getWarn());
  {
    qor_test::LogCapture all(logger);
    LOG4CXX_DEBUG(logger, "debug line");
    LOG4CXX_ERROR(logger, "error line");
    EXPECT_EQ("DEBUG debug line\nERROR error line\n", all.text());
    EXPECT_EQ(std::vector<std::string>{"error line"}, all.MessagesAt("ERROR"));
    EXPECT_TRUE(all.HasLineStartingWith("DEBUG", "debug"));
  }
  EXPECT_EQ(log4cxx::Level::getWarn(), logger->getLevel());
  {
    qor_test::LogCapture own(logger, qor_test::LogCapture::Levels::kLoggersOwn);
    LOG4CXX_DEBUG(logger, "debug line");
    LOG4CXX_WARN(logger, "warn line");
    EXPECT_EQ("WARN warn line\n", own.text());
  }
}

}  // namespace
