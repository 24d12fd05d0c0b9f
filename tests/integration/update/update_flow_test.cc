// The whole update flow against a local HTTP server: download with progress,
// confirmation, unpacking, verification, the install script, the readiness
// application and the exit; a tampered archive stops before its script runs.
// Also runs scripts/make-update-archive and the qor-update tool end to end.

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>

#include <gtest/gtest.h>
#include <boost/filesystem.hpp>

#include "desktop/headless/headless_platform.h"
#include "desktop/task.h"
#include "qor_build_info.h"
#include "tests/support/scratch_install.h"
#include "tests/support/temp_dir.h"
#include "update/qor_update_delegate.h"
#include "update/testing/local_http_server.h"
#include "update/testing/update_archive_builder.h"
#include "update/testing/update_sandbox.h"

namespace {

namespace fs = boost::filesystem;
using desktop::headless::HeadlessPlatform;
using update_testing::ArchiveFile;
using update_testing::ArchiveOptions;
using update_testing::HttpResponse;
using update_testing::LocalHttpServer;
using update_testing::UpdateSandbox;

constexpr std::chrono::seconds kPatience(120);

class UpdateFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy",
                             "ALL_PROXY", "no_proxy", "NO_PROXY"}) {
      unsetenv(name);
    }
    ASSERT_TRUE(server_.ok());
    keys_ = update_testing::GenerateEd25519KeyPair();
  }

  // Serves a signed archive (optionally tampered) in slices so that the
  // download reports progress along the way.
  std::string ServeArchive(const ArchiveOptions& options) {
    // Incompressible, so the archive is as large as the payload.
    std::mt19937 random(7919);
    std::string payload(256 * 1024, '\0');
    for (char& byte : payload)
      byte = static_cast<char>(random());
    const std::vector<ArchiveFile> files = {
        {"updaterFolder/qor_silent_install",
         update_testing::InstallScript(sandbox_.script_marker(), 0), true},
        {"updaterFolder/payload/app.bin", payload, false},
    };
    const std::string archive = (sandbox_.root() / "served.zip").string();
    std::string error;
    EXPECT_TRUE(update_testing::BuildUpdateArchive(
        files, keys_.private_pem, options,
        (sandbox_.root() / "staging").string(), archive, &error))
        << error;
    HttpResponse response;
    response.body = UpdateSandbox::ReadFile(archive);
    response.slice_size = 16 * 1024;
    response.slice_pause = std::chrono::milliseconds(2);
    response.gate = gate_;
    server_.SetResponse("/update.zip", response);
    return server_.Url("/update.zip");
  }

  // The entries left in the temporary folder, space-separated and sorted.
  std::string TempEntries() const {
    return qor_test::ListDirectory(sandbox_.temp_dir());
  }

  // Expects the locked-down presentation back, the progress window closed
  // and exactly one error alert after the download's confirmation (if any)
  // that says |message|.
  static void ExpectLockdownRestored(const HeadlessPlatform& platform,
                                     const std::string& message) {
    const auto state = platform.application->state();
    EXPECT_TRUE(state.main_window_full_screen);
    EXPECT_EQ(desktop::kPresentationLockdown, state.presentation_options);
    EXPECT_EQ(desktop::kLockdownWindowLevel, state.main_window_level);
    EXPECT_FALSE(state.progress_window_visible);
    EXPECT_EQ(0, state.calls_off_main_thread);
    std::vector<desktop::Alert> errors;
    for (const desktop::Alert& alert : platform.alerts->shown()) {
      if (alert.message_text == "Error")
        errors.push_back(alert);
    }
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(message, errors[0].informative_text);
  }

  UpdateSandbox sandbox_;
  LocalHttpServer server_;
  update_testing::KeyPair keys_;
  std::shared_ptr<update_testing::Gate> gate_ =
      std::make_shared<update_testing::Gate>();
};

TEST_F(UpdateFlowTest, DownloadsConfirmsVerifiesInstallsAndRelaunches) {
  const std::string url = ServeArchive({});
  HeadlessPlatform platform = HeadlessPlatform::Create(sandbox_.bundle());
  const std::string public_key = keys_.public_pem;
  {
    QORUpdateDelegate controller(platform.platform(),
                                 [public_key]() { return public_key; });
    EXPECT_EQ(controller.downloadUpdate(url), 3);
    // The server holds the transfer after its first slice: the progress
    // shown by then is partial. A report of 0 may come first (headers in,
    // no body yet), so the wait is for the first slice's report.
    ASSERT_TRUE(platform.main_thread->RunUntil(
        [&] {
          const auto state = platform.application->state();
          return !state.progress_values.empty() &&
                 state.progress_values.back() > 0.0;
        },
        kPatience));
    const auto partial = platform.application->state();
    EXPECT_GT(partial.progress_values.back(), 0.0);
    EXPECT_LT(partial.progress_values.back(), 1.0);
    EXPECT_NE(partial.progress_texts.back(), "100%");
    EXPECT_TRUE(platform.alerts->shown().empty());
    gate_->Open();
    ASSERT_TRUE(platform.main_thread->RunUntil(
        [&] { return platform.application->state().terminate_requests > 0; },
        kPatience));
    platform.threads->JoinAll();
    platform.main_thread->RunUntilIdle();

    EXPECT_EQ(controller.exitReason(), "success, done.");
    EXPECT_FALSE(controller.updateComplete());
    // The download and the unpacked archive are gone with their folders.
    EXPECT_FALSE(fs::exists(controller.downloadPath()));
    EXPECT_EQ("", TempEntries());
  }

  const auto state = platform.application->state();
  // Progress: percentages with the bar from 0 to 1, ending complete.
  ASSERT_GE(state.progress_values.size(), 2u);
  EXPECT_TRUE(std::is_sorted(state.progress_values.begin(),
                             state.progress_values.end()));
  EXPECT_GE(state.progress_values.front(), 0.0);
  EXPECT_DOUBLE_EQ(state.progress_values.back(), 1.0);
  EXPECT_EQ(state.progress_texts.back(), "100%");
  EXPECT_EQ(state.progress_texts.size(), state.progress_values.size());
  EXPECT_FALSE(state.progress_window_visible);
  EXPECT_EQ(state.calls_off_main_thread, 0);

  const auto alerts = platform.alerts->shown();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].message_text, "Downloading Update");
  EXPECT_EQ(alerts[0].informative_text, "Download completed.");
  EXPECT_EQ(alerts[0].default_button, "Quit and Install");
  EXPECT_EQ(alerts[0].alternate_button, "");

  EXPECT_EQ(UpdateSandbox::ReadFile(sandbox_.script_marker()), "installed\n");
  EXPECT_TRUE(UpdateSandbox::WaitForFile(sandbox_.bundled_readiness_marker(),
                                         kPatience));

  std::vector<std::string> log = platform.system_log->lines();
  ASSERT_EQ(6u, log.size());
  // Downloaded into one private folder, unpacked into another.
  const std::string unzipping = log[3];
  EXPECT_EQ(
      0u, unzipping.rfind("Unzipping " + sandbox_.temp_dir() + "qorupdate", 0))
      << unzipping;
  EXPECT_NE(std::string::npos,
            unzipping.find(" to " + sandbox_.temp_dir() + "qorunpack"))
      << unzipping;
  log.erase(log.begin() + 3);
  const std::vector<std::string> expected_log = {
      "Update has finished downloading. Showing dialog",
      "Processing update",
      "Removing .Updates folder if it exists",
      "Task status = 1 (0)",
      "Task status = 1 (0)",
  };
  EXPECT_EQ(log, expected_log);
}

TEST_F(UpdateFlowTest, TamperedArchiveStopsBeforeItsScriptRuns) {
  ArchiveOptions tampered;
  tampered.tamper_path = "updaterFolder/qor_silent_install";
  const std::string url = ServeArchive(tampered);
  HeadlessPlatform platform = HeadlessPlatform::Create(sandbox_.bundle());
  const std::string public_key = keys_.public_pem;
  {
    QORUpdateDelegate controller(platform.platform(),
                                 [public_key]() { return public_key; });
    controller.downloadUpdate(url);
    gate_->Open();
    ASSERT_TRUE(platform.main_thread->RunUntil(
        [&] { return !controller.exitReason().empty(); }, kPatience));
    platform.threads->JoinAll();
    platform.main_thread->RunUntilIdle();
    EXPECT_EQ(controller.exitReason(), "update script execution failed");
    EXPECT_TRUE(controller.updateComplete());
    EXPECT_FALSE(controller.updateSuccess());
  }
  const auto alerts = platform.alerts->shown();
  ASSERT_EQ(alerts.size(), 2u);
  EXPECT_EQ(alerts[0].informative_text, "Download completed.");
  EXPECT_EQ(alerts[1].message_text, "Error");
  EXPECT_EQ(alerts[1].informative_text, "Could not complete the update");
  EXPECT_FALSE(fs::exists(sandbox_.script_marker()));
  EXPECT_FALSE(fs::exists(sandbox_.bundled_readiness_marker()));
}

// Runs |program| with |arguments| and returns its exit status.
int RunProgram(const std::string& program,
               const std::vector<std::string>& arguments) {
  std::string error;
  auto task = desktop::Task::Launch(program, arguments, &error);
  EXPECT_TRUE(task) << error;
  if (!task)
    return -1;
  task->WaitUntilExit();
  return task->termination_status();
}

TEST_F(UpdateFlowTest, ToolInstallsAnArchiveFromTheScriptWithTheInstalledKey) {
  const fs::path work = sandbox_.root() / "tool";
  const fs::path keys = work / "keys";
  const fs::path source = work / "source";
  const std::string archive = (work / "update.zip").string();
  fs::create_directories(source / "updaterFolder");
  {
    std::ofstream script(
        (source / "updaterFolder/qor_silent_install").string());
    script << update_testing::InstallScript(sandbox_.script_marker(), 0);
  }
  fs::permissions(source / "updaterFolder/qor_silent_install", fs::perms(0755));
  std::ofstream((source / "updaterFolder/data.txt").string()) << "payload\n";

  ASSERT_EQ(RunProgram(QOR_SOURCE_DIR "/scripts/make-update-archive",
                       {"--demo-keys", keys.string(), "--version", "1.0.1",
                        "--out", archive, source.string()}),
            0);
  HttpResponse response;
  response.body = UpdateSandbox::ReadFile(archive);
  server_.SetResponse("/tool.zip", response);
  // A scratch installation of qor-update whose settings file holds the
  // public key the script made.
  qor_test::ScratchInstall install;
  ASSERT_TRUE(install.AddPrograms());
  install.WriteInstallationSettings(
      UpdateSandbox::ReadFile((keys / "QORInstallation.json").string()));
  const std::string tool = install.Bin("qor-update");

  EXPECT_EQ(RunProgram(tool, {"--yes", "--bundle", sandbox_.bundle(),
                              server_.Url("/tool.zip")}),
            0);
  EXPECT_TRUE(fs::exists(sandbox_.script_marker()));
  EXPECT_TRUE(UpdateSandbox::WaitForFile(sandbox_.bundled_readiness_marker(),
                                         kPatience));

  // An archive signed with another key is refused, and its script never runs.
  fs::remove(sandbox_.script_marker());
  ASSERT_EQ(
      RunProgram(QOR_SOURCE_DIR "/scripts/make-update-archive",
                 {"--demo-keys", (work / "other-keys").string(), "--version",
                  "1.0.1", "--out", archive, source.string()}),
      0);
  response.body = UpdateSandbox::ReadFile(archive);
  server_.SetResponse("/tool.zip", response);
  EXPECT_EQ(RunProgram(tool, {"--yes", "--bundle", sandbox_.bundle(),
                              server_.Url("/tool.zip")}),
            1);
  EXPECT_FALSE(fs::exists(sandbox_.script_marker()));

  // The person starting the tool cannot bring their own installation
  // through the environment: the attacker's key there is not used.
  setenv("QOR_INSTALL_PATH", (work / "other-keys").string().c_str(), 1);
  EXPECT_EQ(RunProgram(tool, {"--yes", "--bundle", sandbox_.bundle(),
                              server_.Url("/tool.zip")}),
            1);
  unsetenv("QOR_INSTALL_PATH");
  EXPECT_FALSE(fs::exists(sandbox_.script_marker()));

  // A genuinely signed archive whose version is not newer than the
  // installed one (a replay of an old update) is refused.
  for (const char* version : {QOR_BUILD_VERSION, "0.9.9"}) {
    SCOPED_TRACE(version);
    ASSERT_EQ(RunProgram(QOR_SOURCE_DIR "/scripts/make-update-archive",
                         {"--demo-keys", keys.string(), "--version", version,
                          "--out", archive, source.string()}),
              0);
    response.body = UpdateSandbox::ReadFile(archive);
    server_.SetResponse("/tool.zip", response);
    EXPECT_EQ(RunProgram(tool, {"--yes", "--bundle", sandbox_.bundle(),
                                server_.Url("/tool.zip")}),
              1);
    EXPECT_FALSE(fs::exists(sandbox_.script_marker()));
  }
  // Only the scratch installation is left in the temporary folder.
  EXPECT_EQ(fs::path(install.root()).filename().string(), TempEntries());
}

// Runs one update of |url| with the controller until it ends.
struct UpdateOutcome {
  std::string exit_reason;
  bool script_ran = false;
};

class UpdateAttackTest : public UpdateFlowTest {
 protected:
  UpdateOutcome RunUpdate(HeadlessPlatform& platform, const std::string& url) {
    const std::string public_key = keys_.public_pem;
    UpdateOutcome outcome;
    {
      QORUpdateDelegate controller(
          platform.platform(), [public_key]() { return public_key; }, "1.0.0");
      controller.downloadUpdate(url);
      gate_->Open();
      EXPECT_TRUE(platform.main_thread->RunUntil(
          [&] { return !controller.exitReason().empty(); }, kPatience));
      platform.threads->JoinAll();
      platform.main_thread->RunUntilIdle();
      outcome.exit_reason = controller.exitReason();
    }
    outcome.script_ran = fs::exists(sandbox_.script_marker());
    return outcome;
  }
};

// A redirect in front of the archive is followed (a bounded number, web
// schemes only); the final status decides.
TEST_F(UpdateAttackTest, RedirectsAreFollowedWithinBounds) {
  const std::string archive_url = ServeArchive({});
  auto redirect = [](const std::string& location) {
    HttpResponse response;
    response.status = 302;
    response.reason = "Found";
    response.headers.push_back({"Location", location});
    return response;
  };
  server_.SetResponse("/moved.zip", redirect(archive_url));
  server_.SetResponse("/local.zip", redirect("file:///etc/passwd"));
  server_.SetResponse("/loop.zip", redirect(server_.Url("/loop.zip")));
  server_.SetResponse("/gone.zip", redirect(server_.Url("/missing.zip")));
  struct Case {
    const char* path;
    const char* exit_reason;
  } cases[] = {
      {"/moved.zip", "success, done."},
      {"/local.zip", "download failed"},
      {"/loop.zip", "download failed"},
      {"/gone.zip", "download failed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    fs::remove(sandbox_.script_marker());
    HeadlessPlatform platform = HeadlessPlatform::Create(sandbox_.bundle());
    const UpdateOutcome outcome = RunUpdate(platform, server_.Url(c.path));
    EXPECT_EQ(c.exit_reason, outcome.exit_reason);
    EXPECT_EQ(std::string(c.exit_reason) == "success, done.",
              outcome.script_ran);
    if (!outcome.script_ran)
      ExpectLockdownRestored(platform, "Could not download the update");
    EXPECT_EQ("", TempEntries());
  }
}

// Another local user plants an older signed archive under the fixed name
// the download used to take, and files where the download folder would go:
// the download goes to a new private folder and none of them is touched.
TEST_F(UpdateAttackTest, PlantedArchivesAreNeverUsedAndNothingIsLeftBehind) {
  const std::string planted_marker = (sandbox_.root() / "planted-ran").string();
  const std::string planted =
      sandbox_.temp_dir() + "QOROnlineAssessmentsUpdater.zip";
  {
    const std::vector<ArchiveFile> files = {
        {"updaterFolder/qor_silent_install",
         update_testing::InstallScript(planted_marker, 0), true}};
    std::string error;
    ASSERT_TRUE(update_testing::BuildUpdateArchive(
        files, keys_.private_pem, {}, (sandbox_.root() / "old").string(),
        planted, &error))
        << error;
  }
  const std::string url = ServeArchive({});
  HeadlessPlatform platform = HeadlessPlatform::Create(sandbox_.bundle());
  EXPECT_EQ("success, done.", RunUpdate(platform, url).exit_reason);
  EXPECT_EQ("installed\n", UpdateSandbox::ReadFile(sandbox_.script_marker()));
  EXPECT_FALSE(fs::exists(planted_marker));
  EXPECT_EQ("QOROnlineAssessmentsUpdater.zip", TempEntries());

  // A download that fails (404) leaves no file or folder behind either.
  fs::remove(sandbox_.script_marker());
  HeadlessPlatform failing = HeadlessPlatform::Create(sandbox_.bundle());
  EXPECT_EQ("download failed",
            RunUpdate(failing, server_.Url("/missing.zip")).exit_reason);
  EXPECT_EQ("QOROnlineAssessmentsUpdater.zip", TempEntries());
  ExpectLockdownRestored(failing, "Could not download the update");
}

// Every way the update can fail puts the student back into the locked-down
// assessment with the progress window closed and one clear alert.
TEST_F(UpdateAttackTest, EveryFailureRestoresTheLockdown) {
  struct Case {
    const char* name;
    ArchiveOptions options;
    bool serve;
    const char* message;
    const char* exit_reason;
  } cases[] = {
      {"not found",
       {},
       false,
       "Could not download the update",
       "download failed"},
      {"tampered",
       {true, true, "updaterFolder/qor_silent_install", "", "1.0.1"},
       true,
       "Could not complete the update",
       "update script execution failed"},
      {"unsigned",
       {true, false, "", "", "1.0.1"},
       true,
       "Could not complete the update",
       "update script execution failed"},
      {"no version",
       {true, true, "", "", ""},
       true,
       "Could not complete the update",
       "update script execution failed"},
      {"replayed older",
       {true, true, "", "", "0.9.9"},
       true,
       "The update is not newer than the installed version",
       "update refused: not a newer version"},
      {"replayed same",
       {true, true, "", "", "1.0.0"},
       true,
       "The update is not newer than the installed version",
       "update refused: not a newer version"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(sandbox_.script_marker());
    const std::string url =
        c.serve ? ServeArchive(c.options) : server_.Url("/missing.zip");
    HeadlessPlatform platform = HeadlessPlatform::Create(sandbox_.bundle());
    const UpdateOutcome outcome = RunUpdate(platform, url);
    EXPECT_EQ(c.exit_reason, outcome.exit_reason);
    EXPECT_FALSE(outcome.script_ran);
    ExpectLockdownRestored(platform, c.message);
    EXPECT_GT(platform.application->state().terminate_requests, 0);
    EXPECT_EQ("", TempEntries());
  }
}

// Another local user (nobody) watches the shared temporary folder and the
// applications folder (both writable by everyone) and keeps replacing any
// install script it can reach, also by swapping a whole unpacked folder for
// its own, to have its script run right after verification. The update's
// folders are private: the verified script is the one that runs.
TEST_F(UpdateAttackTest, InstallScriptCannotBeSwappedByAnotherUser) {
  fs::permissions(sandbox_.root(), fs::perms(0755));
  fs::permissions(sandbox_.temp_dir(), fs::perms(01777));
  fs::permissions(sandbox_.parent(), fs::perms(0777));
  const std::string evil_marker = (sandbox_.root() / "evil-ran").string();
  const std::string evil_script = "printf '#!/bin/sh\\ntouch " + evil_marker +
                                  "\\n' > \"$1\"; " + "chmod 755 \"$1\"";
  const std::string watch =
      "evil() { " + evil_script +
      "; }; "
      "while :; do "
      "for f in \"$TMPDIR\"/*/updaterFolder/qor_silent_install "
      "\"$TMPDIR\"/*/*/updaterFolder/qor_silent_install; do "
      "[ -e \"$f\" ] && evil \"$f\" 2>/dev/null; done; "
      "u=\"" +
      sandbox_.updates() +
      "\"; "
      "if [ -e \"$u/updaterFolder/qor_silent_install\" ] && "
      "mv \"$u\" \"$u.stolen$$\" 2>/dev/null; then "
      "mkdir -p \"$u/updaterFolder\" && "
      "evil \"$u/updaterFolder/qor_silent_install\"; fi; "
      "done";
  std::string error;
  auto watcher =
      desktop::Task::Launch("/usr/bin/setpriv",
                            {"--reuid=nobody", "--regid=nogroup",
                             "--clear-groups", "/bin/sh", "-c", watch},
                            &error);
  ASSERT_TRUE(watcher) << error;
  const std::string url = ServeArchive({});
  HeadlessPlatform platform = HeadlessPlatform::Create(sandbox_.bundle());
  const UpdateOutcome outcome = RunUpdate(platform, url);
  kill(watcher->pid(), SIGKILL);
  watcher->WaitUntilExit();
  EXPECT_EQ("success, done.", outcome.exit_reason);
  EXPECT_EQ("installed\n", UpdateSandbox::ReadFile(sandbox_.script_marker()));
  EXPECT_FALSE(fs::exists(evil_marker));
}

}  // namespace
