// Installation settings: typed getters, defaults, malformed files.
#include "config/installation_settings.h"

#include "common/install_location.h"

#include "tests/unit/config/config_test_support.h"

namespace {

using qor::InstallationSettings;
using InstallationSettingsTest = ConfigTest;

TEST_F(InstallationSettingsTest, DefaultsWithoutFileOrKeys) {
  for (const char* text :
       {static_cast<const char*>(nullptr), "{}", "[1, 2]", "{broken", "42"}) {
    SCOPED_TRACE(text ? text : "no file");
    std::filesystem::remove(InstallationSettings::FilePath());
    if (text)
      WriteInstallationSettings(text);
    InstallationSettings settings = InstallationSettings::Load();
    EXPECT_FALSE(settings.RemoteDebuggingEnabled());
    EXPECT_FALSE(settings.IgnoreCertificateErrors());
    EXPECT_EQ("8088", settings.RemoteDebuggingPort());
    EXPECT_EQ(10000u, settings.MaxPendingLogLines());
    EXPECT_EQ("", settings.UpdatePublicKey());
  }
  EXPECT_EQ(install_dir_ + "/QORInstallation.json",
            InstallationSettings::FilePath());
}

TEST_F(InstallationSettingsTest, MalformedFileIsLogged) {
  WriteInstallationSettings("{broken");
  InstallationSettings::Load();
  EXPECT_EQ(1, CountLogLines("Ignoring malformed installation settings"));
}

TEST_F(InstallationSettingsTest, TypedGetters) {
  InstallationSettings settings = InstallationSettings::FromText(
      R"({"flag": true, "count": 12, "name": "n", "remoteDebugging": true,)"
      R"( "remoteDebuggingPort": 70000, "maxPendingLogLines": 0,)"
      R"( "updatePublicKey": "-----BEGIN PUBLIC KEY-----"})",
      "test");
  struct Case {
    const char* key;
    bool b;
    int64_t i;
    const char* s;
  };
  // Mismatched types give the fallback (false, -1, "fallback").
  const Case cases[] = {{"flag", true, -1, "fallback"},
                        {"count", false, 12, "fallback"},
                        {"name", false, -1, "n"},
                        {"absent", false, -1, "fallback"}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.b, settings.GetBool(c.key, false)) << c.key;
    EXPECT_EQ(c.i, settings.GetInt(c.key, -1)) << c.key;
    EXPECT_EQ(c.s, settings.GetString(c.key, "fallback")) << c.key;
  }
  EXPECT_TRUE(settings.RemoteDebuggingEnabled());
  EXPECT_EQ("8088", settings.RemoteDebuggingPort());  // 70000 is no port.
  EXPECT_EQ(0u, settings.MaxPendingLogLines());
  EXPECT_EQ("-----BEGIN PUBLIC KEY-----", settings.UpdatePublicKey());
}

}  // namespace

namespace {

TEST_F(InstallationSettingsTest, InstallPathFromEnvironmentOrExecutable) {
  EXPECT_EQ(install_dir_, qor::InstallPath());
  EXPECT_EQ(dir_ + "/QORConfiguration.json", qor::ConfigFilePath());
  unsetenv("QOR_INSTALL_PATH");
  // <build>/tests/<test program>: the installation is <build>.
  const std::filesystem::path exe =
      std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(exe.parent_path().parent_path().string(), qor::InstallPath());
  setenv("QOR_INSTALL_PATH", "", 1);  // Empty counts as unset.
  EXPECT_EQ(exe.parent_path().parent_path().string(), qor::InstallPath());
}

}  // namespace
