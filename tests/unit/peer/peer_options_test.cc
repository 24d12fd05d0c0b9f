// Option parsing and the checks qor-peer makes before any process starts.
#include "peer/peer_options.h"

#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <boost/filesystem.hpp>

#include "include/internal/cef_types.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = boost::filesystem;

// Puts the program name in front, as in a real argv, so tests list only the options.
peer::ParsedCommandLine Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "qor-peer");
  // These pointers refer to strings owned by args, so args must not change from here until the
  // parser returns. No null pointer ends the array; the count passed along is what marks its end.
  std::vector<const char*> argv;
  for (const std::string& arg : args)
    argv.push_back(arg.c_str());
  return peer::ParsePeerCommandLine(static_cast<int>(argv.size()), argv.data());
}

using qor_test::TempDir;

// First gives only the required --url to read the defaults, then sets the options together and
// checks the field each one fills.
TEST(PeerOptionsTest, DefaultsAndEveryOption) {
  const auto defaults = Parse({"--url", "page.html"});
  ASSERT_TRUE(defaults.run) << defaults.message;
  EXPECT_EQ(defaults.options.url, "page.html");
  EXPECT_EQ(defaults.options.timeout_seconds, 30);
  // -1 means the option was not given. It cannot be mistaken for a user's value, because a
  // negative --exit-after-load is refused in HelpAndBadOptions.
  EXPECT_EQ(defaults.options.exit_after_load_ms, -1);
  EXPECT_FALSE(defaults.options.jsonl);
  EXPECT_FALSE(defaults.options.query_echo);
  EXPECT_TRUE(defaults.options.config_file.empty());
  EXPECT_TRUE(defaults.options.helper_path.empty());
  EXPECT_TRUE(defaults.options.wait_for.empty());

  // --relay-log, --click and --send may be repeated and add entries in the order given.
  const auto all = Parse({"--url",
                          "http://localhost/x",
                          "--config",
                          "c.json",
                          "--helper",
                          "/bin/h",
                          "--timeout",
                          "1.5",
                          "--relay-log",
                          "INFO:hello: world",
                          "--relay-log",
                          "Warn:second",
                          "--exit-after-load",
                          "200",
                          "--wait-for",
                          "page: ready (all 3)",
                          "--log-file",
                          "peer.log",
                          "--jsonl",
                          "--query-echo",
                          "--click",
                          "5,25",
                          "--click",
                          "0, 500",
                          "--send",
                          "quit",
                          "--send",
                          "setqorconfiguration:{\"a\":1}"});
  ASSERT_TRUE(all.run) << all.message;
  const peer::PeerOptions& o = all.options;
  EXPECT_EQ(o.config_file, "c.json");
  EXPECT_EQ(o.helper_path, "/bin/h");
  // Fractions of a second are kept, so the field cannot be an integer.
  EXPECT_EQ(o.timeout_seconds, 1.5);
  ASSERT_EQ(o.relay_logs.size(), 2u);
  // The level is turned to lower case, and only the first colon separates it from the text:
  // "INFO:hello: world" gives "info" and "hello: world".
  EXPECT_EQ(o.relay_logs[0].level, "info");
  EXPECT_EQ(o.relay_logs[0].text, "hello: world");
  EXPECT_EQ(o.relay_logs[1].level, "warn");
  EXPECT_EQ(o.relay_logs[1].text, "second");
  EXPECT_EQ(o.exit_after_load_ms, 200);
  EXPECT_EQ(o.wait_for, "page: ready (all 3)");
  EXPECT_EQ(o.log_file, "peer.log");
  EXPECT_TRUE(o.jsonl);
  EXPECT_TRUE(o.query_echo);
  ASSERT_EQ(o.clicks.size(), 2u);
  EXPECT_EQ(o.clicks[0].x, 5);
  EXPECT_EQ(o.clicks[0].y, 25);
  // The value was "0, 500": a space after the comma is accepted.
  EXPECT_EQ(o.clicks[1].y, 500);
  ASSERT_EQ(o.messages.size(), 2u);
  EXPECT_EQ(o.messages[0].name, "quit");
  // Without a colon the whole value is the name, and has_text records that no text was given.
  EXPECT_FALSE(o.messages[0].has_text);
  EXPECT_EQ(o.messages[1].name, "setqorconfiguration");
  EXPECT_TRUE(o.messages[1].has_text);
  // Only the first colon splits name from text, so the colon inside the JSON stays in the text.
  EXPECT_EQ(o.messages[1].text, "{\"a\":1}");
}

// Different input options share one list, so a page can receive them in the order of the command
// line. Separate lists would lose that order.
TEST(PeerOptionsTest, ClicksAndWheelsKeepTheirOrderAndViewSizeParses) {
  const auto parsed = Parse({"--url", "page.html", "--wheel", "1,2,0,-120",
                             "--click", "5,6", "--wheel", "3,4,10,20", "--size",
                             "640x480", "--screenshot", "view.png"});
  ASSERT_TRUE(parsed.run) << parsed.message;
  const peer::PeerOptions& o = parsed.options;
  ASSERT_EQ(o.inputs.size(), 3u);
  using Kind = peer::InputAction::Kind;
  EXPECT_EQ(o.inputs[0].kind, Kind::kWheel);
  // The four numbers are x, y, dx and dy: "1,2,0,-120" puts the pointer at 1,2 and gives dx 0 and
  // dy -120.
  EXPECT_EQ(o.inputs[0].dy, -120);
  EXPECT_EQ(o.inputs[1].kind, Kind::kClick);
  // A --click lands in this list as well as in options.clicks, which the test above reads.
  EXPECT_EQ(o.inputs[1].x, 5);
  EXPECT_EQ(o.inputs[2].kind, Kind::kWheel);
  EXPECT_EQ(o.inputs[2].x, 3);
  EXPECT_EQ(o.inputs[2].dx, 10);
  EXPECT_EQ(o.view_width, 640);
  EXPECT_EQ(o.view_height, 480);
  EXPECT_EQ(o.screenshot_file, "view.png");

  const auto defaults = Parse({"--url", "page.html"});
  EXPECT_EQ(defaults.options.view_width, 1280);
  EXPECT_EQ(defaults.options.view_height, 800);
  // In order: too few numbers, no numbers, too many numbers, and a number with a stray character
  // after it. The last one fails a parser that stops at the first non-digit.
  for (const char* bad : {"1,2,3", "a,b,c,d", "1,2,3,4,5", "1,2,3,4x"}) {
    const auto refused = Parse({"--url", "page.html", "--wheel", bad});
    EXPECT_FALSE(refused.run) << bad;
    EXPECT_EQ(refused.exit_status, peer::kUsageErrorStatus) << bad;
  }
}

TEST(PeerOptionsTest, ClicksTakeACountAndModifiers) {
  // Each row pairs a --click value with the fields it must produce. A missing count means 1 and
  // missing modifiers mean 0; spaces before the numbers are skipped.
  const struct {
    const char* spec;
    int x, y, count;
    // Modifier names come before X, each followed by a plus sign, in upper or lower case. Their
    // flags are combined, so "Ctrl+shift+7,8,2" sets both bits on a double click at 7,8.
    uint32_t modifiers;
  } kCases[] = {
      {"5,6", 5, 6, 1, 0},
      {"5,6,2", 5, 6, 2, 0},
      {" 5, 6, 3", 5, 6, 3, 0},
      {"shift+5,6", 5, 6, 1, EVENTFLAG_SHIFT_DOWN},
      {"Ctrl+shift+7,8,2", 7, 8, 2,
       EVENTFLAG_CONTROL_DOWN | EVENTFLAG_SHIFT_DOWN},
  };
  for (const auto& c : kCases) {
    const auto parsed = Parse({"--url", "page.html", "--click", c.spec});
    ASSERT_TRUE(parsed.run) << c.spec << ": " << parsed.message;
    // A double or triple click stays one input with a click_count, not several inputs.
    ASSERT_EQ(parsed.options.inputs.size(), 1u) << c.spec;
    const peer::InputAction& click = parsed.options.inputs[0];
    EXPECT_EQ(click.kind, peer::InputAction::Kind::kClick) << c.spec;
    EXPECT_EQ(click.x, c.x) << c.spec;
    EXPECT_EQ(click.y, c.y) << c.spec;
    EXPECT_EQ(click.click_count, c.count) << c.spec;
    EXPECT_EQ(click.modifiers, c.modifiers) << c.spec;
  }
}

// Typed text, single keys and pointer moves go into the same ordered list as clicks; keyboard
// inputs are then taken apart into strokes.
TEST(PeerOptionsTest, KeysAndMovesJoinTheInputOrder) {
  const auto parsed = Parse({"--url", "page.html", "--click", "5,6", "--type",
                             "aB!", "--key", "shift+Tab", "--move", "7,8",
                             "--key", "ctrl+a", "--key", "Enter"});
  ASSERT_TRUE(parsed.run) << parsed.message;
  const std::vector<peer::InputAction>& inputs = parsed.options.inputs;
  using Kind = peer::InputAction::Kind;
  // Six options give six inputs: the three characters of "aB!" are three strokes within one input.
  ASSERT_EQ(inputs.size(), 6u);
  EXPECT_EQ(inputs[0].kind, Kind::kClick);
  EXPECT_EQ(inputs[3].kind, Kind::kMove);
  EXPECT_EQ(inputs[3].x, 7);
  // Each typed character is one stroke with its key code and character;
  // a capital and a shifted symbol hold shift.
  struct Stroke {
    // input selects an entry of inputs and index a stroke within it. Entries 0 and 3 are the click
    // and the move, so they have no rows here.
    size_t input, index;
    int key_code;
    // Letter keys use the code of the capital, so 'a' has key code 'A' but character 'a'. The
    // character '!' sits on key '1' with shift held. Ctrl with a letter gives its control
    // character: 'A' is 0x41, and its low five bits are 1.
    uint32_t character, modifiers;
  } strokes[] = {
      {1, 0, 'A', 'a', 0},
      {1, 1, 'B', 'B', EVENTFLAG_SHIFT_DOWN},
      {1, 2, '1', '!', EVENTFLAG_SHIFT_DOWN},
      {2, 0, 0x09, 0x09, EVENTFLAG_SHIFT_DOWN},
      {4, 0, 'A', 1, EVENTFLAG_CONTROL_DOWN},
      {5, 0, 0x0d, 0x0d, 0},
  };
  for (const Stroke& expected : strokes) {
    ASSERT_EQ(inputs[expected.input].kind, Kind::kKeys);
    // Stops before indexing, since reading past the end of a vector is undefined.
    ASSERT_LT(expected.index, inputs[expected.input].strokes.size());
    const peer::KeyStroke& stroke =
        inputs[expected.input].strokes[expected.index];
    EXPECT_EQ(stroke.windows_key_code, expected.key_code) << expected.input;
    EXPECT_EQ(stroke.character, expected.character) << expected.input;
    EXPECT_EQ(stroke.modifiers, expected.modifiers) << expected.input;
  }
  // The rows above check strokes 0 to 2; this rules out a fourth.
  EXPECT_EQ(inputs[1].strokes.size(), 3u);

  // An unknown modifier, an unknown key name, a modifier with no key after it, and a function key
  // that the parser does not accept.
  for (const char* bad : {"hyper+a", "NoSuchKey", "shift+", "F13"}) {
    const auto refused = Parse({"--url", "page.html", "--key", bad});
    EXPECT_FALSE(refused.run) << bad;
    EXPECT_EQ(refused.exit_status, peer::kUsageErrorStatus) << bad;
  }
  // A move needs both coordinates.
  EXPECT_FALSE(Parse({"--url", "page.html", "--move", "1"}).run);
}

// Help and errors both leave run false and carry a message; the exit status tells them apart, 0
// for help and kUsageErrorStatus for a bad command line.
TEST(PeerOptionsTest, HelpAndBadOptions) {
  const auto help = Parse({"--help"});
  EXPECT_FALSE(help.run);
  EXPECT_EQ(help.exit_status, 0);
  for (const char* option :
       {"--url", "--config", "--helper", "--timeout", "--relay-log",
        "--exit-after-load", "--wait-for", "--log-file", "--jsonl",
        "--query-echo", "--click", "--send", "--type", "--key", "--move"}) {
    EXPECT_NE(help.message.find(option), std::string::npos) << option;
  }

  // Every row but the first supplies --url, so the refusal must come from the option under test
  // and not from the missing page.
  const std::vector<std::vector<std::string>> bad = {
      {},                                          // --url is required
      {"--url", "p", "--timeout", "0"},            // not positive
      {"--url", "p", "--timeout", "soon"},         // not a number
      {"--url", "p", "--exit-after-load", "-1"},   // negative
      {"--url", "p", "--wait-for", ""},            // nothing to wait for
      {"--url", "p", "--wait-for"},                // no text
      {"--url", "p", "--relay-log", "no colon"},   // LEVEL:TEXT
      {"--url", "p", "--relay-log", ":no level"},  // empty level
      {"--url", "p", "--click", "5"},              // X,Y
      {"--url", "p", "--click", "a,b"},            //
      {"--url", "p", "--click", "1,2,3,4"},        // X,Y[,COUNT]
      {"--url", "p", "--click", "1,2,4"},          // 1 to 3 clicks
      {"--url", "p", "--click", "1,2,0"},          //
      {"--url", "p", "--click", "hyper+1,2"},      // unknown modifier
      {"--url", "p", "--send", ":text"},           // empty name
      {"--url", "p", "--no-such-option"},          //
  };
  for (const auto& args : bad) {
    const auto parsed = Parse(args);
    std::string joined;
    for (const auto& arg : args)
      joined += arg + " ";
    EXPECT_FALSE(parsed.run) << joined;
    EXPECT_EQ(parsed.exit_status, peer::kUsageErrorStatus) << joined;
    // A refusal must also say why, since the message is what the user gets to see.
    EXPECT_FALSE(parsed.message.empty()) << joined;
  }
}

// The configuration is checked as JSON but handed on as raw text, and a file that fails the check
// must not have its contents repeated in the error.
TEST(PeerOptionsTest, ConfigurationFileMustBeJson) {
  TempDir dir;
  std::string text;
  std::string error;

  // An empty path means no file was given; that is not an error, and the text becomes an empty
  // JSON object.
  EXPECT_TRUE(peer::LoadConfigurationText("", &text, &error));
  EXPECT_EQ(text, "{}");

  // The spaces and the final newline would be lost if the text were parsed and written out again,
  // so they expose any reformatting.
  const std::string good = "{\"secret\": \"s3\", \"a\": [1, 2]}\n";
  EXPECT_TRUE(
      peer::LoadConfigurationText(dir.Write("good.json", good), &text, &error));
  EXPECT_EQ(text, good);  // sent exactly as written

  struct Bad {
    const char* name;
    const char* content;  // nullptr: the file does not exist
  };
  // The parser must be strict: besides a missing file, an empty file and an unquoted word, it
  // refuses a second value after a complete one and a trailing comment, which lenient JSON readers
  // let through.
  for (const Bad& bad :
       {Bad{"missing.json", nullptr}, Bad{"empty.json", ""},
        Bad{"broken.json", "{\"secret\": hunter2}"},
        Bad{"extra.json", "{} {\"secret\": \"hunter2\"}"},
        Bad{"comment.json", "{\"secret\": \"hunter2\"} // note"}}) {
    SCOPED_TRACE(bad.name);
    const std::string path = bad.content ? dir.Write(bad.name, bad.content)
                                         : (dir / bad.name).string();
    // Cleared so that the checks below see only the message of this call.
    error.clear();
    EXPECT_FALSE(peer::LoadConfigurationText(path, &text, &error));
    EXPECT_NE(error.find(path), std::string::npos) << error;
    // The error has to name the file, but a configuration can hold secrets, so no excerpt of it
    // may appear.
    EXPECT_EQ(error.find("hunter2"), std::string::npos) << error;
  }
  // A directory exists but cannot be read as a configuration.
  EXPECT_FALSE(peer::LoadConfigurationText(dir.path(), &text, &error));
}

TEST(PeerOptionsTest, PageIsAUrlOrAnExistingFile) {
  TempDir dir;
  // The name has a space and a '#'. Left as it is in a URL, the '#' would start the fragment and
  // cut the file name short.
  const std::string page = dir.Write("a page#1.html", "<html></html>");
  std::string url;
  std::string error;

  EXPECT_TRUE(
      peer::ResolvePageUrl("http://localhost:8080/x?y=1", &url, &error));
  EXPECT_EQ(url, "http://localhost:8080/x?y=1");
  // A URL passes through unchanged and without a look at the disk: the test never creates this
  // file.
  EXPECT_TRUE(peer::ResolvePageUrl("file:///tmp/x.html", &url, &error));
  EXPECT_EQ(url, "file:///tmp/x.html");

  EXPECT_TRUE(peer::ResolvePageUrl(page, &url, &error)) << error;
  // dir.path() begins with a slash, which gives the usual three after "file:". It is inserted here
  // without escaping, so the check relies on a temporary directory whose name needs none.
  EXPECT_EQ(url, "file://" + dir.path() + "/a%20page%231.html");

  // Relative paths are taken from the current directory.
  const fs::path cwd = fs::current_path();
  // The current directory belongs to the whole process, so it is restored right after the call;
  // EXPECT_TRUE does not leave the test early, so the restore is reached.
  fs::current_path(dir.path());
  EXPECT_TRUE(peer::ResolvePageUrl("a page#1.html", &url, &error)) << error;
  fs::current_path(cwd);
  EXPECT_EQ(url, "file://" + dir.path() + "/a%20page%231.html");

  // Nothing given, a relative path and an absolute path that do not exist.
  for (const char* missing : {"", "no-such-page.html", "/no/such/page.html"}) {
    EXPECT_FALSE(peer::ResolvePageUrl(missing, &url, &error)) << missing;
  }
  // An existing directory is not a page.
  EXPECT_FALSE(peer::ResolvePageUrl(dir.path(), &url, &error));
}

TEST(PeerOptionsTest, HelperMustBeExecutable) {
  TempDir dir;
  const std::string helper = dir.Write("qor-helper", "#!/bin/sh\n");
  std::string resolved;
  std::string error;
  // The file exists but has no execute permission yet, so this refusal is about the permission and
  // not about a missing helper.
  EXPECT_FALSE(peer::ResolveHelperPath("", dir.path(), &resolved, &error));
  fs::permissions(helper, fs::owner_all);
  EXPECT_TRUE(peer::ResolveHelperPath("", dir.path(), &resolved, &error))
      << error;
  // With no path given, the helper is looked up as qor-helper in the directory passed as the
  // second argument.
  EXPECT_EQ(resolved, helper);
  // An explicit path is used by itself, so the nonexistent fallback directory does no harm.
  EXPECT_TRUE(peer::ResolveHelperPath(helper, "/nowhere", &resolved, &error));
  EXPECT_FALSE(
      peer::ResolveHelperPath((dir / "other").string(), "", &resolved, &error));
  EXPECT_FALSE(peer::ExecutableDirectory().empty());
}

}  // namespace

namespace {

// These options join the same ordered list as clicks and keys. The input method options carry
// their text and differ in ime_end: cancel, commit or finish.
TEST(PeerOptionsTest, DropsDragsAndInputMethodsKeepTheirOrder) {
  const auto parsed = Parse({"--url", "page.html", "--ime-cancel", "ka",
                             "--drop", "1,2,/a/b,c.txt", "--drag", "3,4,5,6",
                             "--ime", "nihon", "--ime-finish", "x"});
  ASSERT_TRUE(parsed.run) << parsed.message;
  const std::vector<peer::InputAction>& inputs = parsed.options.inputs;
  ASSERT_EQ(inputs.size(), 5u);
  using Kind = peer::InputAction::Kind;
  using End = peer::InputAction::ImeEnd;
  EXPECT_EQ(inputs[0].kind, Kind::kIme);
  EXPECT_EQ(inputs[0].ime_end, End::kCancel);
  EXPECT_EQ(inputs[0].text, "ka");
  EXPECT_EQ(inputs[1].kind, Kind::kDrop);
  EXPECT_EQ(inputs[1].x, 1);
  EXPECT_EQ(inputs[1].y, 2);
  // Everything after the second comma is the file name.
  EXPECT_EQ(inputs[1].text, "/a/b,c.txt");
  EXPECT_EQ(inputs[2].kind, Kind::kDrag);
  // A drag is given as "X,Y,TO_X,TO_Y", so the last two of 3,4,5,6 are where it ends.
  EXPECT_EQ(inputs[2].to_x, 5);
  EXPECT_EQ(inputs[2].to_y, 6);
  EXPECT_EQ(inputs[3].ime_end, End::kCommit);
  EXPECT_EQ(inputs[3].text, "nihon");
  EXPECT_EQ(inputs[4].ime_end, End::kFinish);

  // A drop needs two numbers and a file name that is not empty; a drag needs exactly four numbers.
  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{"--drop", "1,2"},
                                             {"--drop", "1,2,"},
                                             {"--drop", "a,2,f"},
                                             {"--drag", "1,2,3"},
                                             {"--drag", "1,2,3,4,5"}}) {
    // The page is supplied each time, so only the drop or drag value can cause the refusal.
    std::vector<std::string> args = {"--url", "page.html"};
    args.insert(args.end(), bad.begin(), bad.end());
    const auto refused = Parse(args);
    EXPECT_FALSE(refused.run) << bad[1];
    EXPECT_EQ(refused.exit_status, peer::kUsageErrorStatus) << bad[1];
  }
}

}  // namespace
