// JSON members onto a page object: the type mapping of the platform
// information and the ERROR line for members that have no V8 form.
#include "bridge/json_to_v8.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "tests/support/log_capture.h"
#include "tests/unit/bridge/bridge_test_host.h"

namespace bridge_test {
namespace {

using qor_test::LogCapture;

class JsonToV8Test : public BridgeTest {
 protected:
  // A parse failure is recorded as a non-fatal failure with the reader's message, and the test
  // carries on with whatever value came out. newCharReader() returns an owning raw pointer, hence
  // the unique_ptr.
  Json::Value Parse(const std::string& text) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(
        reader->parse(text.data(), text.data() + text.size(), &value, &errors))
        << errors;
    return value;
  }
};

TEST_F(JsonToV8Test, ScalarsBecomePropertiesOthersAreLogged) {
  const char* const kLogger = "com.qor.sb.BridgeJsonTest";
  LogCapture log(kLogger);
  Json::Value json = Parse(
      "{\"s\": \"text\", \"i\": -7, \"r\": 2.5, \"b\": true, \"n\": null,"
      " \"a\": [1], \"o\": {\"x\": 1}, \"big\": 5000000000,"
      " \"existing\": \"replaced\"}");
  // Stored explicitly as an unsigned integer. 4000000000 is above the signed 32-bit maximum of
  // 2147483647, so a conversion through int would show up here as -294967296.
  json["u"] = Json::Value(Json::UInt(4000000000u));
  CefRefPtr<CefV8Value> object =
      Eval("var target = {existing: 'old', mine: 'kept'}; target");
  bridge::SetJsonMembers(json, object, log4cxx::Logger::getLogger(kLogger));

  // JSON.stringify keeps insertion order: "existing" is overwritten in its old place, "mine" stays
  // untouched, and the new members follow in jsoncpp's sorted key order. "a", "n" and "o" must be
  // absent.
  EXPECT_EQ(
      "{\"existing\":\"replaced\",\"mine\":\"kept\",\"b\":true,\"big\":"
      "5000000000,\"i\":-7,\"r\":2.5,\"s\":\"text\",\"u\":4000000000}",
      Eval("JSON.stringify(target)")->GetStringValue().ToString());
  EXPECT_TRUE(Eval("Number.isInteger(target.i)")->GetBoolValue());

  const auto errors = log.MessagesAt("ERROR");
  ASSERT_EQ(3u, errors.size());
  // Members in jsoncpp's order: "a" (array), "n" (null), "o" (object).
  EXPECT_EQ(0u, errors[0].find("Invalid JSON PlatformInfo Key: a -> "));
  // The line ends with jsoncpp's numeric value type in parentheses: 6 for an array, 0 for null and
  // 7 for an object.
  EXPECT_EQ("(6)", errors[0].substr(errors[0].size() - 3));
  EXPECT_EQ(0u, errors[1].find("Invalid JSON PlatformInfo Key: n -> null"));
  EXPECT_EQ("(0)", errors[1].substr(errors[1].size() - 3));
  EXPECT_EQ(0u, errors[2].find("Invalid JSON PlatformInfo Key: o -> "));
  EXPECT_EQ("(7)", errors[2].substr(errors[2].size() - 3));
}

TEST_F(JsonToV8Test, NonObjectsSetNothing) {
  // One object serves all four texts, so a property set by an earlier pass would still be there in
  // the later ones.
  CefRefPtr<CefV8Value> object = Eval("var empty = {}; empty");
  for (const char* text : {"null", "[1, 2]", "\"text\"", "5"}) {
    SCOPED_TRACE(text);
    bridge::SetJsonMembers(Parse(text), object,
                           log4cxx::Logger::getLogger("com.qor.sb.Test"));
    EXPECT_EQ("{}", Eval("JSON.stringify(empty)")->GetStringValue().ToString());
  }
}

}  // namespace
}  // namespace bridge_test
