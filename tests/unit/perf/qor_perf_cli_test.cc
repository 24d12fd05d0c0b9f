// The qor-perf program: JSON output of all tests in order, the comparison
// with its ratios and median, and errors for bad arguments.
#include <gtest/gtest.h>
#include <json/reader.h>
#include <sys/wait.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "perf/performance_test_tests.h"

namespace client {
namespace performance_test {
namespace {

// The status stays -1 when the program could not be started or did not exit normally, a value that
// no test here expects.
struct ProgramRun {
  int status = -1;
  std::string out;
};

// Runs qor-perf with `arguments` (trusted text from this file) and captures
// its standard output.
ProgramRun RunPerf(const std::string& arguments) {
  // popen hands this line to the shell, which splits the arguments at spaces. Standard error is
  // dropped so that messages cannot mix with the JSON that gets parsed.
  const std::string command =
      std::string(QOR_BIN_DIR) + "/qor-perf " + arguments + " 2>/dev/null";
  ProgramRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe)
    return run;
  char buffer[4096];
  size_t read;
  // Reads until fread returns 0, before pclose waits for the program; a program with much output
  // could otherwise block on a full pipe. Appending by length keeps short reads exact.
  while ((read = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
    run.out.append(buffer, read);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Uses EXPECT because gtest's ASSERT macros can only return from void functions. After a parse
// error the caller goes on with whatever `value` holds.
Json::Value Parse(const std::string& text) {
  Json::Value value;
  Json::CharReaderBuilder builder;
  std::string errors;
  std::istringstream in(text);
  EXPECT_TRUE(Json::parseFromStream(builder, in, &value, &errors)) << errors;
  return value;
}

TEST(QorPerfCliTest, JsonListsEveryTestInOrder) {
  const ProgramRun run = RunPerf("--iterations 3 --repeat 1 --json");
  ASSERT_EQ(0, run.status);
  const Json::Value json = Parse(run.out);
  // The size must be asserted first, since the loop uses the same index in kPerfTests.
  ASSERT_EQ(kPerfTestsCount, json["tests"].size());
  for (Json::ArrayIndex i = 0; i < json["tests"].size(); ++i) {
    EXPECT_EQ(kPerfTests[i].name, json["tests"][i]["name"].asString());
    EXPECT_EQ(3, json["tests"][i]["iterations"].asInt());
    EXPECT_TRUE(json["tests"][i]["ok"].asBool());
  }
}

TEST(QorPerfCliTest, CompareGivesRatiosAndMedian) {
  const ProgramRun run =
      RunPerf("--compare --iterations 5 --repeat 1 --json --filter Object");
  ASSERT_EQ(0, run.status);
  const Json::Value json = Parse(run.out);
  // Six registered names contain "Object": create, set and get, each with and without an accessor.
  // A new benchmark with that word in its name changes this number.
  ASSERT_EQ(6u, json["tests"].size());
  for (const Json::Value& test : json["tests"]) {
    EXPECT_TRUE(test["ratio"].isDouble()) << test["name"].asString();
    EXPECT_TRUE(test["raw_v8"]["ok"].asBool());
  }
  EXPECT_TRUE(json["median_ratio"].isDouble());

  // Runs without the filter, so the table must also list V8ContextEval, which "Object" leaves out.
  const ProgramRun table = RunPerf("--compare --iterations 5 --repeat 1");
  ASSERT_EQ(0, table.status);
  EXPECT_NE(std::string::npos, table.out.find("Median ratio: "));
  EXPECT_NE(std::string::npos, table.out.find("V8ContextEval"));
}

TEST(QorPerfCliTest, CompareStatesItsFloorAndForcesLazyRows) {
  const ProgramRun run = RunPerf(
      "--compare --iterations 5 --repeat 1 --json V8IntCreate V8DateCreate");
  ASSERT_EQ(0, run.status);
  const Json::Value json = Parse(run.out);
  EXPECT_NE(std::string::npos, json["floor"].asString().find("clean process"));
  EXPECT_NE(std::string::npos, json["floor"].asString().find("qor-perf-floor"));
  ASSERT_EQ(2u, json["tests"].size());
  // Rows keep the order of the table. V8IntCreate is not forced, while V8DateCreate is, and the
  // text table marks the latter with an asterisk and a footnote.
  EXPECT_FALSE(json["tests"][0]["forced"].asBool());
  EXPECT_TRUE(json["tests"][1]["forced"].asBool());
  EXPECT_TRUE(json["tests"][1]["ratio"].isDouble());

  const ProgramRun table =
      RunPerf("--compare --iterations 5 --repeat 1 V8DateCreate");
  ASSERT_EQ(0, table.status);
  EXPECT_NE(std::string::npos, table.out.find("Floor: raw V8 in a clean"));
  EXPECT_NE(std::string::npos, table.out.find("V8DateCreate*"));
  EXPECT_NE(std::string::npos, table.out.find("* forced"));

  const ProgramRun in_process = RunPerf(
      "--compare --in-process-floor --iterations 5 --repeat 1 --json "
      "V8IntCreate");
  ASSERT_EQ(0, in_process.status);
  EXPECT_NE(std::string::npos,
            Parse(in_process.out)["floor"].asString().find("this process"));
}

// A floor program that cannot be run ends the comparison with status 1 and no median line; there
// is no silent fallback to the in-process floor.
TEST(QorPerfCliTest, MissingFloorProgramFailsTheComparison) {
  const ProgramRun run = RunPerf(
      "--compare --iterations 5 --floor-program /nonexistent/floor "
      "V8IntCreate");
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(std::string::npos, run.out.find("Median ratio"));
}

TEST(QorPerfCliTest, BadArgumentsAreRefused) {
  // Status 2 stands for refused arguments, as opposed to 1 for a comparison that failed. The
  // strings cover an unknown test, a filter without matches, a negative and a non-numeric count,
  // zero repeats and an unknown option.
  for (const char* arguments :
       {"NoSuchTest", "--filter Bogus", "--iterations -1", "--iterations x",
        "--repeat 0", "--unknown"}) {
    SCOPED_TRACE(arguments);
    EXPECT_EQ(2, RunPerf(arguments).status);
  }
  EXPECT_EQ(0, RunPerf("--help").status);
  const ProgramRun list = RunPerf("--list");
  EXPECT_EQ(0, list.status);
  EXPECT_NE(std::string::npos, list.out.find("V8ObjectGetValueWithAccessor"));
}

}  // namespace
}  // namespace performance_test
}  // namespace client
