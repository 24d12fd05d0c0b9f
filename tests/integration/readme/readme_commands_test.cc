// Runs every program command the README shows (the lines of its shell blocks
// that start with "build/bin/"), from the source tree, so that what a new
// user copies from it works.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/peer_runner.h"
#include "tests/support/scratch_install.h"

namespace {

struct Command {
  std::string line;
  std::string program;
  std::vector<std::string> args;
};

std::vector<Command> ReadmeCommands() {
  std::ifstream readme(std::string(QOR_SOURCE_DIR) + "/README.md");
  std::vector<Command> commands;
  bool in_shell_block = false;
  std::string line;
  while (std::getline(readme, line)) {
    if (line.rfind("```", 0) == 0) {
      in_shell_block = !in_shell_block && line == "```sh";
      continue;
    }
    if (!in_shell_block || line.rfind("build/bin/", 0) != 0)
      continue;
    Command command;
    command.line = line;
    std::istringstream words(line.substr(0, line.find('#')));
    std::string word;
    words >> word;
    command.program = std::string(QOR_BIN_DIR) + "/" +
                      word.substr(std::string("build/bin/").size());
    while (words >> word) {
      // Paths in the README are relative to the source tree.
      if (word.rfind("examples/", 0) == 0)
        word = std::string(QOR_SOURCE_DIR) + "/" + word;
      command.args.push_back(word);
    }
    commands.push_back(command);
  }
  return commands;
}

TEST(ReadmeTest, EveryProgramCommandRuns) {
  // A scratch installation of the programs: the sample page's readiness
  // check writes "auditsummary" beside it, which must not land in the build
  // tree.
  qor_test::ScratchInstall install;
  ASSERT_TRUE(install.AddPrograms());

  const std::vector<Command> commands = ReadmeCommands();
  ASSERT_GE(commands.size(), 3u) << "README lost its program examples";
  for (const Command& command : commands) {
    SCOPED_TRACE(command.line);
    const std::string program =
        install.Bin(command.program.substr(command.program.rfind('/') + 1));
    const qor_test::PeerRun run =
        qor_test::RunProgram(program, command.args, 120);
    EXPECT_EQ(0, run.exit_status) << run.Transcript();
  }
}

}  // namespace
