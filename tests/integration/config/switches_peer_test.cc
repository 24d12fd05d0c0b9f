// The system's switches on the command line of every sub-process that
// qor-peer starts with qor-helper, with and without remote debugging enabled
// by the installation, and attempts by others to enable it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/peer_runner.h"
#include "tests/support/scratch_install.h"

namespace {

const std::vector<std::string> kDefaultSwitches = {
    "--enable-media-stream", "--enable-speech-input", "--no-sandbox",
    "--no-proxy-server"};

class SwitchesPeerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(install_.AddPrograms()); }

  // Runs the installation's qor-peer on a small page.
  qor_test::PeerRun RunInstalledPeer() {
    return qor_test::RunProgram(
        install_.Bin("qor-peer"),
        {"--jsonl", "--exit-after-load", "100", "--url",
         qor_test::SourcePath("tests/integration/logging/pages/logs.html")});
  }

  // The command line of every sub-process of |run|.
  static std::vector<std::vector<std::string>> CommandLines(
      const qor_test::PeerRun& run) {
    std::vector<std::vector<std::string>> lines;
    for (const Json::Value& event : run.Events("subprocess")) {
      std::vector<std::string> argv;
      for (const Json::Value& arg : event["argv"])
        argv.push_back(arg.asString());
      lines.push_back(argv);
    }
    return lines;
  }

  qor_test::ScratchInstall install_;
};

TEST_F(SwitchesPeerTest, EverySubprocessEndsWithTheSwitches) {
  struct Case {
    const char* installation;  // nullptr: no installation file
    std::vector<std::string> tail;
  };
  std::vector<std::string> with_debugging = kDefaultSwitches;
  with_debugging.push_back("--remote-debugging-port=8088");
  const Case cases[] = {
      {nullptr, kDefaultSwitches},
      {R"({"remoteDebugging": true})", with_debugging},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.installation ? c.installation : "no installation file");
    if (c.installation)
      install_.WriteInstallationSettings(c.installation);
    const qor_test::PeerRun run = RunInstalledPeer();
    ASSERT_EQ(0, run.exit_status) << run.Transcript();

    std::vector<std::string> types;
    for (const Json::Value& event : run.Events("subprocess")) {
      types.push_back(event["type"].asString());
      std::vector<std::string> argv;
      for (const Json::Value& arg : event["argv"])
        argv.push_back(arg.asString());
      ASSERT_GE(argv.size(), c.tail.size()) << run.Transcript();
      EXPECT_EQ(c.tail, std::vector<std::string>(argv.end() - c.tail.size(),
                                                 argv.end()))
          << event["type"].asString();
    }
    std::sort(types.begin(), types.end());
    EXPECT_EQ((std::vector<std::string>{"gpu-process", "renderer", "utility"}),
              types)
        << run.Transcript();
  }
}

// Whoever starts the program tries to open it up: through the environment
// (a folder of their own with settings that enable remote debugging and
// ignore certificate errors), or by planting the settings in an installation
// folder others can write. Neither puts a weakening switch on any process.
TEST_F(SwitchesPeerTest, NoOneButTheInstallationCanWeakenTheSwitches) {
  const char* const weakening =
      R"({"remoteDebugging": true, "remoteDebuggingPort": 9222,)"
      R"( "ignoreCertificateErrors": true})";
  auto expect_no_weakening = [](const qor_test::PeerRun& run) {
    ASSERT_EQ(0, run.exit_status) << run.Transcript();
    const auto lines = CommandLines(run);
    ASSERT_EQ(3u, lines.size()) << run.Transcript();
    for (const std::vector<std::string>& argv : lines) {
      ASSERT_GE(argv.size(), kDefaultSwitches.size());
      EXPECT_EQ(kDefaultSwitches,
                std::vector<std::string>(argv.end() - kDefaultSwitches.size(),
                                         argv.end()));
      for (const std::string& arg : argv) {
        EXPECT_EQ(std::string::npos, arg.find("remote-debugging")) << arg;
        EXPECT_EQ(std::string::npos, arg.find("ignore-certificate")) << arg;
      }
    }
  };

  // 1. The environment names a folder of the caller's own.
  {
    SCOPED_TRACE("QOR_INSTALL_PATH");
    const std::string own = install_.root() + "/own";
    std::filesystem::create_directories(own);
    std::ofstream(own + "/QORInstallation.json") << weakening;
    setenv("QOR_INSTALL_PATH", own.c_str(), 1);
    const qor_test::PeerRun run = RunInstalledPeer();
    unsetenv("QOR_INSTALL_PATH");
    expect_no_weakening(run);
  }

  // 2. Another local user (nobody) plants the file in an installation folder
  // everyone can write.
  {
    SCOPED_TRACE("planted by another user");
    ASSERT_EQ(0, chmod(install_.root().c_str(), 0755));
    ASSERT_EQ(0, chmod(install_.install().c_str(), 0777));
    const std::string file = install_.install() + "/QORInstallation.json";
    const std::string command =
        std::string("printf '%s' '") + weakening + "' > '" + file + "'";
    const qor_test::PeerRun planted = qor_test::RunProgram(
        "/usr/bin/setpriv", {"--reuid=nobody", "--regid=nogroup",
                             "--clear-groups", "/bin/sh", "-c", command});
    ASSERT_EQ(0, planted.exit_status) << planted.Transcript();
    struct stat info;
    ASSERT_EQ(0, stat(file.c_str(), &info));
    ASSERT_NE(0u, info.st_uid);
    expect_no_weakening(RunInstalledPeer());
    std::filesystem::remove(file);
  }

  // 3. The file itself can be written by everyone.
  {
    SCOPED_TRACE("settings file writable by all");
    ASSERT_EQ(0, chmod(install_.install().c_str(), 0755));
    install_.WriteInstallationSettings(weakening);
    ASSERT_EQ(
        0, chmod((install_.install() + "/QORInstallation.json").c_str(), 0666));
    expect_no_weakening(RunInstalledPeer());
  }
}

}  // namespace
