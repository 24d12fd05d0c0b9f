// Runs every program command the README and the docs pages it links show
// (the lines of their shell blocks that start with "build/bin/"), from the
// source tree, so that what a new user copies from them works.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/peer_runner.h"
#include "tests/support/scratch_install.h"

namespace {

struct Command {
  std::string page;
  std::string line;
  std::string program;
  std::vector<std::string> args;
};

// README.md, then the docs pages in name order.
std::vector<std::string> Pages() {
  std::vector<std::string> pages;
  for (const auto& entry : std::filesystem::directory_iterator(
           std::string(QOR_SOURCE_DIR) + "/docs")) {
    if (entry.path().extension() == ".md")
      pages.push_back("docs/" + entry.path().filename().string());
  }
  std::sort(pages.begin(), pages.end());
  pages.insert(pages.begin(), "README.md");
  return pages;
}

void ReadCommands(const std::string& page, std::vector<Command>* commands) {
  std::ifstream readme(std::string(QOR_SOURCE_DIR) + "/" + page);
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
    command.page = page;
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
    commands->push_back(command);
  }
}

std::vector<Command> DocumentedCommands() {
  std::vector<Command> commands;
  for (const std::string& page : Pages())
    ReadCommands(page, &commands);
  return commands;
}

TEST(ReadmeTest, EveryProgramCommandRuns) {
  // A scratch installation of the programs: the sample page's readiness
  // check writes "auditsummary" beside it, which must not land in the build
  // tree.
  qor_test::ScratchInstall install;
  ASSERT_TRUE(install.AddPrograms());

  const std::vector<Command> commands = DocumentedCommands();
  ASSERT_GE(commands.size(), 3u) << "README lost its program examples";
  for (const Command& command : commands) {
    SCOPED_TRACE(command.page + ": " + command.line);
    const std::string program =
        install.Bin(command.program.substr(command.program.rfind('/') + 1));
    const qor_test::PeerRun run =
        qor_test::RunProgram(program, command.args, 120);
    EXPECT_EQ(0, run.exit_status) << run.Transcript();
  }
}

}  // namespace
