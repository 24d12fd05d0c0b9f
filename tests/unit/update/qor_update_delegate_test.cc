// Tests of the update controller on the headless desktop platform: progress
// display, unpacking and installing with real unzip and install scripts,
// verification before the script runs, the installer's notifications and the
// process queries.

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>
#include <boost/filesystem.hpp>

#include "desktop/headless/headless_platform.h"
#include "logging/loggers.h"
#include "tests/support/log_capture.h"
#include "update/qor_update_delegate.h"
#include "update/testing/local_http_server.h"
#include "update/testing/update_archive_builder.h"
#include "update/testing/update_sandbox.h"

namespace {

namespace fs = boost::filesystem;
using desktop::headless::HeadlessPlatform;
using update_testing::ArchiveFile;
using update_testing::ArchiveOptions;
using update_testing::UpdateSandbox;

// The limit for each wait, not a fixed delay. It is generous because real unzip and script
// processes run behind some of the waits.
constexpr std::chrono::seconds kPatience(60);

// The test body acts as the application's main thread: work the controller posts there runs only
// when a test calls RunUntil or RunUntilIdle. Checks on windows, alerts and terminations therefore
// come after such a call, unless a test wants the state from before it.
class QORUpdateDelegateTest : public ::testing::Test {
 protected:
  QORUpdateDelegateTest()
      : platform_(HeadlessPlatform::Create(sandbox_.bundle())),
        keys_(update_testing::GenerateEd25519KeyPair()),
        public_key_(keys_.public_pem) {
    // The key is handed over as a callback that reads public_key_ at the time of the call, so a
    // test can change the key after the controller has been built.
    controller_ = std::make_unique<QORUpdateDelegate>(
        platform_.platform(), [this]() { return public_key_; });
  }
  ~QORUpdateDelegateTest() override {
    // Tasks still queued run now, while the controller they may refer to is alive.
    platform_.main_thread->RunUntilIdle();
    controller_.reset();
  }

  // Builds an archive whose install script exits with |script_status|.
  std::string BuildArchive(int script_status,
                           const ArchiveOptions& options = {}) {
    const std::vector<ArchiveFile> files = {
        {"updaterFolder/qor_silent_install",
         update_testing::InstallScript(sandbox_.script_marker(), script_status),
         true},
        {"updaterFolder/QOR.app/Contents/Info.plist", "<plist/>", false},
    };
    const std::string archive = (sandbox_.root() / "update.zip").string();
    std::string error;
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a string.
    EXPECT_TRUE(update_testing::BuildUpdateArchive(
        files, keys_.private_pem, options,
        (sandbox_.root() / "staging").string(), archive, &error))
        << error;
    return archive;
  }

  // Runs unzipFile on a background thread, as the controller does, while
  // this (main) thread serves its dialogs.
  void RunUnzip(const std::string& archive) {
    // Written by the worker and polled by the main thread, hence atomic.
    std::atomic<bool> done{false};
    std::thread worker([&]() {
      controller_->unzipFile(archive);
      done = true;
    });
    // The main thread has to keep running its queue here. If it went straight to join, a dialog
    // that unzipFile waits for would never be served and both threads would hang.
    EXPECT_TRUE(platform_.main_thread->RunUntil([&] { return done.load(); },
                                                kPatience));
    worker.join();
    // Runs whatever the worker posted just before it finished.
    platform_.main_thread->RunUntilIdle();
  }

  // The order of these members matters, since they are initialised from top to bottom: the
  // platform is created from the sandbox's bundle path, and public_key_ is copied from keys_.
  UpdateSandbox sandbox_;
  HeadlessPlatform platform_;
  update_testing::KeyPair keys_;
  std::string public_key_;
  std::unique_ptr<QORUpdateDelegate> controller_;
};

TEST_F(QORUpdateDelegateTest, StartLeavesLockedPresentationAndShowsProgress) {
  qor_test::LogCapture log(qor::logging::GetLogger(qor::logging::kQORUpdateMac),
                           qor_test::LogCapture::Levels::kLoggersOwn);
  EXPECT_EQ(controller_->downloadUpdate(""), 3);
  // Read before the main thread's queue has run, so this shows what downloadUpdate did by itself;
  // the later snapshot shows the state after the failure was handled.
  const auto state = platform_.application->state();
  EXPECT_FALSE(state.main_window_full_screen);
  EXPECT_EQ(state.presentation_options, desktop::kPresentationDefault);
  EXPECT_EQ(state.main_window_level, desktop::kNormalWindowLevel);
  EXPECT_TRUE(state.progress_window_visible);
  EXPECT_TRUE(state.progress_window_key);

  // A failed download is logged, puts the lockdown back, closes the
  // progress window, says so in one alert and ends the update.
  ASSERT_TRUE(platform_.main_thread->RunUntil(
      [&] { return !controller_->downloading(); }, kPatience));
  // downloading() can turn false while the closing steps are still queued, so they are run before
  // the alert and the windows are checked.
  platform_.main_thread->RunUntilIdle();
  EXPECT_NE(log.text().find("ERROR Error downloading update: \n"),
            std::string::npos)
      << log.text();
  const auto after = platform_.application->state();
  EXPECT_TRUE(after.main_window_full_screen);
  EXPECT_EQ(after.presentation_options, desktop::kPresentationLockdown);
  EXPECT_EQ(after.main_window_level, desktop::kLockdownWindowLevel);
  EXPECT_FALSE(after.progress_window_visible);
  ASSERT_EQ(platform_.alerts->shown_count(), 1u);
  EXPECT_EQ(platform_.alerts->shown()[0].informative_text,
            "Could not download the update");
  EXPECT_GT(after.terminate_requests, 0);
  EXPECT_EQ(controller_->exitReason(), "download failed");
  // The download went to a new file in a new private folder, both gone.
  const std::string folder =
      fs::path(controller_->downloadPath()).parent_path().string();
  // rfind with position 0 can match only at the start, which makes this a test for the prefix.
  EXPECT_EQ(folder.rfind(sandbox_.temp_dir() + "qorupdate", 0), 0u) << folder;
  EXPECT_FALSE(fs::exists(folder));
}

TEST_F(QORUpdateDelegateTest, SecondDownloadIsRefusedWhileOneRuns) {
  update_testing::LocalHttpServer server;
  ASSERT_TRUE(server.ok());
  // The gate holds the response back until the test opens it, which keeps the first download
  // running for as long as the second call needs.
  auto gate = std::make_shared<update_testing::Gate>();
  update_testing::HttpResponse response;
  response.body = std::string(4096, 'z');
  response.slice_size = 1024;
  response.gate = gate;
  server.SetResponse("/a.zip", response);
  // Not a zip: once released, the update fails at unpacking.
  EXPECT_EQ(controller_->downloadUpdate(server.Url("/a.zip")), 3);
  // Waits until the first request has reached the server, so the second call surely meets a
  // running download.
  ASSERT_TRUE(platform_.main_thread->RunUntil(
      [&] { return server.requests().size() == 1; }, kPatience));
  // The refused call returns the same 3 as the accepted one, so the return value does not tell
  // them apart; the request count below does.
  EXPECT_EQ(controller_->downloadUpdate(server.Url("/b.zip")), 3);
  gate->Open();
  ASSERT_TRUE(platform_.main_thread->RunUntil(
      [&] { return !controller_->exitReason().empty(); }, kPatience));
  // All background threads have ended before the requests are counted, so a stray second download
  // could not slip in after the check.
  platform_.threads->JoinAll();
  EXPECT_EQ(server.requests().size(), 1u);
  EXPECT_EQ(controller_->exitReason(),
            "Unzip failed, could not unpack the update.");
}

TEST_F(QORUpdateDelegateTest, ProgressShowsPercentAndBarOnlyWithATotal) {
  controller_->downloadUpdate("");  // makes this controller the current one
  ASSERT_TRUE(platform_.main_thread->RunUntil(
      [&] { return !controller_->downloading(); }, kPatience));
  fs::remove(controller_->downloadPath());
  platform_.main_thread->RunUntilIdle();

  // libcurl passes the download total first and the bytes so far second, with a total of 0 while
  // the size is unknown. Nothing may be shown then, as there is nothing to divide by. The return
  // value 0 tells libcurl to go on; another value would abort the transfer.
  EXPECT_EQ(progress_func(nullptr, 0, 700, 0, 0), 0);  // no total announced
  platform_.main_thread->RunUntilIdle();
  EXPECT_TRUE(platform_.application->state().progress_texts.empty());
  EXPECT_TRUE(platform_.application->state().progress_values.empty());

  // The percentage is cut off, not rounded: 999 of 1000 is 99.9 percent and shows as "99%", so
  // "100%" appears only at the end. The bar value is computed in float, which is why the expected
  // 1/3 and 0.999 are float too: their double forms would differ by more than EXPECT_DOUBLE_EQ
  // allows.
  struct Case {
    double total, now;
    std::string text;
    double value;
  } cases[] = {
      {2048, 512, "25%", 0.25},
      {3, 1, "33%", 1.0f / 3.0f},
      {1000, 999, "99%", 0.999f},
      {2048, 2048, "100%", 1.0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(progress_func(nullptr, c.total, c.now, 0, 0), 0);
    // The callback only queues the display work, so the queue has to run before the state shows
    // it.
    platform_.main_thread->RunUntilIdle();
    const auto state = platform_.application->state();
    ASSERT_FALSE(state.progress_texts.empty());
    EXPECT_EQ(state.progress_texts.back(), c.text);
    EXPECT_DOUBLE_EQ(state.progress_values.back(), c.value);
    EXPECT_EQ(state.calls_off_main_thread, 0);
  }
}

TEST_F(QORUpdateDelegateTest, UnpackAndInstallOutcomes) {
  // The four option values are, in order: write a manifest, sign it, the file to tamper with, and
  // an extra unlisted file. The script's status is 0 in all rows that fail verification, and
  // script_runs is false there, so a refused archive is shown to stop before the script and not
  // because of it. Status 1 from either unzip or the script still counts as success, while status
  // 2 ends the update.
  struct Case {
    const char* name;
    int script_status;
    ArchiveOptions options;
    // 0: as built; 1: junk before the archive (unzip warns, status 1);
    // 2: a broken entry header (unzip status 2).
    int archive_damage;
    bool wrong_key;
    bool script_runs;
    std::string dialog;  // "" for none
    std::string exit_reason;
  } cases[] = {
      {"success", 0, {}, 0, false, true, "", "success, done."},
      {"script status 1", 1, {}, 0, false, true, "", "success, done."},
      {"script status 2",
       2,
       {},
       0,
       false,
       true,
       "Could not complete the update",
       "update script execution failed"},
      {"unzip status 1", 0, {}, 1, false, true, "", "success, done."},
      {"unzip status 2",
       0,
       {},
       2,
       false,
       false,
       "Could not unpack the update",
       "Unzip failed, could not unpack the update."},
      {"tampered file",
       0,
       {true, true, "updaterFolder/QOR.app/Contents/Info.plist", ""},
       0,
       false,
       false,
       "Could not complete the update",
       "update script execution failed"},
      {"wrong key",
       0,
       {},
       0,
       true,
       false,
       "Could not complete the update",
       "update script execution failed"},
      {"missing signature",
       0,
       {true, false, "", ""},
       0,
       false,
       false,
       "Could not complete the update",
       "update script execution failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All rows share one sandbox and one controller, so a marker left by the previous row would
    // pass for a result of this one. Removing a file that does not exist is no error, which covers
    // the first row.
    fs::remove(sandbox_.script_marker());
    fs::remove(sandbox_.bundled_readiness_marker());
    // Left-overs of an earlier update are removed first.
    fs::create_directories(fs::path(sandbox_.updates()) / "stale");
    // Alerts and termination requests add up over the rows, so each row compares with the counts
    // from before it.
    const size_t alerts_before = platform_.alerts->shown_count();
    const int terminations_before =
        platform_.application->state().terminate_requests;

    std::string archive = BuildArchive(c.script_status, c.options);
    if (c.archive_damage == 1) {
      const std::string bytes = UpdateSandbox::ReadFile(archive);
      // The archive was read completely before this stream truncates it. A zip is located from the
      // directory at its end, so eight extra bytes in front shift the offsets but leave the
      // entries recoverable.
      std::ofstream(archive, std::ios::binary) << "JUNKJUNK" << bytes;
    } else if (c.archive_damage == 2) {
      std::string bytes = UpdateSandbox::ReadFile(archive);
      // Finds the last local entry header. The directory that follows uses a different signature,
      // so it stays intact and still points to the entry whose header no longer matches.
      bytes[bytes.rfind("PK\x03\x04")] = 'X';
      std::ofstream(archive, std::ios::binary) << bytes;
    }
    // A freshly generated pair gives a well-formed key that did not sign this archive. The other
    // branch puts the right key back for the rows after it.
    public_key_ = c.wrong_key
                      ? update_testing::GenerateEd25519KeyPair().public_pem
                      : keys_.public_pem;

    RunUnzip(archive);

    EXPECT_FALSE(fs::exists(fs::path(sandbox_.updates()) / "stale"));
    EXPECT_EQ(fs::exists(sandbox_.script_marker()), c.script_runs);
    EXPECT_EQ(controller_->exitReason(), c.exit_reason);
    EXPECT_GT(platform_.application->state().terminate_requests,
              terminations_before);
    const auto alerts = platform_.alerts->shown();
    if (c.dialog.empty()) {
      EXPECT_EQ(alerts.size(), alerts_before);
      // The readiness marker is written by a process that may still be starting when unzipFile
      // returns, so it is waited for.
      EXPECT_TRUE(UpdateSandbox::WaitForFile(
          sandbox_.bundled_readiness_marker(), kPatience));
    } else {
      ASSERT_EQ(alerts.size(), alerts_before + 1);
      EXPECT_EQ(alerts.back().message_text, "Error");
      EXPECT_EQ(alerts.back().informative_text, c.dialog);
      EXPECT_EQ(alerts.back().default_button, "Quit");
      // Complete means only that the update has ended; whether it worked is told by updateSuccess
      // alone.
      EXPECT_TRUE(controller_->updateComplete());
      EXPECT_FALSE(controller_->updateSuccess());
      EXPECT_FALSE(fs::exists(sandbox_.bundled_readiness_marker()));
    }
    EXPECT_EQ(platform_.application->state().calls_off_main_thread, 0);
  }
}

TEST_F(QORUpdateDelegateTest,
       InstallerNotificationsForOtherInstallsAreIgnored) {
  const fs::path installer = fs::path(sandbox_.updates()) / "updaterFolder";
  fs::create_directories(installer);
  // Paths are compared as they stand: the sandbox's own bundle path with a slash at the end
  // already counts as another install, and so does a missing path.
  const desktop::UserInfo ignored[] = {
      {{kAppPathKey, sandbox_.bundle() + "/"}, {kTerminationReasonKey, "x"}},
      {{kAppPathKey, "/Applications/Other.app"}, {kTerminationReasonKey, "x"}},
      {{kTerminationReasonKey, "no path"}},
  };
  for (const desktop::UserInfo& info : ignored) {
    for (const char* name :
         {kUpdateFailedNotification, kUpdateCompleteNotification}) {
      platform_.notification_center->Post(name, "", info);
    }
  }
  platform_.notification_center->Post(kStartingUpdateNotification, "",
                                      {{kAppPathKey, sandbox_.bundle()}});
  platform_.main_thread->RunUntilIdle();
  // The folder serves as a probe, since a failure or completion notice that is accepted removes
  // it, as the next two tests show.
  EXPECT_TRUE(fs::exists(installer));
  EXPECT_EQ(platform_.alerts->shown_count(), 0u);
  EXPECT_EQ(platform_.application->state().terminate_requests, 0);
  EXPECT_FALSE(fs::exists(sandbox_.installed_readiness_marker()));
}

TEST_F(QORUpdateDelegateTest, InstallerFailureShowsTheReasonLiterally) {
  const fs::path installer = fs::path(sandbox_.updates()) / "updaterFolder";
  // The inner folder makes the removal prove itself on a folder that is not empty.
  fs::create_directories(installer / "inner");
  // The reason comes from outside the controller and contains format specifiers. If it were used
  // as a format string, "%s" or "%@" would read arguments that do not exist; it has to appear in
  // the alert character by character.
  const std::string reason = "disk 100% full %s %n %@ %d";
  platform_.notification_center->Post(
      kUpdateFailedNotification, "",
      {{kAppPathKey, sandbox_.bundle()}, {kTerminationReasonKey, reason}});
  platform_.main_thread->RunUntilIdle();
  EXPECT_FALSE(fs::exists(installer));
  const auto alerts = platform_.alerts->shown();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message_text, "Error");
  EXPECT_EQ(alerts[0].informative_text, "Update failed because " + reason);
  EXPECT_GE(platform_.application->state().terminate_requests, 1);
}

TEST_F(QORUpdateDelegateTest,
       InstallerCompletionRemovesFolderAndStartsReadiness) {
  const fs::path installer = fs::path(sandbox_.updates()) / "updaterFolder";
  fs::create_directories(installer);
  platform_.notification_center->Post(kUpdateCompleteNotification, "",
                                      {{kAppPathKey, sandbox_.bundle()}});
  platform_.main_thread->RunUntilIdle();
  EXPECT_FALSE(fs::exists(installer));
  // The installed copy's readiness marker is expected here, whereas the unpacking test waits for
  // the bundled one.
  EXPECT_TRUE(UpdateSandbox::WaitForFile(sandbox_.installed_readiness_marker(),
                                         kPatience));
  EXPECT_EQ(platform_.alerts->shown_count(), 0u);
  EXPECT_EQ(platform_.application->state().terminate_requests, 1);
}

TEST_F(QORUpdateDelegateTest, ProcessListHasOneEntryPerProcess) {
  const auto processes = controller_->getBSDProcessList();
  ASSERT_FALSE(processes.empty());
  bool found_self = false;
  for (const auto& process : processes) {
    ASSERT_EQ(process.size(), 3u);
    // Together with the size of three, this shows that the entry has exactly these keys.
    ASSERT_TRUE(process.count("pname") && process.count("pid") &&
                process.count("uid"));
    if (process.at("pid") == std::to_string(getpid())) {
      found_self = true;
      // The listed uid is the effective one, which differs from the real uid in a set-user-id
      // process.
      EXPECT_EQ(process.at("uid"), std::to_string(geteuid()));
      EXPECT_EQ(process.at("pname"), controller_->infoForPID(getpid())->at(
                                         desktop::kProcessCommandNameKey));
    }
  }
  // The test process is certainly running, so a list without it would be incomplete.
  EXPECT_TRUE(found_self);
  EXPECT_FALSE(controller_->infoForPID(-1));
}

}  // namespace
