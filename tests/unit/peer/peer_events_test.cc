// Output formatting of qor-peer: slots, event objects, JSON and readable
// lines, and the redaction of secrets in printed configuration text.
#include "peer/peer_events.h"

#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <json/reader.h>
#include <boost/filesystem.hpp>

#include "include/cef_process_message.h"
#include "peer/event_printer.h"
#include "tests/support/peer_runner.h"

namespace {

using qor_test::ParseJson;

// One list holding a slot of every type.
CefRefPtr<CefListValue> EveryType() {
  // The slot numbers here must match the order of the rows in the expected JSON of
  // SlotsOfEveryType, which compares the two by index.
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetSize(1);  // slot 0 stays NULL
  list->SetBool(1, true);
  list->SetInt(2, 7);
  list->SetDouble(3, 2.5);
  // Holds quotes and the two UTF-8 bytes of U+00E9, so the comparison also covers escaping and
  // text outside ASCII.
  list->SetString(4, "text \"quoted\" \xC3\xA9");
  CefRefPtr<CefListValue> inner = CefListValue::Create();
  inner->SetInt(0, -1);
  inner->SetString(1, "x");
  // Slots 5 and 6 are containers, so the conversion has to descend and wrap each inner value with
  // its own type.
  list->SetList(5, inner);
  CefRefPtr<CefDictionaryValue> dictionary = CefDictionaryValue::Create();
  dictionary->SetBool("flag", false);
  // The key has a capital S here, while the secrets test below uses lower case and all capitals;
  // the value must be hidden under each spelling.
  dictionary->SetString("Secret", "hunter2");
  list->SetDictionary(6, dictionary);
  // Only the byte count, 3, is expected in the JSON, not the bytes.
  const char bytes[] = {1, 2, 3};
  list->SetBinary(7, CefBinaryValue::Create(bytes, sizeof(bytes)));
  return list;
}

TEST(PeerEventsTest, SlotsOfEveryType) {
  // With the flag false, the value under "Secret" must already come out as "[redacted]".
  const Json::Value slots = peer::ListToJson(EveryType(), false);
  const Json::Value expected = ParseJson(R"([
    {"type":"NULL"},
    {"type":"BOOL","value":true},
    {"type":"INT","value":7},
    {"type":"DOUBLE","value":2.5},
    {"type":"STRING","value":"text \"quoted\" \u00e9"},
    {"type":"LIST","value":[{"type":"INT","value":-1},
                            {"type":"STRING","value":"x"}]},
    {"type":"DICTIONARY","value":{"flag":{"type":"BOOL","value":false},
                                  "Secret":{"type":"STRING",
                                            "value":"[redacted]"}}},
    {"type":"BINARY","size":3}
  ])");
  // A wrong size ends the test here, so the loop compares slots that exist on both sides and a
  // failure names the one slot that differs.
  ASSERT_EQ(slots.size(), expected.size());
  for (Json::ArrayIndex i = 0; i < slots.size(); ++i) {
    EXPECT_EQ(slots[i], expected[i]) << peer::ToJsonLine(slots[i]) << " vs "
                                     << peer::ToJsonLine(expected[i]);
  }
  // The list has slots 0 to 7, so 99 lies past its end and must read as a NULL slot rather than
  // fail.
  EXPECT_EQ(peer::SlotToJson(EveryType(), 99, false)["type"], "NULL");
  // A null list must give an empty array, not a JSON null.
  EXPECT_EQ(peer::ListToJson(nullptr, false), Json::Value(Json::arrayValue));
}

// Checks each event in two forms: as a JSON object that survives being printed and parsed again,
// and as the line meant for people.
TEST(PeerEventsTest, EventObjects) {
  CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("event");
  message->GetArgumentList()->SetString(0, "Name");
  message->GetArgumentList()->SetInt(1, 3);

  // The json text is parsed before it is compared, so its member order does not matter; the
  // readable text must match character for character.
  struct Case {
    Json::Value event;
    const char* json;
    const char* readable;
  };
  // A null argument list must print as empty args, and LOGSEVERITY_INFO must appear as "log". Both
  // query rows share one kind: success carries a response, failure an error code and message
  // instead.
  const Case cases[] = {
      {peer::SubprocessEvent("renderer",
                             {"/bin/qor-helper", "--type=renderer"}),
       R"({"kind":"subprocess","type":"renderer","argv":["/bin/qor-helper","--type=renderer"]})",
       "subprocess renderer: /bin/qor-helper --type=renderer"},
      {peer::ReceivedEvent(1, "event", message->GetArgumentList()),
       R"({"kind":"received","browser":1,"name":"event","args":[{"type":"STRING","value":"Name"},{"type":"INT","value":3}]})",
       "received browser 1: event [\"Name\", INT 3]"},
      {peer::SentEvent(2, "AddLogAppender", nullptr),
       R"({"kind":"sent","browser":2,"name":"AddLogAppender","args":[]})",
       "sent browser 2: AddLogAppender []"},
      {peer::ConsoleEvent(1, LOGSEVERITY_INFO, "hi", "file:///p.html", 4),
       R"({"kind":"console","browser":1,"level":"log","message":"hi","source":"file:///p.html","line":4})",
       "console browser 1 log: hi (file:///p.html:4)"},
      {peer::LoadEvent(1, "file:///p.html"),
       R"({"kind":"load","browser":1,"url":"file:///p.html"})",
       "load browser 1: file:///p.html"},
      {peer::QuerySuccessEvent(1, 5, "ping", "ping"),
       R"({"kind":"query","browser":1,"id":5,"request":"ping","success":true,"response":"ping"})",
       "query browser 1 #5 \"ping\": success \"ping\""},
      {peer::QueryFailureEvent(1, 6, "ping", 404, "unhandled"),
       R"({"kind":"query","browser":1,"id":6,"request":"ping","success":false,"error_code":404,"error_message":"unhandled"})",
       "query browser 1 #6 \"ping\": failure 404 \"unhandled\""},
      {peer::ExitEvent("gpu-process", 0),
       R"({"kind":"exit","type":"gpu-process","status":0})",
       "exit gpu-process: status 0"},
      {peer::PeerExitEvent(124), R"({"kind":"peer-exit","status":124})",
       "peer-exit: status 124"},
  };
  for (const Case& c : cases) {
    // Json::Value equality ignores member order but not value types, so a number stored as a
    // string or a double would fail here.
    EXPECT_EQ(c.event, ParseJson(c.json)) << peer::ToJsonLine(c.event);
    const std::string line = peer::ToJsonLine(c.event);
    // Output is one event per line, so a line break inside an event would split it for a reader
    // that goes line by line.
    EXPECT_EQ(line.find('\n'), std::string::npos);
    EXPECT_EQ(ParseJson(line), c.event);
    EXPECT_EQ(peer::ToReadableLine(c.event), c.readable);
  }
  // The table above covers only the info level; the other names are checked directly.
  EXPECT_EQ(peer::ConsoleLevelName(LOGSEVERITY_WARNING), "warn");
  EXPECT_EQ(peer::ConsoleLevelName(LOGSEVERITY_ERROR), "error");
  EXPECT_EQ(peer::ConsoleLevelName(LOGSEVERITY_VERBOSE), "debug");
}

// Sends the same text through both event builders and both printers, once as a direct argument and
// once inside a nested list, and looks for the secret word in what comes out.
TEST(PeerEventsTest, SecretsNeverReachTheOutput) {
  struct Case {
    const char* name;
    const char* text;
    bool redacted;  // the printed text differs from the original
  };
  // The message name matters: text under SetQORConfiguration is hidden even when it is not JSON,
  // while plain text under "event" is shown. JSON under "event" is hidden when it has a secret
  // key, also one level down, and left alone otherwise.
  const Case cases[] = {
      {"SetQORConfiguration", R"({"secret":"hunter2","a":1})", true},
      {"SetQORConfiguration", R"({"config":{"SECRET":"hunter2"}})", true},
      {"SetQORConfiguration", "not json hunter2", true},
      {"securityUpdate", R"({"secret":"hunter2"})", true},
      {"event", R"({"config":{"secret":"hunter2"},"b":2})", true},
      {"event", R"({"secret":"hunter2"})", true},
      {"event", "plain text", false},
      {"event", R"({"nothing":"to hide"})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.text);
    CefRefPtr<CefListValue> args = CefListValue::Create();
    args->SetString(0, c.text);
    CefRefPtr<CefListValue> nested = CefListValue::Create();
    nested->SetString(0, c.text);
    args->SetList(1, nested);
    for (const Json::Value& event : {peer::ReceivedEvent(1, c.name, args),
                                     peer::SentEvent(1, c.name, args)}) {
      const std::string json = peer::ToJsonLine(event);
      const std::string readable = peer::ToReadableLine(event);
      EXPECT_EQ(json.find("hunter2"), std::string::npos) << json;
      EXPECT_EQ(readable.find("hunter2"), std::string::npos) << readable;
      const std::string shown = event["args"][0]["value"].asString();
      // Guards against hiding too much as well as too little: the last two rows must come out
      // unchanged. One side is a std::string, so this compares contents and not pointers.
      EXPECT_EQ(shown != c.text, c.redacted) << shown;
      // The copy in the nested list must be treated exactly like the direct argument.
      EXPECT_EQ(event["args"][1]["value"][0]["value"].asString(), shown);
    }
  }
  // Query texts follow the same rule.
  const Json::Value query =
      peer::QuerySuccessEvent(1, 1, R"({"secret":"hunter2"})", "ok");
  EXPECT_EQ(peer::ToJsonLine(query).find("hunter2"), std::string::npos);
}

TEST(PeerEventsTest, PrinterWritesJsonOrReadableLinesAndTheLogFile) {
  // unique_path replaces each % with a random hexadecimal digit, so test runs at the same time do
  // not share a log file.
  const auto log_path = boost::filesystem::temp_directory_path() /
                        boost::filesystem::unique_path("qor-peer-%%%%.log");
  std::ostringstream json_out, readable_out, err;
  {
    // The inner scope destroys both printers before the log file is read back below.
    peer::EventPrinter json_printer(json_out, err, true);
    peer::EventPrinter readable_printer(readable_out, err, false);
    std::string error;
    ASSERT_TRUE(readable_printer.OpenLogFile(log_path.string(), &error));
    json_printer.Print(peer::LoadEvent(1, "file:///p.html"));
    readable_printer.Print(peer::LoadEvent(1, "file:///p.html"));
    readable_printer.Error("something failed");
    // Opening a log in a directory that does not exist must return false and leave the printer to
    // the caller, not end the process.
    EXPECT_FALSE(json_printer.OpenLogFile("/no/such/dir/peer.log", &error));
  }
  EXPECT_EQ(json_out.str(),
            "{\"kind\":\"load\",\"browser\":1,\"url\":\"file:///p.html\"}\n");
  EXPECT_EQ(readable_out.str(), "load browser 1: file:///p.html\n");
  // Both printers share this stream, so the exact match also shows that the failed OpenLogFile
  // wrote nothing to it.
  EXPECT_EQ(err.str(), "qor-peer: something failed\n");

  std::ifstream log(log_path.string());
  std::string first, second;
  std::getline(log, first);
  std::getline(log, second);
  // The search text starts with a space because a log line has a prefix before the event, whose
  // contents the test does not fix.
  EXPECT_NE(first.find(" load browser 1: file:///p.html"), std::string::npos);
  EXPECT_NE(second.find(" error: something failed"), std::string::npos);
  boost::filesystem::remove(log_path);
}

}  // namespace
