// The folder read/write readiness check (as the page sees its result
// object), directory preparation, and the reader of saved results.
#include "platform_info/qor_readiness_tests.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_v8.h"
#include "testing/renderer_test_host.h"
#include "tests/support/scratch_install.h"
#include "tests/support/temp_dir.h"

namespace fs = boost::filesystem;
using qor_test::RunningAsRoot;
using qor_test::ScratchInstall;

namespace {

// The whole JSON text of the result is compared with Expected(), so this must match the className
// the check reports character for character. The same goes for kWritable and the message of a
// passing check.
const char kClassName[] =
    "com.palvenmetrics.telumen.appreadiness.test."
    "FolderPermissionsReadinessTest";
const char kWritable[] = "You can write to the folder(s).";

// The host is started on the first call and is never deleted, so no destructor of it runs at exit.
// Fixtures share it and own only the browser they create, which is why TearDown destroys the
// browser and leaves the host running.
cef_runtime::testing::RendererTestHost& Host() {
  // One renderer for the whole test program.
  static cef_runtime::testing::RendererTestHost* host = [] {
    auto* h = new cef_runtime::testing::RendererTestHost(nullptr);
    h->Start();
    return h;
  }();
  return *host;
}

// Returns the permission bits together with setuid, setgid and sticky, without the file type. A
// failed stat gives -1, which equals no real mode, so a comparison with an expected mode then
// fails. Links are followed: for a link this is the mode of its target.
int ModeOf(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0)
    return -1;
  return info.st_mode & 07777;
}

// Each test gets its own scratch installation, browser and frame. install_ is a member, so it
// exists before SetUp runs and is destroyed only after TearDown has let go of the browser.
class ReadinessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    browser_ = Host().CreateBrowser();
    ASSERT_TRUE(browser_);
    frame_ = Host().CreateFrame(browser_, nullptr, "file:///readiness.html");
    ASSERT_TRUE(frame_);
  }
  void TearDown() override { Host().DestroyBrowser(browser_); }

  // Runs CanWriteFolder inside the page's context, as a native call does,
  // and returns the JSON text the page makes of its result.
  std::string FolderTestAsPageSeesIt() {
    // V8 values have to be created inside an entered context, so Enter and Exit enclose both the
    // native call and the storing of its result.
    CefRefPtr<CefV8Context> context = frame_->GetV8Context();
    EXPECT_TRUE(context->Enter());
    CefRefPtr<CefV8Value> result = QORReadinessTests::CanWriteFolder();
    EXPECT_TRUE(result && result->IsObject());
    // Stored as a global so that the script evaluated below can reach the object by name.
    context->GetGlobal()->SetValue("result", result,
                                   V8_PROPERTY_ATTRIBUTE_NONE);
    EXPECT_TRUE(context->Exit());

    CefRefPtr<CefV8Value> text;
    CefRefPtr<CefV8Exception> exception;
    // JSON.stringify lists properties in the order they were added and writes true and 1
    // differently. Comparing its text therefore pins the order and the types of the fields as well
    // as their values.
    EXPECT_TRUE(context->Eval("JSON.stringify(result)", frame_->GetURL(), 1,
                              text, exception));
    // An exception or a result that is not a string ends up as an empty string, which equals no
    // Expected() text.
    return text && text->IsString() ? text->GetStringValue().ToString()
                                    : std::string();
  }

  // The page's text of a folder-test result with these values.
  static std::string Expected(bool pass,
                              const std::string& detail,
                              const std::string& message) {
    // The detail and message are pasted in without JSON escaping, so callers must pass text free
    // of quotes, backslashes and control characters. Only pass, detail and message vary; the other
    // fields are the same for a passing and a failing check.
    return std::string("{\"testName\":\"Folder Permissions\",\"pass\":") +
           (pass ? "true" : "false") + ",\"className\":\"" + kClassName +
           "\",\"version\":\"1.0\",\"required\":1,\"selected\":0,"
           "\"userInteraction\":0,\"client\":1,\"installer\":1,"
           "\"studentLogin\":1,\"clientStartup\":0,\"text\":{"
           "\"description\":\"Verifies R/W access to the following QOR "
           "TELUMEN folders\",\"detail\":\"" +
           detail + "\",\"message\":\"" + message + "\"}}";
  }

  // Both folders are listed whatever the outcome, so the failing tests expect this same text.
  std::string Detail() const {
    return "Main Folder [" + install_.install() +
           "] <br/>Saved Readiness Checks [" + install_.stored() + "] <br/>";
  }

  ScratchInstall install_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
};

// Empty listings afterwards show that the check removes what it writes, in the second folder as
// well as the first.
TEST_F(ReadinessTest, BothFoldersWritable) {
  fs::create_directory(install_.stored());
  EXPECT_EQ(Expected(true, Detail(), kWritable), FolderTestAsPageSeesIt());
  // The probes are gone.
  EXPECT_EQ("", qor_test::ListDirectory(install_.install()));
  EXPECT_EQ("", qor_test::ListDirectory(install_.stored()));
}

TEST_F(ReadinessTest, MissingSavedResultsFolderIsCreatedPrivate) {
  // With the mask cleared, the mode seen is the mode asked for. Under a mask of 077 a folder
  // requested with 0777 would also come out as 0700 and the test would prove nothing. The mask
  // belongs to the whole process, so it is put back before the expectations run.
  const mode_t previous = umask(0);
  const std::string text = FolderTestAsPageSeesIt();
  umask(previous);
  EXPECT_EQ(Expected(true, Detail(), kWritable), text);
  ASSERT_TRUE(fs::is_directory(install_.stored()));
  EXPECT_EQ(0700, ModeOf(install_.stored()));
}

// A pre-made private folder keeps its mode, and the probe files the check
// writes are private while they exist.
TEST_F(ReadinessTest, ExistingFolderModesAreNeverWidened) {
  fs::create_directory(install_.stored());
  // Set with chmod because the mode create_directory gives depends on the umask. The two folders
  // get different modes, so a check that forced 0700 on the installation, or 0750 on the other
  // folder, would show.
  ASSERT_EQ(0, chmod(install_.stored().c_str(), 0700));
  ASSERT_EQ(0, chmod(install_.install().c_str(), 0750));
  const mode_t previous = umask(0);
  const std::string text = FolderTestAsPageSeesIt();
  umask(previous);
  EXPECT_EQ(Expected(true, Detail(), kWritable), text);
  EXPECT_EQ(0700, ModeOf(install_.stored()));
  EXPECT_EQ(0750, ModeOf(install_.install()));
}

TEST_F(ReadinessTest, SavedResultsPathIsARegularFile) {
  // Something exists at the path, but it is not a directory, and the check words that the same way
  // as a path with nothing there.
  EXPECT_TRUE(qor_test::WriteFileText(install_.stored(), "not a folder"));
  EXPECT_EQ(Expected(false, Detail(),
                     "Folder name does not exist: [" + install_.stored() + "]"),
            FolderTestAsPageSeesIt());
}

TEST_F(ReadinessTest, ReadOnlyInstallationFolder) {
  if (RunningAsRoot())
    GTEST_SKIP() << "root can write to a read-only folder";
  // 0555 still allows listing and searching, so the folder is found and only the creation of the
  // probe file fails. That is what separates this message from the one for a missing folder.
  ASSERT_EQ(0, chmod(install_.install().c_str(), 0555));
  EXPECT_EQ(Expected(false, Detail(),
                     "Unable to write to folder: [" + install_.install() + "]"),
            FolderTestAsPageSeesIt());
  // The second folder was still tested (and so created).
  EXPECT_TRUE(fs::is_directory(install_.stored()));
}

TEST_F(ReadinessTest, TwoFailuresReportTheSecond) {
  // Either setup alone would fail the check with its own message. The result has room for one
  // message, and the folder checked later replaces the earlier one.
  fs::remove(install_.install());
  EXPECT_TRUE(qor_test::WriteFileText(install_.stored(), "not a folder"));
  EXPECT_EQ(Expected(false, Detail(),
                     "Folder name does not exist: [" + install_.stored() + "]"),
            FolderTestAsPageSeesIt());
}

// Folder outcomes without V8, one setup per row.
TEST(FolderChecksTest, Outcomes) {
  // One row: setup damages a fresh installation before the check runs. Rows that rely on
  // permissions set needs_non_root, because root is not held back by mode bits.
  struct Case {
    const char* what;
    std::function<void(const ScratchInstall&)> setup;
    bool needs_non_root;
    bool pass;
    // Expected message; "%I" stands for the installation, "%S" for the
    // saved-results folder.
    std::string message;
  };
  // In the last two rows only root() changes. With mode 0 neither folder can be reached, so both
  // fail and the message names the second. With 0555 the installation stays reachable and
  // writable, but a new entry in root() is refused, so the saved-results folder cannot be made.
  const Case cases[] = {
      {"both writable", [](const ScratchInstall&) {}, false, true, kWritable},
      {"installation missing (never created)",
       [](const ScratchInstall& t) { fs::remove(t.install()); }, false, false,
       "Folder name does not exist: [%I]"},
      {"installation is a file",
       [](const ScratchInstall& t) {
         fs::remove(t.install());
         EXPECT_TRUE(qor_test::WriteFileText(t.install(), ""));
       },
       false, false, "Folder name does not exist: [%I]"},
      {"parent of both cannot be searched",
       [](const ScratchInstall& t) { chmod(t.root().c_str(), 0); }, true, false,
       "Unable to access folder: [%S]: Permission denied"},
      {"saved-results folder cannot be created",
       [](const ScratchInstall& t) { chmod(t.root().c_str(), 0555); }, true,
       false, "Unable to create folder: [%S]: Permission denied"},
  };
  for (const Case& c : cases) {
    if (c.needs_non_root && RunningAsRoot()) {
      std::cout << "skipped as root: " << c.what << "\n";
      continue;
    }
    // A new installation for each row, gone at the end of the iteration, keeps removed folders and
    // changed modes from reaching the next row.
    ScratchInstall install;
    c.setup(install);
    // FoldersToCheck takes no argument and learns the paths from the process's current
    // installation, so the ScratchInstall must exist before this call.
    const QORReadinessTests::FolderOutcome outcome =
        QORReadinessTests::CheckFolders(QORReadinessTests::FoldersToCheck());
    std::string message = c.message;
    for (auto [token, value] :
         {std::pair<std::string, std::string>{"%I", install.install()},
          {"%S", install.stored()}}) {
      // Replaces the first occurrence only, which is enough because no message holds a token
      // twice. In "Folder name does not exist: [%I]" the token is found at 29 and its two
      // characters give way to the path; "%S" is then not found and nothing more changes.
      const size_t at = message.find(token);
      if (at != std::string::npos)
        message.replace(at, token.size(), value);
    }
    EXPECT_EQ(c.pass, outcome.pass) << c.what;
    EXPECT_EQ(message, outcome.message) << c.what;
    EXPECT_EQ("Main Folder [" + install.install() +
                  "] <br/>Saved Readiness Checks [" + install.stored() +
                  "] <br/>",
              outcome.detail)
        << c.what;
  }
}

TEST(FolderChecksTest, PlantedLinksAreNeverFollowed) {
  ScratchInstall install;
  fs::create_directory(install.stored());
  const std::string victim = install.root() + "/victim";
  EXPECT_TRUE(qor_test::WriteFileText(victim, "keep me"));
  // Every probe name of this second and the next two, in both folders.
  const long long now = static_cast<long long>(std::time(nullptr));
  // That makes 3 seconds times 30 suffixes, 90 links in each folder. For t = 1700000000 and r = 7
  // the name is temp.17000000007. All of them point at the victim, so a probe opened through a
  // link would change its contents.
  for (const std::string& dir : {install.install(), install.stored()}) {
    for (long long t = now; t < now + 3; ++t) {
      for (int r = 0; r < 30; ++r) {
        fs::create_symlink(
            victim, dir + "/temp." + std::to_string(t) + std::to_string(r));
      }
    }
  }
  const QORReadinessTests::FolderOutcome outcome =
      QORReadinessTests::CheckFolders(QORReadinessTests::FoldersToCheck());
  // Sampled after the check: with now = 1000 the links cover 1000 to 1002, and a clock still below
  // 1003 proves that the whole check ran among planted names. On a slower run a probe may find a
  // free name and pass, so only the victim's contents are then certain.
  const bool clock_stayed = std::time(nullptr) < now + 3;

  // Stream buffer iterators read the file whole, whitespace included, so truncated, replaced and
  // appended text would all be noticed.
  std::ifstream in(victim);
  std::string contents((std::istreambuf_iterator<char>(in)),
                       std::istreambuf_iterator<char>());
  EXPECT_EQ("keep me", contents);
  if (clock_stayed) {
    // With all candidate names taken in both folders the check has to give up, and the later
    // folder supplies the message.
    EXPECT_FALSE(outcome.pass);
    EXPECT_EQ("Unable to write to folder: [" + install.stored() + "]",
              outcome.message);
  }
  // Nothing but the links is left behind.
  for (const std::string& dir : {install.install(), install.stored()}) {
    // symlink_status looks at the entry itself. The following variant would report each link as
    // the victim's regular file, and a leftover probe could not be told from a link.
    for (fs::directory_iterator it(dir), end; it != end; ++it)
      EXPECT_TRUE(fs::is_symlink(it->symlink_status())) << it->path();
  }
}

// All steps share one scratch root and use separate names below it, except that the link step
// reuses the installation as its target.
TEST(CheckOrCreateDirectoryTest, Cases) {
  ScratchInstall install;
  const std::string root = install.root();

  // Missing with an existing parent: created private, whatever the umask.
  const mode_t previous = umask(0);
  EXPECT_TRUE(QORReadinessTests::CheckOrCreateDirectory(root + "/new"));
  umask(previous);
  EXPECT_EQ(0700, ModeOf(root + "/new"));

  // An existing directory is accepted and keeps its mode.
  ASSERT_EQ(0, chmod(install.install().c_str(), 0700));
  EXPECT_TRUE(QORReadinessTests::CheckOrCreateDirectory(install.install()));
  EXPECT_EQ(0700, ModeOf(install.install()));

  // A link to a directory is not taken for one, and its target is untouched.
  fs::create_symlink(install.install(), root + "/link");
  // The target was accepted as a directory just above, so this refusal can come only from the
  // link.
  EXPECT_FALSE(QORReadinessTests::CheckOrCreateDirectory(root + "/link"));
  EXPECT_EQ(0700, ModeOf(install.install()));

  // Parents are not created.
  EXPECT_FALSE(QORReadinessTests::CheckOrCreateDirectory(root + "/a/b"));
  // The refusal must also leave nothing half made: the missing parent is still missing.
  EXPECT_FALSE(fs::exists(root + "/a"));

  // A regular file is not a directory and keeps its mode.
  EXPECT_TRUE(qor_test::WriteFileText(root + "/file", "x"));
  ASSERT_EQ(0, chmod((root + "/file").c_str(), 0600));
  EXPECT_FALSE(QORReadinessTests::CheckOrCreateDirectory(root + "/file"));
  EXPECT_EQ(0600, ModeOf(root + "/file"));

  // An empty path is refused and not taken for the current directory.
  EXPECT_FALSE(QORReadinessTests::CheckOrCreateDirectory(""));
}

class RetrieveStoredTest : public ::testing::Test {
 protected:
  // The folder is made on the first Save, so a test that saves nothing starts without it. Later
  // calls find it present, which create_directories accepts.
  void Save(const std::string& name, const std::string& text) {
    fs::create_directories(install_.stored());
    EXPECT_TRUE(qor_test::WriteFileText(install_.stored() + "/" + name, text));
  }

  ScratchInstall install_;
};

// Each entry but the first breaks one condition: b.txt and d.json.bak have the wrong extension,
// c.JSON and e.json hold no valid JSON, and f.json is a directory. The kept value is written anew,
// not copied, so its spaces go and "n" comes before "pass".
TEST_F(RetrieveStoredTest, KeepsValidJsonFilesOnly) {
  Save("a.json", "{\"pass\": true, \"n\": 2}");
  Save("b.txt", "{\"ignored\": true}");
  Save("c.JSON", "{not json");
  Save("d.json.bak", "{}");
  Save("e.json", "");
  fs::create_directory(install_.stored() + "/f.json");
  EXPECT_EQ("{\"a.json\":{\"n\":2,\"pass\":true}}\n",
            QORReadinessTests::RetrieveStored());
}

// Capital B is byte 0x42 and small a is 0x61, so B.JSON comes first although it was saved second.
// The top-level value may be an array or a string, and comments inside a file are accepted but not
// passed on.
TEST_F(RetrieveStoredTest, AnyLetterCaseOfTheExtensionAndKeysInByteOrder) {
  Save("a.json", "[1, 2]");
  Save("B.JSON", "\"text\"");
  Save("c.Json",
       "// saved by the client\n{\"r\": /* inline */ 1.5, \"s\": null}");
  EXPECT_EQ(
      "{\"B.JSON\":\"text\",\"a.json\":[1,2],\"c.Json\":{\"r\":1.5,"
      "\"s\":null}}\n",
      QORReadinessTests::RetrieveStored());
}

// A local user plants links among the saved results to make the page read
// files it must not see: none is followed, the real results still count.
TEST_F(RetrieveStoredTest, PlantedLinksAndSpecialFilesAreNeverRead) {
  Save("real.json", "{\"pass\": true}");
  const std::string secret = install_.root() + "/secret.json";
  EXPECT_TRUE(qor_test::WriteFileText(secret, "{\"private\": \"data\"}"));
  fs::create_symlink(secret, install_.stored() + "/link.json");
  fs::create_symlink(install_.stored() + "/missing",
                     install_.stored() + "/dangling.json");
  // Opening a FIFO for reading normally blocks until something opens it for writing. Nothing does
  // here, so a reader that opened this entry in the plain way would hang the test.
  ASSERT_EQ(0, mkfifo((install_.stored() + "/fifo.json").c_str(), 0600));
  EXPECT_EQ("{\"real.json\":{\"pass\":true}}\n",
            QORReadinessTests::RetrieveStored());
}

// The whole saved-results folder replaced by a link to another folder of
// results is not read either.
TEST_F(RetrieveStoredTest, LinkedFolderIsNotRead) {
  const std::string elsewhere = install_.root() + "/elsewhere";
  fs::create_directories(elsewhere);
  EXPECT_TRUE(
      qor_test::WriteFileText(elsewhere + "/other.json", "{\"private\": 1}"));
  fs::create_symlink(elsewhere, install_.stored());
  // The answer is the bare "{}" given for a folder that cannot be used, not the "null" and newline
  // of a usable folder without results.
  EXPECT_EQ("{}", QORReadinessTests::RetrieveStored());
}

TEST_F(RetrieveStoredTest, EmptyOrMissingFolderGivesNull) {
  fs::create_directory(install_.stored());
  // A usable folder with nothing to report gives null followed by a newline. A missing folder is
  // created first and is then simply an empty one, so both cases read alike.
  EXPECT_EQ("null\n", QORReadinessTests::RetrieveStored());

  fs::remove(install_.stored());
  EXPECT_EQ("null\n", QORReadinessTests::RetrieveStored());
  EXPECT_TRUE(fs::is_directory(install_.stored()));
}

TEST_F(RetrieveStoredTest, UncreatableFolderGivesEmptyObject) {
  // The saved-results folder lies beside the installation, so its parent is now missing too, and
  // parents are not created.
  install_.SetInstallPath(install_.root() + "/missing/inst");
  EXPECT_EQ("{}", QORReadinessTests::RetrieveStored());

  // A regular file where the folder should be.
  install_.SetInstallPath(install_.install());
  EXPECT_TRUE(qor_test::WriteFileText(install_.stored(), "x"));
  EXPECT_EQ("{}", QORReadinessTests::RetrieveStored());
}

TEST_F(RetrieveStoredTest, SkipsWhatCannotBeReadOrParsed) {
  Save("good.json", "{\"ok\": 1}");
  // Deeper nesting than the reader accepts.
  Save("deep.json", std::string(100000, '['));
  // This is a lone high surrogate, which has no valid UTF-8 form. The expectations leave open
  // whether the entry is kept; it must only not disturb good.json.
  Save("bad-utf.json", "\"\\ud800\"");
  // Root can read a file of mode 0, so the locked file is made only for other users.
  if (!RunningAsRoot()) {
    Save("locked.json", "{\"secret\": 1}");
    ASSERT_EQ(0, chmod((install_.stored() + "/locked.json").c_str(), 0));
  }
  const std::string text = QORReadinessTests::RetrieveStored();
  EXPECT_NE(std::string::npos, text.find("\"good.json\":{\"ok\":1}")) << text;
  EXPECT_EQ(std::string::npos, text.find("deep.json")) << text;
  EXPECT_EQ(std::string::npos, text.find("locked.json")) << text;
}

}  // namespace
