// Command-line options of qor-peer and the checks that run before any
// process starts: declaring and parsing the options (CLI11; the values of
// the input options become actions through input_actions.h), the
// configuration file (must be JSON), the page location (URL or plain path)
// and the helper executable.
#ifndef QOR_PEER_PEER_OPTIONS_H_
#define QOR_PEER_PEER_OPTIONS_H_

#include <string>
#include <vector>

#include "peer/input_actions.h"

namespace peer {

// Exit status for bad options, an unreadable configuration or a missing page.
inline constexpr int kUsageErrorStatus = 2;
// Exit status when the time limit ends the run.
inline constexpr int kTimeoutStatus = 124;

// Roles of the sub-processes the peer starts besides the renderer.
inline constexpr char kGpuProcessType[] = "gpu-process";
inline constexpr char kUtilityProcessType[] = "utility";

// A process message sent to the renderer after the page has loaded: NAME
// with no argument, or NAME:TEXT with TEXT as its one STRING slot.
struct OutgoingMessage {
  std::string name;
  bool has_text = false;
  std::string text;
};

// A log line to relay into the page (qor::messages::kAddLogAppender).
struct RelayLogLine {
  std::string level;  // lower case
  std::string text;
};

struct PeerOptions {
  std::string url;          // as given: URL or plain path
  std::string config_file;  // empty: the configuration is "{}"
  std::string helper_path;  // empty: qor-helper beside the peer
  double timeout_seconds = 30;
  std::vector<RelayLogLine> relay_logs;
  int exit_after_load_ms = -1;  // < 0: stay until quit or timeout
  // Not empty: after the load, the input, --exit-after-load and the
  // screenshot wait until a console line containing this text has appeared.
  std::string wait_for;
  std::string log_file;
  bool jsonl = false;
  bool query_echo = false;
  // Show the page in a window (needs a display and the AppKit backend).
  bool window = false;
  // With --window: cover the whole screen without a border, above every
  // other window, as an assessment runs.
  bool locked_down = false;
  std::vector<ClickPoint> clicks;   // the clicks among |inputs|
  std::vector<InputAction> inputs;  // every input option, in order given
  std::vector<OutgoingMessage> messages;
  std::string screenshot_file;  // empty: no screenshot
  int view_width = 1280;        // the off-screen view the page paints into
  int view_height = 800;
  // Physical pixels per view pixel of the off-screen view's screen: the
  // view is painted (and --screenshot written) at its size times this.
  double device_scale = 1.0;
};

// What the command line asks for.
struct ParsedCommandLine {
  bool run = false;     // false: print |message| and exit with |exit_status|
  int exit_status = 0;  // 0 for --help, kUsageErrorStatus for bad options
  std::string message;  // help text or the error, ready to print
  PeerOptions options;
};

// Parses "WxH" (two positive integers, at most 16384 each).
bool ParseViewSize(const std::string& spec,
                   int* width,
                   int* height,
                   std::string* error);

ParsedCommandLine ParsePeerCommandLine(int argc, const char* const* argv);

// Splits "LEVEL:TEXT" at the first colon; the level is lower-cased and
// must not be empty. Returns false with |error| set otherwise.
bool ParseRelayLog(const std::string& spec,
                   RelayLogLine* line,
                   std::string* error);

// Parses "NAME" or "NAME:TEXT" (split at the first colon); the name must
// not be empty.
bool ParseOutgoingMessage(const std::string& spec,
                          OutgoingMessage* message,
                          std::string* error);

// Reads the configuration text: "{}" for an empty |path|; otherwise the
// file's content, which must be one JSON document. On failure returns false
// and a message that names the file but never shows its content.
bool LoadConfigurationText(const std::string& path,
                           std::string* text,
                           std::string* error);

// The URL to load for |url_or_path|: a URL stays as it is; anything else is
// a file path, made absolute and turned into a file: URL. A path that does
// not name a readable file is an error.
bool ResolvePageUrl(const std::string& url_or_path,
                    std::string* url,
                    std::string* error);

// |helper_path| when given, else "qor-helper" in |peer_directory|; the result
// must be an executable file.
bool ResolveHelperPath(const std::string& helper_path,
                       const std::string& peer_directory,
                       std::string* resolved,
                       std::string* error);

// Directory of the running executable ("" when it cannot be found).
std::string ExecutableDirectory();

}  // namespace peer

#endif  // QOR_PEER_PEER_OPTIONS_H_
