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
#include <boost/algorithm/string/split.hpp>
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

std::string Description() {
  return "qor-peer: a reference browser process for qor-helper. It starts a "
         "renderer, a GPU and a utility process with the helper, loads one "
         "page, answers every " +
         Quoted(messages::kGetQORConfiguration) +
         " with the configuration, answers cefQuery calls, prints what the "
         "renderers send and relays its own log lines (INFO and above) into "
         "the page once it has loaded.";
}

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
    "Exit status: the quit code of the page's \"quit\" (0 unless an INT), 0 "
    "after --exit-after-load, 124 when --timeout ends the run, 2 for bad "
    "options, an unreadable configuration, a missing page or helper, 1 when "
    "the browser cannot start.";

struct CurlUrlDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using CurlUrl = std::unique_ptr<CURLU, CurlUrlDeleter>;

}  // namespace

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
  line->text = spec.substr(colon + 1);
  return true;
}

bool ParseOutgoingMessage(const std::string& spec,
                          OutgoingMessage* message,
                          std::string* error) {
  const size_t colon = spec.find(':');
  message->name = spec.substr(0, colon);
  message->has_text = colon != std::string::npos;
  message->text = message->has_text ? spec.substr(colon + 1) : std::string();
  if (message->name.empty()) {
    *error = "--send needs NAME or NAME:TEXT, got \"" + spec + "\"";
    return false;
  }
  return true;
}

bool ParseClickPoint(const std::string& spec,
                     ClickPoint* point,
                     std::string* error) {
  std::string rest = spec;
  std::string unknown;
  std::vector<std::string> parts;
  if (TakeModifiers(&rest, &point->modifiers, &unknown))
    boost::algorithm::split(parts, rest, boost::algorithm::is_any_of(","));
  if (parts.size() == 2 || parts.size() == 3) {
    try {
      int values[3] = {0, 0, 1};
      bool whole = true;
      for (size_t i = 0; i < parts.size(); ++i) {
        const std::string part = boost::algorithm::trim_copy(parts[i]);
        size_t used = 0;
        values[i] = std::stoi(part, &used);
        whole = whole && used == part.size();
      }
      point->x = values[0];
      point->y = values[1];
      point->count = values[2];
      if (whole && point->count >= 1 && point->count <= 3)
        return true;
    } catch (const std::exception&) {
      // Reported below.
    }
  }
  *error =
      "--click needs [MODIFIER+]X,Y[,COUNT] (two integers, then 1 to 3 "
      "clicks in a row), got \"" +
      spec + "\"";
  return false;
}

bool ParseWheel(const std::string& spec,
                InputAction* wheel,
                std::string* error) {
  int values[4];
  char extra = 0;
  if (std::sscanf(spec.c_str(), "%d,%d,%d,%d%c", &values[0], &values[1],
                  &values[2], &values[3], &extra) == 4) {
    wheel->kind = InputAction::Kind::kWheel;
    wheel->x = values[0];
    wheel->y = values[1];
    wheel->dx = values[2];
    wheel->dy = values[3];
    return true;
  }
  *error = "--wheel needs X,Y,DX,DY (four integers), got \"" + spec + "\"";
  return false;
}

bool ParseDrop(const std::string& spec, InputAction* drop, std::string* error) {
  int x = 0;
  int y = 0;
  int used = 0;
  if (std::sscanf(spec.c_str(), "%d,%d,%n", &x, &y, &used) == 2 && used > 0 &&
      static_cast<size_t>(used) < spec.size()) {
    drop->kind = InputAction::Kind::kDrop;
    drop->x = x;
    drop->y = y;
    drop->text = spec.substr(used);
    return true;
  }
  *error = "--drop needs X,Y,FILE (two integers and a file name), got \"" +
           spec + "\"";
  return false;
}

bool ParseDrag(const std::string& spec, InputAction* drag, std::string* error) {
  int values[4];
  char extra = 0;
  if (std::sscanf(spec.c_str(), "%d,%d,%d,%d%c", &values[0], &values[1],
                  &values[2], &values[3], &extra) == 4) {
    drag->kind = InputAction::Kind::kDrag;
    drag->x = values[0];
    drag->y = values[1];
    drag->to_x = values[2];
    drag->to_y = values[3];
    return true;
  }
  *error = "--drag needs X1,Y1,X2,Y2 (four integers), got \"" + spec + "\"";
  return false;
}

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

ParsedCommandLine ParsePeerCommandLine(int argc, const char* const* argv) {
  ParsedCommandLine result;
  PeerOptions& options = result.options;
  std::vector<std::string> relay_logs;
  std::vector<std::string> clicks;
  std::vector<std::string> sends;

  CLI::App app(Description(), "qor-peer");
  app.footer(kFooter);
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
      ->check(CLI::Validator(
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
          "", "positive seconds"));
  app.add_option("--relay-log", relay_logs,
                 "LEVEL:TEXT sent as " + Quoted(messages::kAddLogAppender) +
                     " after the page has loaded, behind the peer's own lines "
                     "logged until then (repeatable)")
      ->type_name("LEVEL:TEXT")
      ->allow_extra_args(false);
  app.add_option("--exit-after-load", options.exit_after_load_ms,
                 "Milliseconds to wait after the main frame has loaded; then "
                 "close everything and exit 0")
      ->type_name("MS")
      ->check(CLI::Range(0, 24 * 3600 * 1000));
  CLI::Option* click_option =
      app.add_option("--click", clicks,
                     "[MODIFIER+]X,Y[,COUNT]: left-click there after the page "
                     "has loaded, in the order given; COUNT 2 or 3 clicks in "
                     "a row (a double or triple click), modifiers as for "
                     "--key, e.g. shift+10,20 (repeatable)")
          ->type_name("[MODIFIER+]X,Y[,COUNT]")
          ->allow_extra_args(false);
  std::vector<std::string> wheels;
  CLI::Option* wheel_option =
      app.add_option("--wheel", wheels,
                     "X,Y,DX,DY: turn the mouse wheel at X,Y after the page "
                     "has loaded (a negative DY scrolls down), in order with "
                     "--click (repeatable)")
          ->type_name("X,Y,DX,DY")
          ->allow_extra_args(false);
  std::vector<std::string> moves;
  CLI::Option* move_option =
      app.add_option("--move", moves,
                     "X,Y: move the mouse pointer to X,Y after the page has "
                     "loaded (repeatable)")
          ->type_name("X,Y")
          ->allow_extra_args(false);
  std::vector<std::string> typed;
  CLI::Option* type_option =
      app.add_option("--type", typed,
                     "TEXT: type TEXT into the focused element after the page "
                     "has loaded, each character as the key down, character "
                     "and key up a keyboard gives (repeatable)")
          ->type_name("TEXT")
          ->allow_extra_args(false);
  std::vector<std::string> keys;
  CLI::Option* key_option =
      app.add_option("--key", keys,
                     "KEY: press and release KEY after the page has loaded: "
                     "Tab, Backspace, Delete, Enter, Escape, Space, "
                     "ArrowLeft/Right/Up/Down, Home, End, PageUp, PageDown, "
                     "F1-F12 or a letter or digit, with modifiers written "
                     "like shift+Tab or ctrl+a (repeatable)")
          ->type_name("KEY")
          ->allow_extra_args(false);
  std::vector<std::string> drops;
  CLI::Option* drop_option =
      app.add_option("--drop", drops,
                     "X,Y,FILE: drag the file FILE into the view and drop it "
                     "at X,Y (the page learns its name only; the file is "
                     "never opened) (repeatable)")
          ->type_name("X,Y,FILE")
          ->allow_extra_args(false);
  std::vector<std::string> drags;
  CLI::Option* drag_option =
      app.add_option("--drag", drags,
                     "X1,Y1,X2,Y2: press the left button at X1,Y1, move to "
                     "X2,Y2 and release it; a drag the page starts there is "
                     "dropped at X2,Y2 (repeatable)")
          ->type_name("X1,Y1,X2,Y2")
          ->allow_extra_args(false);
  std::vector<std::string> ime_commits;
  CLI::Option* ime_option =
      app.add_option("--ime", ime_commits,
                     "TEXT: an input method composes TEXT in the focused "
                     "field, then commits it (repeatable)")
          ->type_name("TEXT")
          ->allow_extra_args(false);
  std::vector<std::string> ime_finishes;
  CLI::Option* ime_finish_option =
      app.add_option("--ime-finish", ime_finishes,
                     "TEXT: an input method composes TEXT, then keeps it as "
                     "shown (repeatable)")
          ->type_name("TEXT")
          ->allow_extra_args(false);
  std::vector<std::string> ime_cancels;
  CLI::Option* ime_cancel_option =
      app.add_option("--ime-cancel", ime_cancels,
                     "TEXT: an input method composes TEXT, then cancels it "
                     "(repeatable)")
          ->type_name("TEXT")
          ->allow_extra_args(false);
  app.add_option("--send", sends,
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
                 "Write the view as last painted to this PNG file just "
                 "before the peer exits")
      ->type_name("FILE.png");
  std::string view_size;
  app.add_option("--size", view_size,
                 "Size of the off-screen view the page paints into "
                 "(default 1280x800)")
      ->type_name("WxH");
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

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = app.exit(e, out, err);
    result.run = false;
    result.exit_status = status == 0 ? 0 : kUsageErrorStatus;
    result.message = out.str() + err.str();
    return result;
  }

  for (const std::string& spec : relay_logs) {
    RelayLogLine line;
    std::string error;
    if (!ParseRelayLog(spec, &line, &error)) {
      result.exit_status = kUsageErrorStatus;
      result.message = "qor-peer: " + error + "\n";
      return result;
    }
    options.relay_logs.push_back(line);
  }
  for (const std::string& spec : clicks) {
    ClickPoint point;
    std::string error;
    if (!ParseClickPoint(spec, &point, &error)) {
      result.exit_status = kUsageErrorStatus;
      result.message = "qor-peer: " + error + "\n";
      return result;
    }
    options.clicks.push_back(point);
  }
  if (!view_size.empty()) {
    std::string error;
    if (!ParseViewSize(view_size, &options.view_width, &options.view_height,
                       &error)) {
      result.exit_status = kUsageErrorStatus;
      result.message = "qor-peer: " + error + "\n";
      return result;
    }
  }
  std::vector<InputAction> wheel_actions;
  for (const std::string& spec : wheels) {
    InputAction wheel;
    std::string error;
    if (!ParseWheel(spec, &wheel, &error)) {
      result.exit_status = kUsageErrorStatus;
      result.message = "qor-peer: " + error + "\n";
      return result;
    }
    wheel_actions.push_back(wheel);
  }
  std::vector<InputAction> move_actions;
  for (const std::string& spec : moves) {
    ClickPoint point;
    std::string error;
    if (!ParseClickPoint(spec, &point, &error)) {
      result.exit_status = kUsageErrorStatus;
      result.message =
          "qor-peer: --move needs X,Y (two integers), got \"" + spec + "\"\n";
      return result;
    }
    InputAction move;
    move.kind = InputAction::Kind::kMove;
    move.x = point.x;
    move.y = point.y;
    move_actions.push_back(move);
  }
  std::vector<InputAction> key_actions;
  for (const std::string& spec : keys) {
    InputAction action;
    action.kind = InputAction::Kind::kKeys;
    KeyStroke stroke;
    std::string error;
    if (!ParseKeyName(spec, &stroke, &error)) {
      result.exit_status = kUsageErrorStatus;
      result.message = "qor-peer: " + error + "\n";
      return result;
    }
    action.strokes.push_back(stroke);
    key_actions.push_back(action);
  }
  std::vector<InputAction> drop_actions;
  std::vector<InputAction> drag_actions;
  for (const std::string& spec : drops) {
    InputAction drop;
    std::string error;
    if (!ParseDrop(spec, &drop, &error)) {
      result.exit_status = kUsageErrorStatus;
      result.message = "qor-peer: " + error + "\n";
      return result;
    }
    drop_actions.push_back(drop);
  }
  for (const std::string& spec : drags) {
    InputAction drag;
    std::string error;
    if (!ParseDrag(spec, &drag, &error)) {
      result.exit_status = kUsageErrorStatus;
      result.message = "qor-peer: " + error + "\n";
      return result;
    }
    drag_actions.push_back(drag);
  }
  struct ImeOption {
    const CLI::Option* option;
    const std::vector<std::string>* texts;
    InputAction::ImeEnd end;
    size_t next;
  } ime_options[] = {
      {ime_option, &ime_commits, InputAction::ImeEnd::kCommit, 0},
      {ime_finish_option, &ime_finishes, InputAction::ImeEnd::kFinish, 0},
      {ime_cancel_option, &ime_cancels, InputAction::ImeEnd::kCancel, 0}};
  size_t next_drop = 0;
  size_t next_drag = 0;
  // Clicks, wheels and keys in the order the command line gives them.
  size_t next_click = 0;
  size_t next_wheel = 0;
  size_t next_typed = 0;
  size_t next_key = 0;
  size_t next_move = 0;
  for (const CLI::Option* option : app.parse_order()) {
    if (option == type_option && next_typed < typed.size()) {
      InputAction action;
      action.kind = InputAction::Kind::kKeys;
      action.strokes = KeyStrokesForText(typed[next_typed++]);
      options.inputs.push_back(action);
    } else if (option == move_option && next_move < move_actions.size()) {
      options.inputs.push_back(move_actions[next_move++]);
    } else if (option == key_option && next_key < key_actions.size()) {
      options.inputs.push_back(key_actions[next_key++]);
    } else if (option == wheel_option && next_wheel < wheel_actions.size()) {
      options.inputs.push_back(wheel_actions[next_wheel++]);
    } else if (option == drop_option && next_drop < drop_actions.size()) {
      options.inputs.push_back(drop_actions[next_drop++]);
    } else if (option == drag_option && next_drag < drag_actions.size()) {
      options.inputs.push_back(drag_actions[next_drag++]);
    } else if (option == click_option && next_click < options.clicks.size()) {
      InputAction click;
      click.x = options.clicks[next_click].x;
      click.y = options.clicks[next_click].y;
      click.click_count = options.clicks[next_click].count;
      click.modifiers = options.clicks[next_click].modifiers;
      ++next_click;
      options.inputs.push_back(click);
    } else {
      for (ImeOption& ime : ime_options) {
        if (option == ime.option && ime.next < ime.texts->size()) {
          InputAction action;
          action.kind = InputAction::Kind::kIme;
          action.text = (*ime.texts)[ime.next++];
          action.ime_end = ime.end;
          options.inputs.push_back(action);
        }
      }
    }
  }
  for (const std::string& spec : sends) {
    OutgoingMessage message;
    std::string error;
    if (!ParseOutgoingMessage(spec, &message, &error)) {
      result.exit_status = kUsageErrorStatus;
      result.message = "qor-peer: " + error + "\n";
      return result;
    }
    options.messages.push_back(message);
  }
  result.run = true;
  return result;
}

bool LoadConfigurationText(const std::string& path,
                           std::string* text,
                           std::string* error) {
  if (path.empty()) {
    *text = "{}";
    return true;
  }
  boost::system::error_code ec;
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
  if (!in.is_open() || in.bad()) {
    *error = "cannot read configuration file \"" + path + "\"";
    return false;
  }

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
  if (curl_url_set(handle.get(), CURLUPART_URL, url_or_path.c_str(),
                   CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
    *url = url_or_path;
    return true;
  }

  boost::system::error_code ec;
  const fs::path path = fs::absolute(url_or_path, fs::current_path(ec));
  if (ec || !fs::is_regular_file(path, ec)) {
    *error = "page \"" + url_or_path + "\" is neither a URL nor a file";
    return false;
  }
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
  curl_free(text);
  return true;
}

bool ResolveHelperPath(const std::string& helper_path,
                       const std::string& peer_directory,
                       std::string* resolved,
                       std::string* error) {
  fs::path path = helper_path.empty() ? fs::path(peer_directory) / "qor-helper"
                                      : fs::path(helper_path);
  boost::system::error_code ec;
  path = fs::absolute(path, fs::current_path(ec));
  if (!fs::is_regular_file(path, ec) || access(path.c_str(), X_OK) != 0) {
    *error = "helper \"" + path.string() + "\" is not an executable file";
    return false;
  }
  *resolved = path.lexically_normal().string();
  return true;
}

std::string ExecutableDirectory() {
  boost::system::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec)
    return std::string();
  return self.parent_path().string();
}

}  // namespace peer
