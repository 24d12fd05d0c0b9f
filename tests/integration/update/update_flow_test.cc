// The whole update flow against a local HTTP server: download with progress,
// confirmation, unpacking, verification, the install script, the readiness
// application and the exit; a tampered archive stops before its script runs.
// Also runs scripts/make-update-archive and the qor-update tool end to end.

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <random>

#include <gtest/gtest.h>
#include <boost/filesystem.hpp>

#include "desktop/headless/headless_platform.h"
#include "desktop/task.h"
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
    // The download was moved into the temporary folder.
    EXPECT_FALSE(fs::exists(controller.downloadPath()));
    EXPECT_TRUE(fs::exists(controller.ArchivePath()));
    EXPECT_EQ(controller.ArchivePath(),
              sandbox_.temp_dir() + "QOROnlineAssessmentsUpdater.zip");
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
  EXPECT_TRUE(fs::exists(fs::path(sandbox_.updates()) /
                         "updaterFolder/payload/app.bin"));

  const std::vector<std::string> expected_log = {
      "Update has finished downloading. Showing dialog",
      "Processing update",
      "Removing .Updates folder if it exists",
      "Unzipping " + sandbox_.temp_dir() +
          "QOROnlineAssessmentsUpdater.zip to " + sandbox_.updates(),
      "Task status = 1 (0)",
      "Task status = 1 (0)",
  };
  EXPECT_EQ(platform.system_log->lines(), expected_log);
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
                       {"--demo-keys", keys.string(), "--out", archive,
                        source.string()}),
            0);
  HttpResponse response;
  response.body = UpdateSandbox::ReadFile(archive);
  server_.SetResponse("/tool.zip", response);
  // The installation's settings file holds the public key the script made.
  setenv("QOR_INSTALL_PATH", keys.string().c_str(), 1);

  EXPECT_EQ(RunProgram(QOR_BIN_DIR "/qor-update",
                       {"--yes", "--bundle", sandbox_.bundle(),
                        server_.Url("/tool.zip")}),
            0);
  EXPECT_TRUE(fs::exists(sandbox_.script_marker()));
  EXPECT_TRUE(UpdateSandbox::WaitForFile(sandbox_.bundled_readiness_marker(),
                                         kPatience));

  // An archive signed with another key is refused, and its script never runs.
  fs::remove(sandbox_.script_marker());
  ASSERT_EQ(RunProgram(QOR_SOURCE_DIR "/scripts/make-update-archive",
                       {"--demo-keys", (work / "other-keys").string(), "--out",
                        archive, source.string()}),
            0);
  response.body = UpdateSandbox::ReadFile(archive);
  server_.SetResponse("/tool.zip", response);
  EXPECT_EQ(RunProgram(QOR_BIN_DIR "/qor-update",
                       {"--yes", "--bundle", sandbox_.bundle(),
                        server_.Url("/tool.zip")}),
            1);
  EXPECT_FALSE(fs::exists(sandbox_.script_marker()));
  unsetenv("QOR_INSTALL_PATH");
}

}  // namespace
