// Security permissions: defaults, case-insensitive keys and change reports.
#include "config/default_permissions.h"

#include "common/secret_redaction.h"
#include "tests/unit/config/config_test_support.h"

namespace {

using PermissionsTest = ConfigTest;

TEST_F(PermissionsTest, DefaultsInAnyLetterCase) {
  struct Case {
    const char* key;
    bool expected;
  };
  // An unknown name reads as false, as the last row shows, so a false row cannot tell a permission
  // that is switched off from one that was never stored. The true rows are the ones that prove a
  // default was loaded.
  const Case cases[] = {
      {"ClearClipboardOnBegin", true}, {"clearclipboardonbegin", true},
      {"CLEARCLIPBOARDONBEGIN", true}, {"ClearClipboardOnExit", true},
      {"HideTaskBar", true},           {"SingleWindow", true},
      {"CacheBrowserToMemory", true},  {"ShowWindowMaximized", true},
      {"AllowAltTab", false},          {"AllowMouseRightClick", false},
      {"AllowFunctionKeys", false},    {"AllowAltKeys", false},
      {"AllowMenuKeys", false},        {"AllowPrintScreen", false},
      {"AllowDiskFileLogging", false}, {"AllowSystemEventLogging", false},
      {"autoUpdate", false},           {"disablegpu", false},
      {"contentCacheEnable", false},   {"neverHeardOf", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, QORConfiguration::checkPermission(c.key)) << c.key;
    EXPECT_EQ(c.expected, config_->getPermission(c.key)) << c.key;
  }
}

TEST_F(PermissionsTest, DefaultTextHoldsExactlyTheFifteenNames) {
  Json::Value defaults;
  ASSERT_TRUE(
      qor::ParseConfigurationJson(qor::kDefaultPermissionsJson, &defaults));
  ASSERT_EQ(15u, qor::kDefaultPermissionCount);
  ASSERT_EQ(15u, defaults.size());
  // Equal counts plus every listed name being found mean that the text and the name table agree,
  // as long as no name is listed twice. JsonCpp looks members up by exact spelling, so letter case
  // must match here too.
  for (size_t i = 0; i < qor::kDefaultPermissionCount; ++i) {
    EXPECT_TRUE(defaults.isMember(qor::kDefaultPermissionNames[i]))
        << qor::kDefaultPermissionNames[i];
    EXPECT_TRUE(defaults[qor::kDefaultPermissionNames[i]].isBool());
  }
}

TEST_F(PermissionsTest, SetSecurityReportsOnlyChanges) {
  struct Step {
    const char* key;
    bool value;
    bool changed;
  };
  // The steps build on each other. HideTaskBar starts as true, so only setting it to false is a
  // change, and "hidetaskbar" then reaches the same entry. NewFlag is unknown and already counts
  // as false, so storing false reports nothing while true does.
  const Step steps[] = {
      {"HideTaskBar", true, false},  {"HideTaskBar", false, true},
      {"hidetaskbar", false, false}, {"NewFlag", false, false},
      {"NewFlag", true, true},       {"NEWFLAG", true, false},
  };
  for (const Step& step : steps) {
    EXPECT_EQ(step.changed, config_->setSecurity(step.key, step.value))
        << step.key << " " << step.value;
  }
  EXPECT_TRUE(config_->getPermission("newflag"));
  EXPECT_FALSE(config_->getPermission("HIDETASKBAR"));
}

TEST_F(PermissionsTest, CheckPermissionCreatesTheStore) {
  // config_ still holds the pointer taken before this reset, so the test goes through the static
  // call alone.
  QORConfiguration::ResetForTesting();
  EXPECT_TRUE(QORConfiguration::checkPermission("SingleWindow"));
}

TEST_F(PermissionsTest, ConfigurationTextSetsPermissionsByValue) {
  config_->parseJSONConfiguration(
      R"({"AllowPrintScreen": "True", "DisableGPU": "true"})", false);
  EXPECT_TRUE(QORConfiguration::checkPermission("AllowPrintScreen"));
  EXPECT_TRUE(QORConfiguration::checkPermission("disablegpu"));
}

}  // namespace
