// The switch list, its rows, and how it lands on a command line.
#include "config/qor_command_line.h"

#include "common/qor_helpers.h"
#include "tests/unit/config/config_test_support.h"

namespace {

using CommandLineTest = ConfigTest;
using SwitchList = QORCommandLine::SwitchList;

// Comparisons with this list depend on order, so a switch that moves breaks the tests just as a
// missing one does. The tests below also rely on positions in it: the first three rows are the
// fixed start, and the fourth gives way once a usable proxy is configured.
const SwitchList kDefaultSwitches = {{"enable-media-stream", ""},
                                     {"enable-speech-input", ""},
                                     {"no-sandbox", ""},
                                     {"no-proxy-server", ""}};

TEST_F(CommandLineTest, DefaultStoreGivesTheFourSwitches) {
  EXPECT_EQ(kDefaultSwitches, QORCommandLine::GetArguments());
  QORConfiguration::ResetForTesting();  // Reading creates the store.
  EXPECT_EQ(kDefaultSwitches, QORCommandLine::GetArguments());
}

TEST_F(CommandLineTest, ProxyAndGpuRows) {
  struct Case {
    const char* config;
    SwitchList expected_tail;  // after "no-sandbox"
  };
  const Case cases[] = {
      {R"({"httpsProxy": "http://proxy.example:3128",)"
       R"( "lcsUrl": "https://lcs.example/path"})",
       {{"proxy-server", "http://proxy.example:3128"},
        {"proxy-bypass-list", "lcs.example"}}},
      {R"({"httpsProxy": "http://proxy.example:3128"})",
       {{"proxy-server", "http://proxy.example:3128"}}},
      {R"({"httpsProxy": "http://proxy.example:3128", "lcsUrl": "::bad::"})",
       {{"proxy-server", "http://proxy.example:3128"}}},
      {R"({"httpsProxy": "::not a url::", "lcsUrl": "https://lcs.example"})",
       {{"no-proxy-server", ""}}},
      {R"({"DisableGPU": "TRUE"})",
       {{"disable-gpu", ""}, {"no-proxy-server", ""}}},
      {R"({"disablegpu": "false"})", {{"no-proxy-server", ""}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    // Applied values stay in the store, so without a reset the httpsProxy of one row would still
    // be set in the next.
    QORConfiguration::ResetForTesting();
    QORConfiguration::get()->parseJSONConfiguration(c.config, false);
    // The fourth default, no-proxy-server, is not copied, because each tail states for itself
    // whether it is expected.
    SwitchList expected(kDefaultSwitches.begin(), kDefaultSwitches.begin() + 3);
    expected.insert(expected.end(), c.expected_tail.begin(),
                    c.expected_tail.end());
    EXPECT_EQ(expected, QORCommandLine::GetArguments());
  }
}

TEST_F(CommandLineTest, InstallationSettingsAddSwitches) {
  struct Case {
    const char* settings;  // nullptr: no file
    bool ignore_certificates;
    const char* port;  // nullptr: no remote debugging
  };
  // Only a JSON true turns remote debugging on; the string "yes" leaves it off. Once it is on, the
  // port is 8088 unless the file names another, as 9222 does here.
  const Case cases[] = {
      {nullptr, false, nullptr},
      {"{}", false, nullptr},
      {"not json", false, nullptr},
      {R"({"remoteDebugging": true})", false, "8088"},
      {R"({"remoteDebugging": true, "remoteDebuggingPort": 9222})", false,
       "9222"},
      {R"({"remoteDebugging": "yes"})", false, nullptr},
      {R"({"remoteDebugging": false, "ignoreCertificateErrors": true})", true,
       nullptr},
      {R"({"remoteDebugging": true, "ignoreCertificateErrors": true})", true,
       "8088"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings ? c.settings : "no file");
    // The rows share one path, so a row without a file must not find the file of the row before
    // it. Removing a path that does not exist is no error.
    std::filesystem::remove(install_dir_ + "/QORInstallation.json");
    if (c.settings)
      WriteInstallationSettings(c.settings);

    SwitchList expected = kDefaultSwitches;
    // Inserting at index 2 puts the switch after enable-speech-input and before no-sandbox.
    if (c.ignore_certificates)
      expected.insert(expected.begin() + 2, {"ignore-certificate-errors", ""});
    EXPECT_EQ(expected, QORCommandLine::GetArguments());

    CefRefPtr<CefCommandLine> command_line =
        CefCommandLine::CreateCommandLine();
    // The command line starts with a program and a switch of its own, to show that
    // AppendSwitches() adds after them and replaces neither.
    command_line->InitFromString("qor-helper --type=renderer");
    QORCommandLine::AppendSwitches(command_line);
    std::vector<CefString> argv;
    command_line->GetArgv(argv);
    std::vector<std::string> args;
    for (const CefString& arg : argv)
      args.push_back(arg.ToString());
    std::vector<std::string> expected_args = {"qor-helper", "--type=renderer"};
    for (const auto& pair : expected) {
      expected_args.push_back("--" + pair.first +
                              (pair.second.empty() ? "" : "=" + pair.second));
    }
    // The debugging port is expected only here, after the GetArguments() comparison: that list
    // does not report it, and AppendSwitches() adds it last.
    if (c.port)
      expected_args.push_back(std::string("--remote-debugging-port=") + c.port);
    EXPECT_EQ(expected_args, args);
  }
}

TEST_F(CommandLineTest, PairsBecomeBareSwitchesOrSwitchesWithValues) {
  QORConfiguration::get()->parseJSONConfiguration(
      R"({"httpsProxy": "http://p.example:1"})", false);
  CefRefPtr<CefCommandLine> command_line = CefCommandLine::CreateCommandLine();
  QORCommandLine::AppendSwitches(command_line);
  EXPECT_TRUE(command_line->HasSwitch("no-sandbox"));
  EXPECT_EQ("", command_line->GetSwitchValue("no-sandbox").ToString());
  EXPECT_EQ("http://p.example:1",
            command_line->GetSwitchValue("proxy-server").ToString());
  EXPECT_FALSE(command_line->HasSwitch("no-proxy-server"));
  QORCommandLine::AppendSwitches(nullptr);  // No command line: nothing.
}

TEST(QORHelpersTest, UriIsValid) {
  struct Case {
    const char* uri;
    bool valid;
  };
  const Case cases[] = {{"", true},
                        {"http://proxy.example:3128", true},
                        {"https://a.example/path?q=1", true},
                        {"::not a url::", false},
                        {"no scheme", false}};
  for (const Case& c : cases)
    EXPECT_EQ(c.valid, QORHelpers::UriIsValid(c.uri)) << c.uri;
}

TEST(QORHelpersTest, ProcessAndThreadIds) {
  EXPECT_EQ(static_cast<int>(getpid()), QORHelpers::getPid());
  // The cast keeps the low 32 bits of the pthread handle: 0x7f0012345678 becomes 0x12345678. Two
  // threads whose handles differ only in the upper bits would therefore show the same id.
  EXPECT_EQ(static_cast<uint32_t>(pthread_self()), QORHelpers::getThreadId());
}

}  // namespace
