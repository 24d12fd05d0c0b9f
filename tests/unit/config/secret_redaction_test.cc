// Redaction of configuration texts for log lines.
#include "common/secret_redaction.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <string>

namespace {

// Inputs are parsed and written back, so the expected texts have no spaces and list members by
// name: "a" comes before "secret". Text that does not parse is replaced by its length; the row
// without a closing brace has 16 bytes. After a complete first value the rest is dropped, secret
// included.
TEST(SecretRedactionTest, RedactsSecretMembersOnly) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {R"({"secret": "abc", "a": 1})", R"({"a":1,"secret":"[redacted]"})"},
      {R"({"config": {"secret": 5, "b": "x"}})",
       R"({"config":{"b":"x","secret":"[redacted]"}})"},
      {R"({"SECRET": {"deep": "abc"}})", R"({"SECRET":"[redacted]"})"},
      {R"({"other": {"secret": "x"}})", R"({"other":{"secret":"[redacted]"}})"},
      {R"({"a": "é"})", R"({"a":"é"})"},
      {R"([1, {"secret": "x"}])", R"([1,{"secret":"[redacted]"}])"},
      {"7", "7"},
      {R"({"secret": "abc")", "<16 bytes>"},
      {"", "<0 bytes>"},
      {R"({"a": 1} {"secret": "abc"})", R"({"a":1})"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, qor::RedactSecrets(std::string(c.text))) << c.text;
}

TEST(SecretRedactionTest, DeepNestingIsUnreadableNotACrash) {
  std::string deep(5000, '[');
  EXPECT_EQ("<5000 bytes>", qor::RedactSecrets(deep));
  Json::Value root;
  // Closing all 5000 brackets leaves depth as the only reason to fail; the unclosed text above
  // would be rejected anyway.
  EXPECT_FALSE(
      qor::ParseConfigurationJson(deep + std::string(5000, ']'), &root));
}

TEST(SecretRedactionTest, RedactValueByKey) {
  EXPECT_EQ("[redacted]", qor::RedactValue("secret", "v"));
  EXPECT_EQ("[redacted]", qor::RedactValue("Secret", "v"));
  // The whole key must match, so one extra letter lets the value through.
  EXPECT_EQ("v", qor::RedactValue("secrets", "v"));
  EXPECT_TRUE(qor::IsSecretKey("sEcReT"));
  EXPECT_FALSE(qor::IsSecretKey(""));
}

}  // namespace
