/*
 * Turns qor-peer's command line into a ParsedCommandLine and checks the files and addresses it
 * names. Parsing has two stages: CLI11 first fills PeerOptions and the raw texts in
 * DeclaredOptions, then ParsePeerCommandLine converts those texts with the Parse functions and
 * BuildInputActions. Configuration, page and helper are resolved by separate functions that the
 * caller runs afterwards, so parsing itself does not touch those files. The fallible helpers share
 * one convention: they return false and put a message for the user in the error argument, which on
 * success is left as it was.
 */
#include "peer/peer_options.h"

#include <cstdio>

#include <curl/curl.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include <json/json.h>
#include <CLI/CLI.hpp>
#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/filesystem.hpp>

#include "common/process_messages.h"
#include "qor_build_info.h"

namespace peer {

namespace {

namespace fs = boost::filesystem;

namespace messages = qor::messages;

// |name| in double quotes, for help texts.
std::string Quoted(const char* name) {
  return std::string("\"") + name + "\"";
}

// The message name comes from the shared constant, so the help text follows it if the name
// changes.
std::string Description() {
  return "qor-peer: a reference browser process for qor-helper. It starts a "
         "renderer, a GPU and a utility process with the helper, loads one "
         "page, answers every " +
         Quoted(messages::kGetQORConfiguration) +
         " with the configuration, answers cefQuery calls, prints what the "
         "renderers send and relays its own log lines (INFO and above) into "
         "the page once it has loaded.";
}

// Plain text that nothing checks against the code. Whoever changes an event kind, an input option
// or an exit status has to change it here as well.
constexpr char kFooter[] =
    "Output: with --jsonl one JSON object per line on stdout (kinds "
    "\"subprocess\", \"received\", \"sent\", \"console\", \"load\", "
    "\"query\", \"exit\" and last \"peer-exit\"); otherwise a readable log of "
    "the same events. Secret configuration values are shown as "
    "\"[redacted]\".\n"
    "Input: --click, --wheel, --move, --type, --key, --drop, --drag, --ime, "
    "--ime-finish and --ime-cancel apply in the order given, "
    "each after the page has handled the one before. A click goes to the "
    "element the page's layout shows at that point (as painted, scrolled "
    "by --wheel) and focuses it when it takes the focus; a click where "
    "nothing focusable is takes the focus away. Keys go to the focused "
    "element; input method text goes to the focused field. A drag the "
    "page starts with --drag is dropped once the page has started it; "
    "drag starts, the drag cursor and input method ranges are reported "
    "as \"drag-start\", \"drag-cursor\" and \"ime-range\".\n"
    "Waiting: with --wait-for TEXT the input, --exit-after-load and "
    "--screenshot wait, after the load, for the page to log a console line "
    "containing TEXT (a line logged before the load counts too); have the "
    "page log a line such as \"ready\" when its work is done instead of "
    "guessing a time with --exit-after-load.\n"
    "Exit status: the quit code of the page's \"quit\" (0 unless an INT), 0 "
    "after --exit-after-load, 124 when --timeout ends the run, 2 for bad "
    "options, an unreadable configuration, a missing page or helper, 1 when "
    "the browser cannot start.";

// Lets a unique_ptr own the URL handle, so that each early return in ResolvePageUrl releases it.
struct CurlUrlDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

}  // namespace

// Splits at the first colon, so the text may hold further ones: " WARN :disk: full" gives level
// "warn" and text "disk: full". The level is trimmed and lowercased but not compared with a list
// of known levels. On failure the line is left untouched.
bool ParseRelayLog(const std::string& spec,
                   RelayLogLine* line,
                   std::string* error) {
  const size_t colon = spec.find(':');
  if (colon == std::string::npos) {
    *error = "--relay-log needs LEVEL:TEXT, got \"" + spec + "\"";
    return false;
  }
  std::string level = boost::algorithm::trim_copy(spec.substr(0, colon));
  if (level.empty()) {
    *error = "--relay-log needs a level before the colon: \"" + spec + "\"";
    return false;
  }
  line->level = boost::algorithm::to_lower_copy(level);
  // The text is kept exactly as given, including leading spaces, and it may be empty.
  line->text = spec.substr(colon + 1);
  return true;
}

// Keeps "no text" and "empty text" apart: "ping" has no text, "ping:" has an empty one, and ":x"
// is refused because the name is empty. The message is written before that check, so its content
// means nothing when the result is false.
bool ParseOutgoingMessage(const std::string& spec,
                          OutgoingMessage* message,
                          std::string* error) {
  const size_t colon = spec.find(':');
  // Without a colon the position is npos, and substr then takes the whole text as the name.
  message->name = spec.substr(0, colon);
  message->has_text = colon != std::string::npos;
  message->text = message->has_text ? spec.substr(colon + 1) : std::string();
  if (message->name.empty()) {
    *error = "--send needs NAME or NAME:TEXT, got \"" + spec + "\"";
    return false;
  }
  return true;
}

// The last conversion is there to catch trailing characters: "1280x800" yields exactly 3
// conversions, "1280x800px" yields 4 and "1280" yields 1, so just the first passes. The outputs
// are written only when everything fits, which lets the caller keep its default size in them until
// then.
bool ParseViewSize(const std::string& spec,
                   int* width,
                   int* height,
                   std::string* error) {
  int w = 0;
  int h = 0;
  char x = 0;
  char extra = 0;
  if (std::sscanf(spec.c_str(), "%d%c%d%c", &w, &x, &h, &extra) == 3 &&
      (x == 'x' || x == 'X') && w > 0 && h > 0 && w <= 16384 && h <= 16384) {
    *width = w;
    *height = h;
    return true;
  }
  *error = "--size needs WxH (two positive integers up to 16384), got \"" +
           spec + "\"";
  return false;
}

namespace {

// The input options: each value becomes one input action (see
// input_actions.h), in the order the command line gives them.
struct InputOptionDeclaration {
  // The tag handed to BuildInputActions along with the value, telling it how to read the text.
  InputOption option;
  const char* name;
  const char* type_name;
  const char* help;
};

// The position in this table is the key that links an entry to its option pointer and its values
// in DeclaredOptions. A new row is declared, collected and ordered without further changes here,
// as long as BuildInputActions understands its tag.
constexpr InputOptionDeclaration kInputOptions[] = {
    {InputOption::kClick, "--click", "[MODIFIER+]X,Y[,COUNT]",
     "[MODIFIER+]X,Y[,COUNT]: left-click there after the page has loaded, in "
     "the order given; COUNT 2 or 3 clicks in a row (a double or triple "
     "click), modifiers as for --key, e.g. shift+10,20 (repeatable)"},
    {InputOption::kWheel, "--wheel", "X,Y,DX,DY",
     "X,Y,DX,DY: turn the mouse wheel at X,Y after the page has loaded (a "
     "negative DY scrolls down), in order with --click (repeatable)"},
    {InputOption::kMove, "--move", "X,Y",
     "X,Y: move the mouse pointer to X,Y after the page has loaded "
     "(repeatable)"},
    {InputOption::kType, "--type", "TEXT",
     "TEXT: type TEXT into the focused element after the page has loaded, "
     "each character as the key down, character and key up a keyboard gives "
     "(repeatable)"},
    {InputOption::kKey, "--key", "KEY",
     "KEY: press and release KEY after the page has loaded: Tab, Backspace, "
     "Delete, Enter, Escape, Space, ArrowLeft/Right/Up/Down, Home, End, "
     "PageUp, PageDown, F1-F12 or a letter or digit, with modifiers written "
     "like shift+Tab or ctrl+a (repeatable)"},
    {InputOption::kDrop, "--drop", "X,Y,FILE",
     "X,Y,FILE: drag the file FILE into the view and drop it at X,Y (the page "
     "learns its name only; the file is never opened) (repeatable)"},
    {InputOption::kDrag, "--drag", "X1,Y1,X2,Y2",
     "X1,Y1,X2,Y2: press the left button at X1,Y1, move to X2,Y2 and release "
     "it; a drag the page starts there is dropped at X2,Y2 (repeatable)"},
    {InputOption::kIme, "--ime", "TEXT",
     "TEXT: an input method composes TEXT in the focused field, then commits "
     "it (repeatable)"},
    {InputOption::kImeFinish, "--ime-finish", "TEXT",
     "TEXT: an input method composes TEXT, then keeps it as shown "
     "(repeatable)"},
    {InputOption::kImeCancel, "--ime-cancel", "TEXT",
     "TEXT: an input method composes TEXT, then cancels it (repeatable)"},
};
constexpr size_t kInputOptionCount =
    sizeof(kInputOptions) / sizeof(kInputOptions[0]);

// What the declared options write besides PeerOptions' own fields: texts
// that are checked once the whole command line is parsed.
struct DeclaredOptions {
  // CLI11 keeps references to these members and writes through them while parsing, so the object
  // has to outlive the parse and must not be moved in between.
  std::vector<std::string> relay_logs;
  std::vector<std::string> sends;
  // Empty means that --size was not given, and the size already in PeerOptions stays.
  std::string view_size;
  // Per kInputOptions entry: the option and its values, in the order given.
  CLI::Option* input_options[kInputOptionCount] = {};
  std::vector<std::string> input_values[kInputOptionCount];
};

// A CLI11 validator reports success with an empty string and failure with the message. Comparing
// the used length with the whole size refuses "30s", where only 2 of 3 characters are read. The
// comparisons also refuse "nan" and "inf", which stod accepts as numbers.
CLI::Validator PositiveSeconds() {
  return CLI::Validator(
      [](std::string& text) {
        try {
          size_t used = 0;
          const double seconds = std::stod(text, &used);
          if (used == text.size() && seconds > 0 && seconds < 1e7)
            return std::string();
        } catch (const std::exception&) {
          // Reported below.
        }
        return "must be a positive number of seconds, got \"" + text + "\"";
      },
      "", "positive seconds");
}

// Declares every option of qor-peer on |app|, writing into |options| and
// |declared|.
void DeclareOptions(CLI::App& app,
                    PeerOptions& options,
                    DeclaredOptions& declared) {
  app.footer(kFooter);
  // CLI11 reports this flag by throwing from the parse, so it is answered even when the required
  // --url is missing.
  app.set_version_flag("--version", QOR_VERSION_LINE("qor-peer"),
                       "Print the version and the commit, then exit");
  app.add_option("--url", options.url,
                 "Page to load: a URL, or a plain path of an HTML file")
      ->required()
      ->type_name("URL|PATH");
  app.add_option("--config", options.config_file,
                 "JSON file sent in every " +
                     Quoted(messages::kSetQORConfiguration) + " (default: {})")
      ->type_name("FILE");
  app.add_option("--helper", options.helper_path,
                 "Helper executable (default: qor-helper beside qor-peer)")
      ->type_name("PATH");
  app.add_option("--timeout", options.timeout_seconds,
                 "Seconds before everything is closed and the exit status "
                 "is 124")
      ->default_val(30)
      ->type_name("SECONDS")
      ->check(PositiveSeconds());
  // An option bound to a vector would by default take all the words that follow it. Turning extra
  // arguments off makes each occurrence take one value.
  app.add_option("--relay-log", declared.relay_logs,
                 "LEVEL:TEXT sent as " + Quoted(messages::kAddLogAppender) +
                     " after the page has loaded, behind the peer's own lines "
                     "logged until then (repeatable)")
      ->type_name("LEVEL:TEXT")
      ->allow_extra_args(false);
  app.add_option("--wait-for", options.wait_for,
                 "After the main frame has loaded, wait until a console line "
                 "containing TEXT has appeared before the input, "
                 "--exit-after-load and --screenshot go on (the run ends with "
                 "124 at --timeout if it never does)")
      ->type_name("TEXT")
      ->check(CLI::Validator(
          [](std::string& text) {
            // An empty text is contained in every line, so the wait would be over at the first
            // console line of any kind.
            return text.empty() ? std::string("must not be empty")
                                : std::string();
          },
          "", "non-empty text"));
  // The upper bound is 24 hours, 86,400,000 ms, which still fits a 32-bit int.
  app.add_option("--exit-after-load", options.exit_after_load_ms,
                 "Milliseconds to wait after the main frame has loaded (and "
                 "after --wait-for); then close everything and exit 0")
      ->type_name("MS")
      ->check(CLI::Range(0, 24 * 3600 * 1000));
  // The returned pointer is stored because it is the identity by which InputValuesInOrder
  // recognises the option in the parse order. One value per occurrence is a condition for that
  // function: with more, values and occurrences would no longer pair up.
  for (size_t i = 0; i < kInputOptionCount; ++i) {
    const InputOptionDeclaration& input = kInputOptions[i];
    declared.input_options[i] =
        app.add_option(input.name, declared.input_values[i], input.help)
            ->type_name(input.type_name)
            ->allow_extra_args(false);
  }
  app.add_option("--send", declared.sends,
                 "NAME or NAME:TEXT: after the page has loaded, send the "
                 "process message NAME to the renderer, with TEXT as its one "
                 "STRING slot (repeatable; for trying the renderer's "
                 "handling)")
      ->type_name("NAME[:TEXT]")
      ->allow_extra_args(false);
  app.add_option("--log-file", options.log_file,
                 "Also append the readable log (and the runtime's log) to "
                 "this file")
      ->type_name("FILE");
  app.add_option("--screenshot", options.screenshot_file,
                 "Write the view to this PNG file when the peer exits; on a "
                 "normal end the peer first waits for a paint that follows "
                 "everything the page did until then")
      ->type_name("FILE.png");
  // Taken as raw text, since the two numbers are split and range-checked by ParseViewSize after
  // the parse.
  app.add_option("--size", declared.view_size,
                 "Size of the off-screen view the page paints into "
                 "(default 1280x800)")
      ->type_name("WxH");
  // With the default size, a factor of 2 means painting 2560x1600 pixels.
  app.add_option("--scale", options.device_scale,
                 "Device scale factor of the off-screen view's screen: the "
                 "page is painted at --size times it (default 1)")
      ->type_name("F")
      ->check(CLI::Range(0.25, 8.0));
  app.add_flag("--jsonl", options.jsonl, "One JSON object per line on stdout");
  app.add_flag("--window", options.window,
               "Show the page in a window with the warning overlay and send "
               "the window's mouse, key and wheel input to the page (needs "
               "a display)");
  app.add_flag("--locked-down", options.locked_down,
               "With --window: the window covers the whole screen without a "
               "border, above every other window");
  app.add_flag("--query-echo", options.query_echo,
               "Answer every cefQuery with its request text (else failure "
               "404 \"unhandled\")");
}

// The input options' values in command-line order (CLI11 lists every
// occurrence of an option in its parse order; each took one value).
std::vector<InputOptionValue> InputValuesInOrder(
    const CLI::App& app,
    const DeclaredOptions& declared) {
  // CLI11 groups values by option, which loses the order between different options; this restores
  // it. For "--click 1,1 --type a --click 2,2" the click values are {"1,1", "2,2"} and the parse
  // order is click, type, click, so the result is click 1,1, then type a, then click 2,2.
  std::vector<InputOptionValue> given;
  // For each table entry, the index of its next unused value; all start at 0 and grow by one per
  // occurrence.
  size_t next[kInputOptionCount] = {};
  for (const CLI::Option* option : app.parse_order()) {
    for (size_t i = 0; i < kInputOptionCount; ++i) {
      // Options outside the table match no entry and are passed over. The size test keeps the
      // index within the values even if an option occurs more often than it has values.
      if (option == declared.input_options[i] &&
          next[i] < declared.input_values[i].size()) {
        given.push_back(InputOptionValue{kInputOptions[i].option,
                                         declared.input_values[i][next[i]++]});
      }
    }
  }
  return given;
}

// Builds a fresh result, so options filled in before the error are dropped. The run flag keeps its
// initial value; the successful end of ParsePeerCommandLine is the one place that sets it to true.
ParsedCommandLine UsageError(const std::string& error) {
  ParsedCommandLine result;
  result.exit_status = kUsageErrorStatus;
  result.message = "qor-peer: " + error + "\n";
  return result;
}

}  // namespace

// Does not print or exit: whatever the user should see is returned in the message, and the caller
// picks the stream from the exit status.
ParsedCommandLine ParsePeerCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine result;
  // A reference into the result, so what CLI11 writes during the parse is already in the value
  // returned at the end.
  PeerOptions& options = result.options;
  DeclaredOptions declared;
  CLI::App app(Description(), "qor-peer");
  DeclareOptions(app, options, declared);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out;
    std::ostringstream err;
    // Help and version requests arrive as exceptions as well. For them exit() writes to the first
    // stream and returns 0; for real errors it returns one of CLI11's own codes, which are all
    // mapped to the single usage status.
    const int status = app.exit(e, out, err);
    result.run = false;
    result.exit_status = status == 0 ? 0 : kUsageErrorStatus;
    result.message = out.str() + err.str();
    return result;
  }

  std::string error;
  // These checks run after the parse, so an error CLI11 finds is reported ahead of them. The first
  // bad text ends the run, and later ones are not looked at.
  for (const std::string& spec : declared.relay_logs) {
    RelayLogLine line;
    if (!ParseRelayLog(spec, &line, &error))
      return UsageError(error);
    options.relay_logs.push_back(line);
  }
  if (!declared.view_size.empty() &&
      !ParseViewSize(declared.view_size, &options.view_width,
                     &options.view_height, &error)) {
    return UsageError(error);
  }
  // The values must be passed in command-line order, because the resulting list is the order in
  // which the input is described.
  if (!BuildInputActions(InputValuesInOrder(app, declared), &options.inputs,
                         &error)) {
    return UsageError(error);
  }
  // Clicks are listed a second time on their own, in the same relative order; the full list keeps
  // them too.
  for (const InputAction& input : options.inputs) {
    if (input.kind == InputAction::Kind::kClick) {
      options.clicks.push_back(
          ClickPoint{input.x, input.y, input.click_count, input.modifiers});
    }
  }
  for (const std::string& spec : declared.sends) {
    OutgoingMessage message;
    if (!ParseOutgoingMessage(spec, &message, &error))
      return UsageError(error);
    options.messages.push_back(message);
  }
  result.run = true;
  return result;
}

// Checks that the file is JSON but hands on its bytes unchanged, so spacing, member order and
// number formats survive. The output text is not written on failure.
bool LoadConfigurationText(const std::string& path,
                           std::string* text,
                           std::string* error) {
  if (path.empty()) {
    *text = "{}";
    return true;
  }
  boost::system::error_code ec;
  // The overload with an error code returns false for a missing or unreachable path instead of
  // throwing. Directories and pipes are refused too; opening a pipe could block.
  if (!fs::is_regular_file(path, ec)) {
    *error = "configuration file \"" + path +
             "\" does not exist or is not a "
             "regular file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string data;
  if (in)
    data.assign(std::istreambuf_iterator<char>(in), {});
  // Tells a file that could not be opened or read from an empty one. The empty one passes here and
  // is then refused by the parser, as it holds no JSON value.
  if (!in.is_open() || in.bad()) {
    *error = "cannot read configuration file \"" + path + "\"";
    return false;
  }

  // Stricter than the library's defaults: comments are errors, and so is anything after the first
  // value, as in "{} x".
  Json::CharReaderBuilder builder;
  builder["allowComments"] = false;
  builder["failIfExtra"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value ignored;
  std::string errors;
  if (!reader->parse(data.data(), data.data() + data.size(), &ignored,
                     &errors)) {
    // Only the position is reported: the parser's message can quote the
    // text, and the configuration may hold secrets.
    std::string where = errors.substr(0, errors.find('\n'));
    boost::algorithm::trim_left_if(where, boost::algorithm::is_any_of("* "));
    *error = "configuration file \"" + path + "\" is not valid JSON" +
             (where.empty() ? std::string() : " (" + where + ")");
    return false;
  }
  *text = data;
  return true;
}

// Tries the text as a URL first and as a file second, so a text that is valid as both is taken as
// a URL and passed on unchanged. A path has to name an existing regular file; a URL is checked for
// its form alone.
bool ResolvePageUrl(const std::string& url_or_path,
                    std::string* url,
                    std::string* error) {
  if (url_or_path.empty()) {
    *error = "--url is empty";
    return false;
  }
  CurlUrl handle(curl_url());
  if (!handle) {
    *error = "out of memory";
    return false;
  }
  // The flag admits schemes libcurl cannot transfer itself, since the browser does the loading. No
  // default scheme is requested, so "page.html" fails here and goes on to the file check.
  if (curl_url_set(handle.get(), CURLUPART_URL, url_or_path.c_str(),
                   CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    *url = url_or_path;
    return true;
  }

  boost::system::error_code ec;
  // A relative path is taken from the current directory. If that directory cannot be read, the
  // error code is set and tested first in the next condition, before the second call can overwrite
  // it.
  const fs::path path = fs::absolute(url_or_path, fs::current_path(ec));
  if (ec || !fs::is_regular_file(path, ec)) {
    *error = "page \"" + url_or_path + "\" is neither a URL nor a file";
    return false;
  }
  // Removes "." and ".." by text alone, without following symbolic links: "/tmp/a/../p.html"
  // becomes "/tmp/p.html".
  const std::string native = path.lexically_normal().string();
  CurlUrl file_url(curl_url());
  char* text = nullptr;
  if (!file_url ||
      curl_url_set(file_url.get(), CURLUPART_SCHEME, "file", 0) != CURLUE_OK ||
      curl_url_set(file_url.get(), CURLUPART_PATH, native.c_str(),
                   CURLU_URLENCODE) != CURLUE_OK ||
      curl_url_get(file_url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) {
    *error = "cannot make a file: URL of \"" + native + "\"";
    return false;
  }
  *url = text;
  // The string was allocated by libcurl and has to go back to it. It is freed after the copy into
  // the result, and just on this path, because curl_url_get hands out a string when it succeeds.
  curl_free(text);
  return true;
}

bool ResolveHelperPath(const std::string& helper_path,
                       const std::string& peer_directory,
                       std::string* resolved,
                       std::string* error) {
  // An explicit path is used as given and is not searched for in PATH, so a bare name means a file
  // in the current directory.
  fs::path path = helper_path.empty() ? fs::path(peer_directory) / "qor-helper"
                                      : fs::path(helper_path);
  boost::system::error_code ec;
  path = fs::absolute(path, fs::current_path(ec));
  // Both tests are needed: a directory usually has its execute bit set and would pass access()
  // alone, while a regular file may lack the permission.
  if (!fs::is_regular_file(path, ec) || access(path.c_str(), X_OK) != 0) {
    *error = "helper \"" + path.string() + "\" is not an executable file";
    return false;
  }
  *resolved = path.lexically_normal().string();
  return true;
}

// Reads the link the Linux kernel keeps to the running program, so the answer does not depend on
// argv[0] or the current directory. An empty string means the link could not be read.
std::string ExecutableDirectory() {
  boost::system::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec)
    return std::string();
  return self.parent_path().string();
}

}  // namespace peer
