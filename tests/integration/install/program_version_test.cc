// Every program of an installation says which build it is (--version: the
// version installations and update archives are compared by, and the
// commit) and what it is for (the first line of --help).
#include <gtest/gtest.h>

#include <string>

#include "qor_build_info.h"
#include "tests/support/peer_runner.h"

namespace {

const char* const kPrograms[] = {"qor-helper", "qor-peer", "qor-update",
                                 "qor-perf", "qor-perf-floor"};

std::string Program(const std::string& name) {
  return std::string(QOR_BIN_DIR) + "/" + name;
}

TEST(ProgramVersionTest, EveryProgramPrintsTheBuildsVersionAndCommit) {
  const std::string commit = QOR_BUILD_COMMIT_TEXT;
  EXPECT_TRUE(
      commit == "unknown" ||
      (commit.size() == 40 &&
       commit.find_first_not_of("0123456789abcdef") == std::string::npos))
      << commit;
  for (const char* name : kPrograms) {
    SCOPED_TRACE(name);
    const qor_test::PeerRun run =
        qor_test::RunProgram(Program(name), {"--version"}, 60);
    EXPECT_EQ(0, run.exit_status) << run.Transcript();
    ASSERT_EQ(1u, run.lines.size()) << run.Transcript();
    EXPECT_EQ(std::string(name) + " " + QOR_BUILD_VERSION + " (commit " +
                  commit + ")",
              run.lines[0]);
    EXPECT_EQ("", run.stderr_text);
  }
}

TEST(ProgramVersionTest, HelpSaysFirstWhatTheProgramIsFor) {
  for (const char* name : kPrograms) {
    SCOPED_TRACE(name);
    const qor_test::PeerRun run =
        qor_test::RunProgram(Program(name), {"--help"}, 60);
    EXPECT_EQ(0, run.exit_status) << run.Transcript();
    ASSERT_FALSE(run.lines.empty()) << run.Transcript();
    // "NAME: what it is ...", a sentence, not a usage line.
    const std::string& first = run.lines[0];
    EXPECT_EQ(0u, first.rfind(std::string(name) + ": ", 0)) << first;
    EXPECT_GT(first.size(), 60u) << first;
    EXPECT_NE(std::string::npos, run.Transcript().find("--version"))
        << run.Transcript();
  }
}

// The framework starts the helper with --type; a --version among its
// switches there is the framework's business, not a request to print.
TEST(ProgramVersionTest, HelperSubProcessStartIsNotAVersionRequest) {
  const qor_test::PeerRun run = qor_test::RunProgram(
      Program("qor-helper"), {"--type=utility", "--version"}, 60);
  EXPECT_NE(0, run.exit_status) << run.Transcript();
  for (const std::string& line : run.lines)
    EXPECT_EQ(std::string::npos, line.find(QOR_BUILD_VERSION)) << line;
}

// The floor is started by qor-perf without arguments; anything else but
// the two requests is refused rather than ignored.
TEST(ProgramVersionTest, FloorRefusesOtherArguments) {
  const qor_test::PeerRun run = qor_test::RunProgram(Program("qor-perf-floor"),
                                                     {"--iterations", "5"}, 60);
  EXPECT_EQ(2, run.exit_status) << run.Transcript();
  EXPECT_NE(std::string::npos, run.stderr_text.find("--version"));
}

}  // namespace
