// Command lines: Chromium's switch syntax, ordering, the global command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/global_command_line.h"
#include "include/cef_command_line.h"

namespace {

// Turns a CefString list into plain strings, so that a whole list, order included, can be compared
// in one expectation.
std::vector<std::string> ToStrings(const std::vector<CefString>& in) {
  std::vector<std::string> out;
  for (const auto& s : in)
    out.push_back(s.ToString());
  return out;
}

// The first element is taken as the program name and not parsed as a switch or argument, so every
// caller must put one there.
CefRefPtr<CefCommandLine> FromArgv(const std::vector<const char*>& argv) {
  CefRefPtr<CefCommandLine> cl = CefCommandLine::CreateCommandLine();
  cl->InitFromArgv(static_cast<int>(argv.size()), argv.data());
  return cl;
}

TEST(CommandLineTest, SwitchSyntax) {
  struct Case {
    const char* arg;
    bool is_switch;
    const char* name;
    const char* value;
  };
  // The name ends at the first "=", so "--eq=a=b" gives "eq" with the value "a=b". Each case is a
  // single argv element, which is why spaces and dashes stay inside the value of "--list". When no
  // name is left after the dashes, as in "-" and "--=value", the element is kept whole as an
  // argument.
  const Case cases[] = {
      {"--type=renderer", true, "type", "renderer"},
      {"--flag", true, "flag", ""},
      {"-single", true, "single", ""},
      {"--empty=", true, "empty", ""},
      {"--eq=a=b", true, "eq", "a=b"},
      {"--Case", true, "Case", ""},
      {"--list=--dog=canine --cat", true, "list", "--dog=canine --cat"},
      {"plain", false, "", ""},
      {"-", false, "", ""},
      {"--=value", false, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arg);
    auto cl = FromArgv({"prog", c.arg});
    EXPECT_EQ(c.is_switch, cl->HasSwitches());
    // Only one element follows the program, so it must be counted as a switch or as an argument,
    // never as both.
    EXPECT_EQ(!c.is_switch, cl->HasArguments());
    if (c.is_switch) {
      EXPECT_TRUE(cl->HasSwitch(c.name));
      EXPECT_EQ(c.value, cl->GetSwitchValue(c.name).ToString());
    } else {
      CefCommandLine::ArgumentList args;
      cl->GetArguments(args);
      EXPECT_EQ(std::vector<std::string>{c.arg}, ToStrings(args));
    }
  }
}

TEST(CommandLineTest, TerminatorEndsSwitches) {
  // Only the first "--" is the terminator. The second one comes after it and is therefore an
  // ordinary argument.
  auto cl = FromArgv({"prog", "--a", "x", "--", "--not-a-switch", "--", "y"});
  EXPECT_TRUE(cl->HasSwitch("a"));
  EXPECT_FALSE(cl->HasSwitch("not-a-switch"));
  CefCommandLine::ArgumentList args;
  cl->GetArguments(args);
  EXPECT_EQ((std::vector<std::string>{"x", "--not-a-switch", "--", "y"}),
            ToStrings(args));

  // The terminator comes back in argv so the result parses the same again.
  std::vector<CefString> argv;
  cl->GetArgv(argv);
  EXPECT_EQ((std::vector<std::string>{"prog", "--a", "--", "x",
                                      "--not-a-switch", "--", "y"}),
            ToStrings(argv));
  std::vector<std::string> strings = ToStrings(argv);
  // These pointers refer to the buffers in strings, which must stay alive and unchanged until the
  // parse below is done.
  std::vector<const char*> again;
  for (const auto& s : strings)
    again.push_back(s.c_str());
  auto reparsed = FromArgv(again);
  CefCommandLine::ArgumentList args2;
  reparsed->GetArguments(args2);
  // Without the terminator in argv, "--not-a-switch" would come back as a switch and drop out of
  // this list.
  EXPECT_EQ(ToStrings(args), ToStrings(args2));
  EXPECT_FALSE(reparsed->HasSwitch("not-a-switch"));
}

TEST(CommandLineTest, RepeatedSwitchLastWinsArgvKeepsAll) {
  auto cl = FromArgv({"prog", "--mode=a", "arg"});
  cl->AppendSwitchWithValue("mode", "b");
  cl->AppendSwitch("flag");
  cl->AppendArgument("arg2");
  EXPECT_EQ("b", cl->GetSwitchValue("mode").ToString());

  CefCommandLine::SwitchMap switches;
  cl->GetSwitches(switches);
  // Two names, "mode" and "flag": the map holds one value per name. The size is checked before the
  // lookup below, because operator[] would add a missing key.
  EXPECT_EQ(2u, switches.size());
  EXPECT_EQ("b", switches[CefString("mode")].ToString());

  std::vector<CefString> argv;
  cl->GetArgv(argv);
  // Switches go ahead of arguments whatever the order of the calls: "--flag" was appended after
  // "arg" but comes before it.
  EXPECT_EQ((std::vector<std::string>{"prog", "--mode=a", "--mode=b", "--flag",
                                      "arg", "arg2"}),
            ToStrings(argv));
  EXPECT_EQ("prog --mode=a --mode=b --flag arg arg2",
            cl->GetCommandLineString().ToString());
  EXPECT_EQ("prog", cl->GetProgram().ToString());
}

TEST(CommandLineTest, MissingSwitchAndEmptyName) {
  auto cl = CefCommandLine::CreateCommandLine();
  EXPECT_FALSE(cl->HasSwitch("x"));
  // A missing switch and one without a value both read as empty; only HasSwitch tells them apart.
  EXPECT_EQ("", cl->GetSwitchValue("x").ToString());
  cl->AppendSwitch("");
  EXPECT_FALSE(cl->HasSwitches());
}

// As the framework's command line test states: an appended switch is stored
// without its "--" or "-" prefix.
TEST(CommandLineTest, AppendedSwitchPrefixIsIgnored) {
  struct Case {
    const char* appended;
    const char* stored;
  };
  const Case cases[] = {
      {"switch1", "switch1"},
      {"-switch2", "switch2"},
      {"--switch3", "switch3"},
  };
  auto cl = CefCommandLine::CreateCommandLine();
  cl->SetProgram("prog");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appended);
    cl->AppendSwitch(c.appended);
    // The prefix is dropped for switches with a value too: "--switch3v" is stored as "switch3v".
    cl->AppendSwitchWithValue(std::string(c.appended) + "v", "val");
    EXPECT_TRUE(cl->HasSwitch(c.stored));
    EXPECT_EQ("val",
              cl->GetSwitchValue(std::string(c.stored) + "v").ToString());
  }
  CefCommandLine::SwitchMap switches;
  cl->GetSwitches(switches);
  // Three names in two forms, plain and with the "v" suffix, make six entries.
  EXPECT_EQ(6u, switches.size());
  EXPECT_EQ(0u, switches.count("-switch2"));
  EXPECT_EQ(0u, switches.count("--switch3"));
  EXPECT_EQ(
      "prog --switch1 --switch1v=val --switch2 --switch2v=val --switch3 "
      "--switch3v=val",
      cl->GetCommandLineString().ToString());
  // Nothing is left once the prefix is taken off, so these are ignored like the empty name and the
  // count stays at six.
  cl->AppendSwitch("--");
  cl->AppendSwitch("-");
  // The comma operator runs GetSwitches first, so size() is read from the refilled map.
  EXPECT_EQ(6u, (cl->GetSwitches(switches), switches.size()));
}

TEST(CommandLineTest, InitFromStringSplitsAndQuotes) {
  auto cl = CefCommandLine::CreateCommandLine();
  // After C++ unescaping, the double quotes sit inside the switch and the backslash keeps "plain
  // space" together. The two blanks after the program make no empty argument, and "--b" is still a
  // switch although arguments come before it.
  cl->InitFromString(
      "/bin/prog  --a=\"two words\" 'single quoted' plain\\ space --b");
  EXPECT_EQ("/bin/prog", cl->GetProgram().ToString());
  EXPECT_EQ("two words", cl->GetSwitchValue("a").ToString());
  EXPECT_TRUE(cl->HasSwitch("b"));
  CefCommandLine::ArgumentList args;
  cl->GetArguments(args);
  EXPECT_EQ((std::vector<std::string>{"single quoted", "plain space"}),
            ToStrings(args));
}

TEST(CommandLineTest, ResetCopyAndWrapper) {
  auto cl = FromArgv({"prog", "--a", "x"});
  auto copy = cl->Copy();
  // Reset drops switches and arguments but keeps the program, and the copy made before it is not
  // affected.
  cl->Reset();
  EXPECT_FALSE(cl->HasSwitches());
  EXPECT_FALSE(cl->HasArguments());
  EXPECT_EQ("prog", cl->GetProgram().ToString());
  EXPECT_TRUE(copy->HasSwitch("a"));
  EXPECT_TRUE(copy->HasArguments());

  // The wrapper is split at the blank: "gdb" becomes the program, and "--args" goes in front of
  // the old program name.
  copy->PrependWrapper("gdb --args");
  EXPECT_EQ("gdb", copy->GetProgram().ToString());
  EXPECT_EQ("gdb --args prog --a x", copy->GetCommandLineString().ToString());
  EXPECT_TRUE(copy->HasSwitch("a"));
}

TEST(CommandLineTest, GlobalIsReadOnlyAndSharesRuntimeChanges) {
  const char* argv[] = {"/opt/qor/bin/qor-helper", "--type=renderer",
                        "--lang=en"};
  cef_runtime::InitGlobalCommandLine(3, argv);
  CefRefPtr<CefCommandLine> global = CefCommandLine::GetGlobalCommandLine();
  EXPECT_TRUE(global->IsReadOnly());
  EXPECT_EQ("renderer", global->GetSwitchValue("type").ToString());

  // A write to the read-only object is ignored without any error, so a caller has to check
  // IsReadOnly to know.
  global->AppendSwitch("ignored");
  EXPECT_FALSE(global->HasSwitch("ignored"));

  CefRefPtr<CefCommandLine> writable =
      cef_runtime::GetWritableGlobalCommandLine();
  EXPECT_FALSE(writable->IsReadOnly());
  writable->AppendSwitchWithValue("added", "1");
  // The global line is fetched again, and the value added through the writable object must be
  // visible there.
  EXPECT_EQ("1", CefCommandLine::GetGlobalCommandLine()
                     ->GetSwitchValue("added")
                     .ToString());
  // Read-only belongs to the object and not to its contents, so a copy can be changed.
  EXPECT_FALSE(global->Copy()->IsReadOnly());
}

}  // namespace
