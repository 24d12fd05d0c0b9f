// The system's switches on the command line of every sub-process that
// qor-peer starts with qor-helper, with and without remote debugging enabled
// by the installation.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/integration/support/peer_runner.h"
#include "tests/support/scratch_install.h"

namespace {

const std::vector<std::string> kDefaultSwitches = {
    "--enable-media-stream", "--enable-speech-input", "--no-sandbox",
    "--no-proxy-server"};

class SwitchesPeerTest : public ::testing::Test {
 protected:
  qor_test::ScratchInstall scratch_{"qor-switches-test"};
  const std::string install_dir_ = scratch_.install();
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
      std::ofstream(install_dir_ + "/QORInstallation.json") << c.installation;
    const qor_test::PeerRun run = qor_test::RunPeer(
        {"--jsonl", "--exit-after-load", "100", "--url",
         qor_test::SourcePath("tests/integration/logging/pages/logs.html")});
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

}  // namespace
