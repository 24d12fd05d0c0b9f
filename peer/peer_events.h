// The events qor-peer reports, built as JSON objects (one per output line
// with --jsonl) and rendered either as compact JSON or as a readable line.
// Configuration text inside printed messages is redacted here, so no secret
// reaches the output or the log file. Pure functions: no process needed.
#ifndef QOR_PEER_PEER_EVENTS_H_
#define QOR_PEER_PEER_EVENTS_H_

#include <string>
#include <vector>

#include <json/value.h>

#include "include/cef_values.h"

namespace peer {

// True for messages whose STRING slots carry configuration text
// ("SetQORConfiguration", "securityUpdate"): they are always redacted.
bool CarriesConfiguration(const std::string& message_name);

// |text| as it may be shown. Configuration text goes through
// qor::RedactSecrets (unparsable text becomes "<N bytes>"); other text is
// redacted only when it is a JSON object holding a secret member.
std::string RedactForDisplay(const std::string& text, bool configuration);

// One slot as {"type":"...","value":...}; a list as an array of slots.
Json::Value SlotToJson(CefRefPtr<CefListValue> list,
                       size_t index,
                       bool configuration);
Json::Value ListToJson(CefRefPtr<CefListValue> list, bool configuration);

// Console severity as a page-level name ("debug", "log", "warn", "error").
std::string ConsoleLevelName(int severity);

Json::Value SubprocessEvent(const std::string& type,
                            const std::vector<std::string>& argv);
Json::Value ReceivedEvent(int browser,
                          const std::string& name,
                          CefRefPtr<CefListValue> args);
Json::Value SentEvent(int browser,
                      const std::string& name,
                      CefRefPtr<CefListValue> args);
Json::Value ConsoleEvent(int browser,
                         int severity,
                         const std::string& message,
                         const std::string& source,
                         int line);
Json::Value LoadEvent(int browser, const std::string& url);
// The cursor over the view changed: "pointer", "hand", "ibeam" or the
// cef_cursor_type_t number of any other.
Json::Value CursorEvent(int browser, int cursor_type);
// The page started a drag of `text` and `url` with the drag operations
// `operations` allowed (CefRenderHandler::StartDragging).
Json::Value DragStartEvent(int browser,
                           const std::string& text,
                           const std::string& url,
                           int operations);
// The operation the page accepts for the drag over it (0: none).
Json::Value DragCursorEvent(int browser, int operation);
// Where an input method's composition is: its range in the focused field
// and the number of character rectangles given.
Json::Value ImeRangeEvent(int browser, int from, int to, size_t rectangles);
// A cefQuery and its answer: success with |response|, or failure with
// |error_code| and |error_message|.
Json::Value QuerySuccessEvent(int browser,
                              int64 query_id,
                              const std::string& request,
                              const std::string& response);
Json::Value QueryFailureEvent(int browser,
                              int64 query_id,
                              const std::string& request,
                              int error_code,
                              const std::string& error_message);
Json::Value QueryCanceledEvent(int browser, int64 query_id);
Json::Value ExitEvent(const std::string& type, int status);
Json::Value PeerExitEvent(int status);
// What the window of --window did: "shown", "painted", "overlay-shown",
// "overlay-hidden", "closed".
Json::Value WindowEvent(const std::string& state);
// One call the browser host received (kind as the runtime names it) with
// its parameters.
Json::Value HostCallEvent(int browser,
                          const std::string& call,
                          CefRefPtr<CefDictionaryValue> params);

// Compact one-line JSON (no trailing newline).
std::string ToJsonLine(const Json::Value& event);
// A readable line for people (no trailing newline).
std::string ToReadableLine(const Json::Value& event);

}  // namespace peer

#endif  // QOR_PEER_PEER_EVENTS_H_
