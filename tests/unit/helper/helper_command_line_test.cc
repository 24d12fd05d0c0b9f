// qor-helper answers --version and --help only where the command line
// cannot be a sub-process start from the browser process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "helper/helper_command_line.h"
#include "qor_build_info.h"

namespace {

using helper::HelperRequest;

// Puts a program name in front, as in argv[0], so the table rows list only real arguments. The
// vector is taken by value, which keeps the insertion out of the caller's row.
HelperRequest Read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "qor-helper");
  return helper::ReadHelperRequest(static_cast<int>(arguments.size()),
                                   arguments.data());
}

struct Case {
  const char* what;
  std::vector<const char*> arguments;
  HelperRequest expected;
};

// A --type switch decides first, wherever it stands: such a command line always runs the process,
// even with --version or --help beside it. Without one, either switch is answered at any position,
// and --help wins in the row that has both.
TEST(HelperCommandLineTest, AnswersOnlyWhereNoSubProcessStarts) {
  // Switches match as whole words: "--type" counts alone or with "=value", but "--typeface" does
  // not, and "--versions" is not "--version".
  const Case cases[] = {
      {"no arguments", {}, HelperRequest::kRunProcess},
      {"sole --version", {"--version"}, HelperRequest::kVersion},
      {"sole --help", {"--help"}, HelperRequest::kHelp},
      {"sole -h", {"-h"}, HelperRequest::kHelp},
      {"sole --type", {"--type=renderer"}, HelperRequest::kRunProcess},
      {"sole unknown switch", {"--verbose"}, HelperRequest::kRunProcess},
      {"version without --type",
       {"--lang=en", "--version"},
       HelperRequest::kVersion},
      {"help without --type", {"--help", "--version"}, HelperRequest::kHelp},
      {"sub-process with --version",
       {"--type=renderer", "--version", "--channel-fd=3"},
       HelperRequest::kRunProcess},
      {"--version before --type",
       {"--version", "--type=gpu-process"},
       HelperRequest::kRunProcess},
      {"--type as its own word",
       {"--type", "utility", "--help"},
       HelperRequest::kRunProcess},
      {"a value that only looks like it",
       {"--typeface", "--version"},
       HelperRequest::kVersion},
      {"--version as a value",
       {"--lang", "--versions"},
       HelperRequest::kRunProcess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expected, Read(c.arguments));
  }
}

TEST(HelperCommandLineTest, TextsSayWhatTheHelperIs) {
  // The pieces are joined as adjacent string literals, so both macros must expand to quoted text.
  EXPECT_EQ(std::string("qor-helper " QOR_BUILD_VERSION
                        " (commit " QOR_BUILD_COMMIT_TEXT ")\n"),
            helper::VersionText());
  const std::string help = helper::HelpText();
  const std::string first_line = help.substr(0, help.find('\n'));
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(0u, first_line.rfind("qor-helper: ", 0)) << first_line;
  EXPECT_NE(std::string::npos, first_line.find("sub-process")) << first_line;
  EXPECT_NE(std::string::npos, help.find("--version"));
}

}  // namespace
