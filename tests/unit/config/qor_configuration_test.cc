// The configuration store: which keys are taken on each road, where values
// end up, lists, failures, change callbacks, conversions and log redaction.
#include "config/qor_configuration.h"

#include <stdexcept>

#include "common/secret_redaction.h"
#include "logging/log_proxy_appender.h"

#include "tests/unit/config/config_test_support.h"

namespace {

using QORConfigurationTest = ConfigTest;

// Applies `text` on the chosen road.
void Apply(QORConfiguration* config, const std::string& text, bool enforced) {
  // ApplyConfiguration() refuses top-level keys outside the whitelist, while
  // parseJSONConfiguration() with false takes them. Both raise std::runtime_error on text they
  // cannot use, which the callers of this helper rely on.
  if (enforced)
    config->ApplyConfiguration(text);
  else
    config->parseJSONConfiguration(text, false);
}

TEST_F(QORConfigurationTest, WhitelistAndIgnoredKeysOnBothRoads) {
  const std::string text =
      R"({"toolkitUrl": "https://toolkit", "createDate": "2020",)"
      R"( "otherKey": "other"})";
  struct Case {
    bool enforced;
    const char* other_value;
    int skipped_lines;
  };
  // Only otherKey depends on the road. toolkitUrl is stored on both, and createDate is dropped on
  // both, even where the whitelist is not enforced.
  const Case cases[] = {{true, "", 1}, {false, "other", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.enforced ? "whitelist enforced" : "not enforced");
    QORConfiguration::ResetForTesting();
    config_ = QORConfiguration::get();
    ClearLog();
    Apply(config_, text, c.enforced);
    EXPECT_EQ("https://toolkit", config_->GetConfig("toolkitUrl"));
    EXPECT_EQ("", config_->GetConfig("createDate"));
    EXPECT_EQ(c.other_value, config_->GetConfig("otherKey"));
    // The colon and space before the name matter: the "Parsing: " line shows the document itself
    // and so contains createDate, but as a quoted member name that this pattern does not match.
    EXPECT_EQ(0, CountLogLines(": createDate"));  // No key line at all.
    EXPECT_EQ(c.skipped_lines,
              CountLogLines("Skipped non-whitelist key: otherKey"));
    EXPECT_EQ(1, CountLogLines("Setting config variable: toolkitUrl"));
    // The digit runs opposite to c.enforced: 0 is logged when the whitelist is enforced and 1 when
    // it is not.
    EXPECT_EQ(1, CountLogLines(std::string("Parsing: ") +
                               (c.enforced ? "0" : "1") + " config: ["));
    EXPECT_EQ(1, CountLogLines("Read QOR configuration, pid="));
  }
}

TEST_F(QORConfigurationTest, NestedConfigMembersNeedWhitelistAndScalar) {
  for (bool enforced : {true, false}) {
    SCOPED_TRACE(enforced);
    QORConfiguration::ResetForTesting();
    config_ = QORConfiguration::get();
    ClearLog();
    // Inside "config" the whitelist holds on both roads, so the loop expects the same outcome
    // twice. This differs from top-level keys, which the second road takes freely.
    Apply(config_,
          R"({"config": {"schoolName": "North", "AllowAltTab": true,)"
          R"( "extraList": [1, 2], "baseUrl": {"nested": 1}}})",
          enforced);
    EXPECT_EQ("North", config_->GetConfig("schoolName"));
    // A nested value is stored under its bare name; the "config." prefix appears only in the log
    // line.
    EXPECT_EQ("", config_->GetConfig("config.schoolName"));
    EXPECT_FALSE(config_->getPermission("AllowAltTab"));
    EXPECT_EQ(1,
              CountLogLines(
                  "Setting nested config object variable: config.schoolName"));
    // The two digits say whether the value has a text form and whether the key is on the
    // whitelist. AllowAltTab is true but not listed, giving 1/0; extraList fails both tests, 0/0;
    // baseUrl is listed but holds an object, 0/1.
    EXPECT_TRUE(HasLogLineEndingWith(
        "Unable to set config variable [AllowAltTab] String/Whitelist: 1/0"));
    EXPECT_TRUE(HasLogLineEndingWith(
        "Unable to set config variable [extraList] String/Whitelist: 0/0"));
    EXPECT_TRUE(HasLogLineEndingWith(
        "Unable to set config variable [baseUrl] String/Whitelist: 0/1"));
  }
}

TEST_F(QORConfigurationTest, ValueTextDecidesBetweenPermissionAndText) {
  struct Case {
    const char* json_value;
    bool is_permission;
    bool permission;
    const char* text;
  };
  const Case cases[] = {
      {R"("TRUE")", true, true, ""},     {R"("True")", true, true, ""},
      {"true", true, true, ""},          {R"("false")", true, false, ""},
      {R"("yes")", false, false, "yes"}, {"1", false, false, "1"},
      {"null", false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json_value);
    QORConfiguration::ResetForTesting();
    config_ = QORConfiguration::get();
    // The permission is first set to the opposite of what the row expects, so a matching result
    // can only come from the parsed text and not from the default.
    config_->setSecurity("AllowAltTab", !c.permission);
    config_->parseJSONConfiguration(
        std::string(R"({"AllowAltTab": )") + c.json_value + "}", false);
    if (c.is_permission) {
      EXPECT_EQ(c.permission, config_->getPermission("allowalttab"));
      EXPECT_EQ(c.permission, QORConfiguration::checkPermission("ALLOWALTTAB"));
    }
    // A value goes to one place only: where it became a permission, the text stays empty. The
    // number 1 is not taken as a permission but kept as the text "1".
    EXPECT_EQ(c.text, config_->GetConfig("AllowAltTab"));
  }
}

TEST_F(QORConfigurationTest, OuIdsArrayReplacesTheListAStringIsAText) {
  config_->ApplyConfiguration(R"({"ouIds": ["old"]})");
  config_->ApplyConfiguration(R"({"ouIds": ["unit", 2, true]})");
  // The second array replaces "old" instead of adding to it, and its scalars are turned into text,
  // so 2 becomes "2" and true becomes "true".
  EXPECT_EQ((std::vector<std::string>{"unit", "2", "true"}),
            config_->GetOuIdList());
  config_->ApplyConfiguration(R"({"ouIds": "single"})");
  EXPECT_EQ("single", config_->GetConfig("ouIds"));
  // The string form is stored as an ordinary value and leaves the three list entries from the
  // array in place.
  EXPECT_EQ(3u, config_->GetOuIdList().size());
}

TEST_F(QORConfigurationTest, UnreadableTextRaisesAndLeavesStoreUnchanged) {
  config_->ApplyConfiguration(R"({"toolkitUrl": "kept"})");
  const std::string merged_before = config_->GetMergedConfig().toStyledString();
  struct Case {
    const char* text;
    bool not_json;
  };
  // The last two rows are valid JSON with an array at the top. They are refused with the same
  // exception, but without the "Error reading config file: " line, which is for text that does not
  // parse.
  const Case cases[] = {
      {"", true},
      {"{\"toolkitUrl\": ", true},
      {"not json at all", true},
      {R"(["toolkitUrl", "changed"])", false},
      {R"([{"toolkitUrl": "changed"}])", false},
  };
  for (const Case& c : cases) {
    for (bool enforced : {true, false}) {
      SCOPED_TRACE(std::string(c.text) + (enforced ? " enforced" : ""));
      ClearLog();
      try {
        Apply(config_, c.text, enforced);
        // ADD_FAILURE() records the failure and carries on, so the checks on the store below still
        // run when nothing is thrown.
        ADD_FAILURE() << "no error raised";
      } catch (const std::runtime_error& error) {
        EXPECT_STREQ("Failed to read config file", error.what());
      }
      EXPECT_EQ("kept", config_->GetConfig("toolkitUrl"));
      EXPECT_EQ(merged_before, config_->GetMergedConfig().toStyledString());
      EXPECT_EQ(1, CountLogLines("Couldn't read config: ["));
      EXPECT_EQ(0, CountLogLines("Setting config"));
      if (enforced) {
        // The raw text is kept even though it was refused, so GetConfigText() can differ from what
        // the store actually holds.
        EXPECT_EQ(c.text, config_->GetConfigText());
        EXPECT_EQ(c.not_json ? 1 : 0,
                  CountLogLines("Error reading config file: "));
        if (c.not_json) {
          // The line ends with the length of the text in bytes: "not json at all" gives 15 and the
          // empty text gives 0.
          EXPECT_TRUE(
              HasLogLineEndingWith("QORConfiguration.json : " +
                                   std::to_string(std::string(c.text).size())));
        }
      }
    }
  }
}

TEST_F(QORConfigurationTest, ScalarTopLevelStoresNothing) {
  // A scalar at the top level is accepted without an exception, unlike an array, and the closing
  // "Read QOR configuration" line is still written.
  for (const char* text : {"null", "5", "\"text\"", "true"}) {
    ClearLog();
    config_->ApplyConfiguration(text);
    EXPECT_EQ(0, CountLogLines("Setting config variable"));
    EXPECT_EQ(1, CountLogLines("Read QOR configuration"));
  }
}

TEST_F(QORConfigurationTest, MergedConfigKeepsLatestMembers) {
  config_->ApplyConfiguration(R"({"a": 1, "b": {"c": 2}})");
  config_->ApplyConfiguration(R"({"b": 3, "d": "x"})");
  EXPECT_EQ(1, config_->GetMergedConfig()["a"].asInt());
  // Merging works on whole top-level members: the object {"c": 2} is replaced by 3, while "a",
  // absent from the second document, survives.
  EXPECT_EQ(3, config_->GetMergedConfig()["b"].asInt());
  EXPECT_EQ("x", config_->GetMergedConfig()["d"].asString());
}

// RecordChange() is a free function without access to the fixture, so it leaves what it received
// in globals. They outlive a test, which is why the counter is set to zero before use.
int g_callback_calls = 0;
std::string g_callback_key;
std::string g_callback_value;
void RecordChange(std::string key, std::string value) {
  ++g_callback_calls;
  g_callback_key = key;
  g_callback_value = value;
}

TEST_F(QORConfigurationTest, ChangeCallbacksRunOnlyOnChange) {
  g_callback_calls = 0;
  config_->RegisterChangeCallback("toolkitUrl", &RecordChange);
  config_->RegisterChangeCallback("autoUpdate", &RecordChange);
  struct Step {
    const char* text;
    int calls_after;
    const char* key;
    const char* value;
  };
  // Calls depend on a change of the stored value, not on a key being present. autoUpdate is
  // already false by default, so the fourth step calls nothing and the recorded key stays
  // toolkitUrl. The fifth flips the permission and passes the text as written, "TRUE", under the
  // bare name without "config.". deviceId changes in the last step but has no callback.
  const Step steps[] = {
      {R"({"toolkitUrl": "a"})", 1, "toolkitUrl", "a"},
      {R"({"toolkitUrl": "a"})", 1, "toolkitUrl", "a"},  // unchanged
      {R"({"toolkitUrl": "b"})", 2, "toolkitUrl", "b"},
      {R"({"config": {"autoUpdate": false}})", 2, "toolkitUrl",
       "b"},  // default
      {R"({"config": {"autoUpdate": "TRUE"}})", 3, "autoUpdate", "TRUE"},
      {R"({"deviceId": "other key"})", 3, "autoUpdate", "TRUE"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.text);
    config_->ApplyConfiguration(step.text);
    EXPECT_EQ(step.calls_after, g_callback_calls);
    EXPECT_EQ(step.key, g_callback_key);
    EXPECT_EQ(step.value, g_callback_value);
  }
  // Two of the three calls so far were for toolkitUrl; the third was for autoUpdate.
  EXPECT_EQ(2, CountLogLines("Found a callback for changed key: toolkitUrl, "
                             "calling it."));
  // Registering a null pointer ends the calls for that key: the value changes to "c" below, yet
  // the count stays at 3.
  config_->RegisterChangeCallback("toolkitUrl", nullptr);
  config_->ApplyConfiguration(R"({"toolkitUrl": "c"})");
  EXPECT_EQ(3, g_callback_calls);
}

TEST_F(QORConfigurationTest, SetStringConfigReportsChange) {
  EXPECT_EQ("", config_->GetConfig("never"));
  // A missing key reads as the empty string, so setting it to "" is no change.
  EXPECT_FALSE(config_->SetStringConfig("k", ""));
  EXPECT_TRUE(config_->SetStringConfig("k", "v"));
  EXPECT_FALSE(config_->SetStringConfig("k", "v"));
  // Text keys are case-sensitive, unlike permission names: "k" was set, and "K" is still empty.
  EXPECT_EQ("", config_->GetConfig("K"));
}

// Integers keep every digit; reals truncate toward zero inside the 32-bit
// range and have no text outside it.
TEST_F(QORConfigurationTest, ValueConversions) {
  struct Case {
    const char* json;
    const char* text;
    bool logged;
  };
  // An empty result alone does not mean failure: null also gives "" but logs nothing. Integers
  // pass through up to 18446744073709551615, the largest unsigned 64-bit value, while a real is
  // refused from 2147483648.0 on, one above the largest 32-bit int.
  const Case cases[] = {
      {"null", "", false},
      {R"("text")", "text", false},
      {"true", "true", false},
      {"false", "false", false},
      {"42", "42", false},
      {"1234567", "1234567", false},
      {"4294967295", "4294967295", false},
      {"-9223372036854775808", "-9223372036854775808", false},
      {"18446744073709551615", "18446744073709551615", false},
      {"2.9", "2", false},
      {"-2.9", "-2", false},
      {"12.7", "12", false},
      {"2147483647.0", "2147483647", false},
      {"-2147483648.0", "-2147483648", false},
      {"2147483648.0", "", true},
      {"1e300", "", true},
      {"[1]", "", true},
      {"{}", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Json::Value value;
    ASSERT_TRUE(qor::ParseConfigurationJson(c.json, &value));
    ClearLog();
    EXPECT_EQ(c.text, config_->getValueAsString(value));
    EXPECT_EQ(c.logged ? 1 : 0, CountLogLines("Type is not a valid string: "));
  }
}

TEST_F(QORConfigurationTest, OutOfRangeRealSkipsOnlyItsMember) {
  config_->ApplyConfiguration(
      R"({"config": {"districtId": 1234567, "schoolId": 1e12,)"
      R"( "orgUnitId": 12.7, "groupKey": null}, "deviceId": -3e10,)"
      R"( "toolkitUrl": "still applied", "ouIds": ["a", 5e20, 3]})");
  EXPECT_EQ("1234567", config_->GetConfig("districtId"));
  EXPECT_EQ("", config_->GetConfig("schoolId"));
  EXPECT_EQ("12", config_->GetConfig("orgUnitId"));
  EXPECT_EQ("", config_->GetConfig("groupKey"));
  EXPECT_EQ("", config_->GetConfig("deviceId"));
  EXPECT_EQ("still applied", config_->GetConfig("toolkitUrl"));
  // The element 5e20 has no text, so it is left out of the list and does not appear as an empty
  // entry.
  EXPECT_EQ((std::vector<std::string>{"a", "3"}), config_->GetOuIdList());
  // A member without a text form is not written at all, so no line reports it as set.
  EXPECT_EQ(0, CountLogLines("Setting config schoolId"));
  EXPECT_EQ(0, CountLogLines("Setting config deviceId"));
  // The three lines come from schoolId, deviceId and the list element 5e20. The 3 at the end is
  // JsonCpp's type number for a real; groupKey is null and logs nothing.
  EXPECT_EQ(3, CountLogLines("Type is not a valid string: 3"));
}

TEST_F(QORConfigurationTest, SecretsNeverReachTheLogInTheClear) {
  const std::string kSecret = "s3cr3t-value";
  struct Case {
    std::string text;
    bool enforced;
  };
  // Redaction has to hold for a nested member, for another letter case, and for text that cannot
  // be parsed as a whole: one row breaks off after the secret, another has a second object after a
  // complete one.
  const Case cases[] = {
      {R"({"secret": ")" + kSecret + R"(", "toolkitUrl": "t"})", true},
      {R"({"secret": ")" + kSecret + R"(", "toolkitUrl": "t"})", false},
      {R"({"config": {"secret": ")" + kSecret + R"("}})", false},
      {R"({"Secret": ")" + kSecret + R"("})", false},
      {R"({"secret": ")" + kSecret + R"(", "bad": )", true},  // not JSON
      {R"({"toolkitUrl": "t"} {"secret": ")" + kSecret + R"("})", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ClearLog();
    // Rows that are not valid JSON make Apply() throw. The exception is swallowed because what
    // matters is the log written up to that point.
    try {
      Apply(config_, c.text, c.enforced);
    } catch (const std::runtime_error&) {
    }
    std::string log = LogText();
    EXPECT_EQ(std::string::npos, log.find(kSecret)) << log;
    // Without this check the test would also pass if nothing had been logged at all.
    EXPECT_GT(
        CountLogLines("Applying configuration: ") + CountLogLines("Parsing: "),
        0);
  }
  // The value itself is still stored for the code that needs it.
  config_->ApplyConfiguration(R"({"secret": "abc"})");
  EXPECT_EQ("abc", config_->GetConfig("secret"));
  EXPECT_EQ(1, CountLogLines("Setting config secret to [redacted]"));
  // In the "Applying configuration: " and "Parsing: " lines.
  EXPECT_EQ(2, CountLogLines("\"secret\":\"[redacted]\""));
}

// Both lines that show an applied document show it the same way: written
// out once, without its secrets, in the store's member order.
TEST_F(QORConfigurationTest, AppliedDocumentLinesShowTheSameRedactedText) {
  config_->ApplyConfiguration(
      R"({"toolkitUrl": "t", "config": {"secret": "s", "schoolId": 7}})");
  // JsonCpp keeps object members sorted by name, so "config" comes before "toolkitUrl" and
  // "schoolId" before "secret", the reverse of the order in the input.
  const std::string shown =
      R"({"config":{"schoolId":7,"secret":"[redacted]"},"toolkitUrl":"t"})";
  EXPECT_TRUE(HasLogLineEndingWith("Applying configuration: " + shown));
  EXPECT_TRUE(HasLogLineEndingWith("Parsing: 0 config: [" + shown + "]"));
}

TEST_F(QORConfigurationTest, FilteredOutLogWritesNothing) {
  // Only the logging is switched off; the value must still reach the store. SetUp() has already
  // emptied the file, so any line found below would come from this test.
  cef_runtime_test::SetLogDestination(log_file_, LOGSEVERITY_DISABLE);
  config_->ApplyConfiguration(R"({"toolkitUrl": "t", "nope": 1})");
  EXPECT_EQ("t", config_->GetConfig("toolkitUrl"));
  EXPECT_TRUE(LogLines().empty());
}

TEST_F(QORConfigurationTest, StoreLinesNeverReachTheRelay) {
  config_->ApplyConfiguration(R"({"toolkitUrl": "relay check"})");
  auto relay = log4cxx::LogProxyAppender::FindRootAppender();
  // ASSERT stops the test here if no relay is attached; the loop below would otherwise dereference
  // a null pointer.
  ASSERT_TRUE(relay);
  for (const auto& line : relay->getPendingLines())
    EXPECT_EQ(std::string::npos, line.second.find("relay check"));
  // This proves that the text was logged somewhere; without it the loop above would pass even if
  // the store had written no line.
  EXPECT_GT(CountLogLines("relay check"), 0);
}

TEST_F(QORConfigurationTest, ConstructionAttachesOneRelayBoundFromInstall) {
  log4cxx::AppenderList appenders =
      log4cxx::Logger::getRootLogger()->getAllAppenders();
  // SetUp() removes the appenders before it creates the store, so the single one found here was
  // attached by the construction. The size is asserted because the next line reads element 0.
  ASSERT_EQ(1u, appenders.size());
  EXPECT_EQ("AddLogAppender", appenders[0]->getName());
  auto relay = log4cxx::LogProxyAppender::FindRootAppender();
  ASSERT_TRUE(relay);
  EXPECT_EQ(10000u, relay->getMaxPendingLines());
  EXPECT_EQ(24u, config_->GetKeyWhitelist().size());
  EXPECT_EQ(11u, config_->GetIgnoredKeys().size());

  // The order counts: the bound is taken from the file when the store is created, so the file must
  // exist before get(). The old relay is removed first so that the lookup below cannot return the
  // one bound to 10000.
  WriteInstallationSettings(R"({"maxPendingLogLines": 25})");
  log4cxx::Logger::getRootLogger()->removeAllAppenders();
  QORConfiguration::ResetForTesting();
  QORConfiguration::get();
  EXPECT_EQ(
      25u, log4cxx::LogProxyAppender::FindRootAppender()->getMaxPendingLines());
}

}  // namespace

namespace {

// Shapes no configuration should have: the store either applies them or
// raises its read error, and never crashes.
TEST_F(QORConfigurationTest, HostileShapesNeverCrash) {
  std::string deep_object;
  // Each pass opens one more "config" object, so the value 1 ends up 5000 levels deep, with as
  // many closing braces added afterwards.
  for (int i = 0; i < 5000; ++i)
    deep_object += "{\"config\":";
  deep_object += "1" + std::string(5000, '}');
  const std::string huge_value(4 * 1024 * 1024, 'x');
  const std::string texts[] = {
      std::string(100000, '['),
      deep_object,
      R"({"toolkitUrl": ")" + huge_value + R"("})",
      std::string("{\"toolkitUrl\": \"a\0b\"}", 20),
      "\xff\xfe{\"a\":1}",
      R"({"config": {"baseUrl": [[[[[]]]]], "schoolName": {"a": {"b": 1}}}})",
  };
  for (const std::string& text : texts) {
    for (bool enforced : {true, false}) {
      // The try block sits inside both loops so that one refused text does not keep the others
      // from running. An exception of another type is not caught here and fails the test.
      try {
        Apply(config_, text, enforced);
      } catch (const std::runtime_error& error) {
        EXPECT_STREQ("Failed to read config file", error.what());
      }
    }
  }
  // The value of 4 MiB, 4194304 characters, must have been stored whole and not cut to some limit.
  EXPECT_EQ(huge_value, config_->GetConfig("toolkitUrl"));
}

}  // namespace
