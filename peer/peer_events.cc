/*
 * Turns what happens in a run into JSON events and writes each as one line, either as JSON or as
 * readable text. The event builders share a shape: an object with a kind and the members that
 * belong to it. Message arguments become typed slots through ListToJson and ValueToJson, which
 * call each other for nested values. Secret redaction of message arguments, query texts and
 * host-call strings happens while the event is built, so both writers work on text already
 * redacted. A new kind needs a builder here and, for a readable form of its own, a branch in
 * ToReadableLine.
 */
#include "peer/peer_events.h"

#include <algorithm>
#include <memory>
#include <sstream>

#include <json/reader.h>
#include <json/writer.h>
#include <boost/algorithm/string/join.hpp>

#include "common/process_messages.h"
#include "common/secret_redaction.h"
#include "include/internal/cef_types.h"

namespace peer {

namespace {

// A slot keeps the CEF type beside the value, since JSON alone would not tell an INT from a
// DOUBLE. This form has no value and serves NULL and BINARY.
Json::Value Slot(const char* type) {
  Json::Value slot(Json::objectValue);
  slot["type"] = type;
  return slot;
}

// For example, the integer 5 becomes {"type":"INT","value":5}.
template <typename T>
Json::Value Slot(const char* type, const T& value) {
  Json::Value slot = Slot(type);
  slot["value"] = value;
  return slot;
}

// Declared ahead because dictionaries hold values and values can hold dictionaries.
Json::Value ValueToJson(CefRefPtr<CefValue> value, bool configuration);

// A member whose key counts as secret is replaced by a STRING slot with the redaction mark,
// whatever its real type, so a whole nested list or dictionary under that key disappears too. The
// other members are converted one by one. A null dictionary gives an empty object rather than JSON
// null.
Json::Value DictionaryToJson(CefRefPtr<CefDictionaryValue> dictionary,
                             bool configuration) {
  Json::Value members(Json::objectValue);
  if (!dictionary)
    return members;
  CefDictionaryValue::KeyList keys;
  dictionary->GetKeys(keys);
  for (const CefString& key : keys) {
    const std::string name = key.ToString();
    if (qor::IsSecretKey(name))
      members[name] = Slot("STRING", qor::kRedactedValue);
    else
      members[name] = ValueToJson(dictionary->GetValue(key), configuration);
  }
  return members;
}

// Converts one value of any CEF type, going down into lists and dictionaries. The configuration
// flag is handed on unchanged, so a string deep inside a configuration message is redacted just as
// one at the top.
Json::Value ValueToJson(CefRefPtr<CefValue> value, bool configuration) {
  if (!value)
    return Slot("NULL");
  switch (value->GetType()) {
    case VTYPE_BOOL:
      return Slot("BOOL", value->GetBool());
    case VTYPE_INT:
      return Slot("INT", value->GetInt());
    case VTYPE_DOUBLE:
      return Slot("DOUBLE", value->GetDouble());
    case VTYPE_STRING:
      return Slot("STRING", RedactForDisplay(value->GetString().ToString(),
                                             configuration));
    case VTYPE_LIST:
      return Slot("LIST", ListToJson(value->GetList(), configuration));
    case VTYPE_DICTIONARY:
      return Slot("DICTIONARY",
                  DictionaryToJson(value->GetDictionary(), configuration));
    case VTYPE_BINARY: {
      // Only the size of binary data is shown, not its bytes; ReadableSlot depends on this extra
      // member.
      Json::Value slot = Slot("BINARY");
      CefRefPtr<CefBinaryValue> binary = value->GetBinary();
      slot["size"] = Json::Int64(binary ? binary->GetSize() : 0);
      return slot;
    }
    case VTYPE_NULL:
    case VTYPE_INVALID:
    default:
      return Slot("NULL");
  }
}

// Looks at the object's direct members only. The argument has to be an object, because
// getMemberNames does not accept other JSON types such as arrays or strings.
bool HasSecretMember(const Json::Value& object) {
  for (const std::string& name : object.getMemberNames()) {
    if (qor::IsSecretKey(name))
      return true;
  }
  return false;
}

Json::Value Event(const char* kind) {
  Json::Value event(Json::objectValue);
  event["kind"] = kind;
  return event;
}

// Sent and received messages differ only in their kind. The message name decides how strictly
// strings in the arguments are redacted.
Json::Value MessageEvent(const char* kind,
                         int browser,
                         const std::string& name,
                         CefRefPtr<CefListValue> args) {
  Json::Value event = Event(kind);
  event["browser"] = browser;
  event["name"] = name;
  event["args"] = ListToJson(args, CarriesConfiguration(name));
  return event;
}

// Writes the text as a JSON string, with quotes and escapes, so that a line break inside it
// appears as \n and the readable event stays on one line.
std::string Quoted(const Json::Value& text) {
  return ToJsonLine(Json::Value(text.asString()));
}

// Declared ahead because lists of slots and single slots call each other.
std::string ReadableSlot(const Json::Value& slot);

std::string ReadableSlots(const Json::Value& slots) {
  std::vector<std::string> parts;
  for (const Json::Value& slot : slots)
    parts.push_back(ReadableSlot(slot));
  return "[" + boost::algorithm::join(parts, ", ") + "]";
}

// The readable form of one slot. A list holding the string hi, the integer 5 and three bytes of
// binary reads ["hi", INT 5, BINARY(3 bytes)]. Strings go without a type name because the quotes
// already show it, and a NULL slot is just its type.
std::string ReadableSlot(const Json::Value& slot) {
  const std::string type = slot["type"].asString();
  // Reading through a const reference matters: for a slot without a value, such as NULL, it yields
  // JSON null and adds no member.
  const Json::Value& value = slot["value"];
  if (type == "STRING")
    return Quoted(value);
  if (type == "BOOL" || type == "INT" || type == "DOUBLE")
    return type + " " + ToJsonLine(value);
  if (type == "LIST")
    return ReadableSlots(value);
  if (type == "DICTIONARY") {
    std::vector<std::string> parts;
    for (const std::string& key : value.getMemberNames())
      parts.push_back(Quoted(Json::Value(key)) + ": " +
                      ReadableSlot(value[key]));
    return "{" + boost::algorithm::join(parts, ", ") + "}";
  }
  if (type == "BINARY")
    return "BINARY(" + slot["size"].asString() + " bytes)";
  return type;
}

// The common start of browser events, for example: load browser 1.
std::string BrowserPrefix(const Json::Value& event) {
  return event["kind"].asString() + " browser " + event["browser"].asString();
}

}  // namespace

// Messages listed here have their strings redacted without the test for secret members that
// RedactForDisplay makes for others. A new message that carries configuration text has to be
// added.
bool CarriesConfiguration(const std::string& message_name) {
  return message_name == qor::messages::kSetQORConfiguration ||
         message_name == qor::messages::kSecurityUpdate;
}

// With the configuration flag the text goes straight to RedactSecrets. Otherwise it is parsed, and
// only an object with a secret key at its top level or directly inside its "config" object is
// redacted. Anything else comes back exactly as it was, with its spacing and member order, because
// the parsed form is used only for the test.
std::string RedactForDisplay(const std::string& text, bool configuration) {
  if (configuration)
    return qor::RedactSecrets(text);
  // Cheap test first: only a JSON object can hold a secret member.
  const size_t first = text.find_first_not_of(" \t\r\n");
  // Plain text such as hello stops here without the cost of parsing; so does text that is empty or
  // all white space.
  if (first == std::string::npos || text[first] != '{')
    return text;
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value root;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &root, &errors) ||
      !root.isObject()) {
    return text;
  }
  // The const access leaves root unchanged when there is no "config" member and gives null, which
  // the isObject test then rules out.
  const Json::Value& config = static_cast<const Json::Value&>(root)["config"];
  if (HasSecretMember(root) || (config.isObject() && HasSecretMember(config))) {
    return qor::RedactSecrets(text);
  }
  return text;
}

// An index past the end and a null list both give a NULL slot, so callers may ask for a slot
// without checking the length first.
Json::Value SlotToJson(CefRefPtr<CefListValue> list,
                       size_t index,
                       bool configuration) {
  if (!list || index >= list->GetSize())
    return Slot("NULL");
  return ValueToJson(list->GetValue(index), configuration);
}

// One slot for each argument, in order, so a slot's position in the array is the argument's index
// in the message. A null list gives an empty array.
Json::Value ListToJson(CefRefPtr<CefListValue> list, bool configuration) {
  Json::Value slots(Json::arrayValue);
  if (!list)
    return slots;
  for (size_t i = 0; i < list->GetSize(); ++i)
    slots.append(SlotToJson(list, i, configuration));
  return slots;
}

// Uses the names of the page's console methods. Severities without a case of their own fall to
// "log".
std::string ConsoleLevelName(int severity) {
  switch (severity) {
    case LOGSEVERITY_VERBOSE:
      return "debug";
    case LOGSEVERITY_WARNING:
      return "warn";
    case LOGSEVERITY_ERROR:
      return "error";
    case LOGSEVERITY_DEFAULT:
    case LOGSEVERITY_INFO:
    default:
      return "log";
  }
}

// The arguments start out as an array, so a process without any is shown with [] and not null.
Json::Value SubprocessEvent(const std::string& type,
                            const std::vector<std::string>& argv) {
  Json::Value event = Event("subprocess");
  event["type"] = type;
  Json::Value args(Json::arrayValue);
  for (const std::string& arg : argv)
    args.append(arg);
  event["argv"] = args;
  return event;
}

Json::Value ReceivedEvent(int browser,
                          const std::string& name,
                          CefRefPtr<CefListValue> args) {
  return MessageEvent("received", browser, name, args);
}

Json::Value SentEvent(int browser,
                      const std::string& name,
                      CefRefPtr<CefListValue> args) {
  return MessageEvent("sent", browser, name, args);
}

Json::Value ConsoleEvent(int browser,
                         int severity,
                         const std::string& message,
                         const std::string& source,
                         int line) {
  Json::Value event = Event("console");
  event["browser"] = browser;
  event["level"] = ConsoleLevelName(severity);
  event["message"] = message;
  event["source"] = source;
  event["line"] = line;
  return event;
}

Json::Value LoadEvent(int browser, const std::string& url) {
  Json::Value event = Event("load");
  event["browser"] = browser;
  event["url"] = url;
  return event;
}

// Named types are written as strings and the others as CEF's number, so a reader of the JSON must
// expect either. asString in ToReadableLine takes both.
Json::Value CursorEvent(int browser, int cursor_type) {
  Json::Value event = Event("cursor");
  event["browser"] = browser;
  switch (cursor_type) {
    case CT_POINTER:
      event["type"] = "pointer";
      break;
    case CT_HAND:
      event["type"] = "hand";
      break;
    case CT_IBEAM:
      event["type"] = "ibeam";
      break;
    default:
      event["type"] = cursor_type;
      break;
  }
  return event;
}

Json::Value DragStartEvent(int browser,
                           const std::string& text,
                           const std::string& url,
                           int operations) {
  Json::Value event = Event("drag-start");
  event["browser"] = browser;
  event["text"] = text;
  event["url"] = url;
  event["operations"] = operations;
  return event;
}

Json::Value DragCursorEvent(int browser, int operation) {
  Json::Value event = Event("drag-cursor");
  event["browser"] = browser;
  event["operation"] = operation;
  return event;
}

// The count is cast to a JSON integer type because size_t need not match one of Json::Value's
// constructors exactly.
Json::Value ImeRangeEvent(int browser, int from, int to, size_t rectangles) {
  Json::Value event = Event("ime-range");
  event["browser"] = browser;
  event["from"] = from;
  event["to"] = to;
  event["rectangles"] = static_cast<Json::UInt64>(rectangles);
  return event;
}

// Shares the kind "query" with QueryFailureEvent; the success member tells which of the two it is
// and so whether a response or an error follows. Request and response are both passed through the
// test for secret members.
Json::Value QuerySuccessEvent(int browser,
                              int64 query_id,
                              const std::string& request,
                              const std::string& response) {
  Json::Value event = Event("query");
  event["browser"] = browser;
  event["id"] = Json::Int64(query_id);
  event["request"] = RedactForDisplay(request, false);
  event["success"] = true;
  event["response"] = RedactForDisplay(response, false);
  return event;
}

// Has error_code and error_message where a success has response. Only the request is put through
// redaction.
Json::Value QueryFailureEvent(int browser,
                              int64 query_id,
                              const std::string& request,
                              int error_code,
                              const std::string& error_message) {
  Json::Value event = Event("query");
  event["browser"] = browser;
  event["id"] = Json::Int64(query_id);
  event["request"] = RedactForDisplay(request, false);
  event["success"] = false;
  event["error_code"] = error_code;
  event["error_message"] = error_message;
  return event;
}

Json::Value QueryCanceledEvent(int browser, int64 query_id) {
  Json::Value event = Event("query-canceled");
  event["browser"] = browser;
  event["id"] = Json::Int64(query_id);
  return event;
}

Json::Value ExitEvent(const std::string& type, int status) {
  Json::Value event = Event("exit");
  event["type"] = type;
  event["status"] = status;
  return event;
}

Json::Value PeerExitEvent(int status) {
  Json::Value event = Event("peer-exit");
  event["status"] = status;
  return event;
}

Json::Value WindowEvent(const std::string& state) {
  Json::Value event = Event("window");
  event["state"] = state;
  return event;
}

// Unlike message arguments, parameters are written as plain JSON values without a type slot. Null
// parameters give an empty object.
Json::Value HostCallEvent(int browser,
                          const std::string& call,
                          CefRefPtr<CefDictionaryValue> params) {
  Json::Value event = Event("host-call");
  event["browser"] = browser;
  event["call"] = call;
  Json::Value values(Json::objectValue);
  CefDictionaryValue::KeyList keys;
  if (params && params->GetKeys(keys)) {
    for (const CefString& key : keys) {
      const std::string name = key.ToString();
      switch (params->GetType(key)) {
        case VTYPE_BOOL:
          values[name] = params->GetBool(key);
          break;
        case VTYPE_INT:
          values[name] = params->GetInt(key);
          break;
        case VTYPE_DOUBLE:
          values[name] = params->GetDouble(key);
          break;
        case VTYPE_STRING:
          values[name] =
              RedactForDisplay(params->GetString(key).ToString(), false);
          break;
        // Nested lists, dictionaries, binary data and nulls are left out of the event altogether,
        // without a placeholder.
        default:
          break;
      }
    }
  }
  event["params"] = values;
  return event;
}

// Writes any JSON value on one line. Objects get the member order below at their top level only;
// nested objects are written by JsonCpp in name order. A cursor event, for example, becomes
// {"kind":"cursor","type":"hand","browser":1}.
std::string ToJsonLine(const Json::Value& event) {
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "";
  builder["emitUTF8"] = true;
  if (!event.isObject())
    return Json::writeString(builder, event);
  // Members in a fixed, readable order (the kind first); any other member
  // follows in name order.
  static const char* const kOrder[] = {
      "kind",     "type",       "browser",       "name", "id",      "level",
      "message",  "source",     "line",          "url",  "request", "success",
      "response", "error_code", "error_message", "argv", "args",    "status"};
  // First the known members that this event has, in table order, then the rest. A drag-cursor
  // event has kind and browser from the table, and operation follows them. A member missing from
  // the table is therefore still written, only later.
  std::vector<std::string> names;
  for (const char* name : kOrder) {
    if (event.isMember(name))
      names.push_back(name);
  }
  for (const std::string& name : event.getMemberNames()) {
    if (std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  }
  std::string line = "{";
  for (const std::string& name : names) {
    // The opening brace alone makes the size 1, so the comma is left out before the first member
    // only.
    if (line.size() > 1)
      line += ",";
    line += Json::writeString(builder, Json::Value(name)) + ":" +
            Json::writeString(builder, event[name]);
  }
  return line + "}";
}

// Picks the layout by kind and reads the members that kind's builder has set, so a member renamed
// in a builder must be renamed here as well. Numbers are turned into text by asString.
std::string ToReadableLine(const Json::Value& event) {
  const std::string kind = event["kind"].asString();
  if (kind == "subprocess") {
    std::vector<std::string> argv;
    for (const Json::Value& arg : event["argv"])
      argv.push_back(arg.asString());
    return "subprocess " + event["type"].asString() + ": " +
           boost::algorithm::join(argv, " ");
  }
  if (kind == "received" || kind == "sent") {
    return BrowserPrefix(event) + ": " + event["name"].asString() + " " +
           ReadableSlots(event["args"]);
  }
  // For example: console browser 1 log: hello (app.js:3).
  if (kind == "console") {
    return BrowserPrefix(event) + " " + event["level"].asString() + ": " +
           event["message"].asString() + " (" + event["source"].asString() +
           ":" + event["line"].asString() + ")";
  }
  if (kind == "load")
    return BrowserPrefix(event) + ": " + event["url"].asString();
  if (kind == "cursor")
    return BrowserPrefix(event) + ": " + event["type"].asString();
  if (kind == "drag-start") {
    return BrowserPrefix(event) + ": " + Quoted(event["text"]) + " " +
           Quoted(event["url"]) + " operations " +
           event["operations"].asString();
  }
  if (kind == "drag-cursor")
    return BrowserPrefix(event) + ": operation " +
           event["operation"].asString();
  // For example: ime-range browser 1: 0-3, 3 rectangles.
  if (kind == "ime-range") {
    return BrowserPrefix(event) + ": " + event["from"].asString() + "-" +
           event["to"].asString() + ", " + event["rectangles"].asString() +
           " rectangles";
  }
  // An echoed query reads: query browser 1 #7 "ping": success "ping". Request, response and error
  // message are quoted, so that their ends can be told from the words around them.
  if (kind == "query") {
    std::string line = BrowserPrefix(event) + " #" + event["id"].asString() +
                       " " + Quoted(event["request"]) + ": ";
    if (event["success"].asBool())
      return line + "success " + Quoted(event["response"]);
    return line + "failure " + event["error_code"].asString() + " " +
           Quoted(event["error_message"]);
  }
  if (kind == "query-canceled")
    return BrowserPrefix(event) + " #" + event["id"].asString();
  if (kind == "exit") {
    return "exit " + event["type"].asString() + ": status " +
           event["status"].asString();
  }
  if (kind == "peer-exit")
    return "peer-exit: status " + event["status"].asString();
  // Kinds without a branch above, such as window and host-call, are shown as their JSON line.
  return ToJsonLine(event);
}

}  // namespace peer
