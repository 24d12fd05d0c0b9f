// Installation settings: typed getters, defaults, malformed files.
#include "config/installation_settings.h"

#include <sys/stat.h>

#include "common/install_location.h"

#include "tests/unit/config/config_test_support.h"

namespace {

using qor::InstallationSettings;
using InstallationSettingsTest = ConfigTest;

TEST_F(InstallationSettingsTest, DefaultsWithoutFileOrKeys) {
  // The cast is needed because a braced list must deduce one element type, and a bare nullptr
  // beside string literals would not compile. "[1, 2]" and "42" are valid JSON but not objects,
  // and they must give the same defaults as a missing or broken file.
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

// Settings that weaken security count only from a file that neither group
// nor others can change, in a folder they cannot change either; a link is
// never read. The harmless bound of pending log lines always counts.
TEST_F(InstallationSettingsTest, WeakeningSettingsNeedAProtectedFile) {
  const std::string file = install_dir_ + "/QORInstallation.json";
  const std::string real = dir_ + "/elsewhere.json";
  const char* const text =
      R"({"remoteDebugging": true, "ignoreCertificateErrors": true,)"
      R"( "updatePublicKey": "PEM", "maxPendingLogLines": 7})";
  struct Case {
    const char* what;
    mode_t file_mode;
    mode_t folder_mode;
    bool link;
    bool counts;
  };
  // What decides is a write bit for group or others, 020 or 002, on the file or on its folder:
  // 0644 has neither, 0664 has the first. The sticky bit in 01777 stops others from removing the
  // file, yet the folder still counts as writable.
  const Case cases[] = {
      {"owner-only file and folder", 0644, 0755, false, true},
      {"read-only file", 0400, 0700, false, true},
      {"file writable by all", 0666, 0755, false, false},
      {"file writable by its group", 0664, 0755, false, false},
      {"folder writable by all", 0644, 0777, false, false},
      {"folder writable by its group", 0644, 0775, false, false},
      {"shared folder with sticky bit", 0644, 01777, false, false},
      {"link to a protected file", 0644, 0755, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both paths are cleared first because create_symlink() throws if its path exists, and a file
    // left at mode 0400 may refuse to be opened for writing. Removing a link removes the link
    // itself and not its target.
    std::filesystem::remove(file);
    std::filesystem::remove(real);
    if (c.link) {
      std::ofstream(real) << text;
      std::filesystem::create_symlink(real, file);
    } else {
      WriteInstallationSettings(text);
      // The mode is set explicitly because the umask trims the mode of a newly created file; with
      // umask 022 a file asked for as 0666 ends up as 0644. chmod() is not subject to the umask.
      ASSERT_EQ(0, chmod(file.c_str(), c.file_mode));
    }
    ASSERT_EQ(0, chmod(install_dir_.c_str(), c.folder_mode));
    const InstallationSettings settings = InstallationSettings::Load();
    EXPECT_EQ(c.counts, settings.RemoteDebuggingEnabled());
    EXPECT_EQ(c.counts, settings.IgnoreCertificateErrors());
    EXPECT_EQ(c.counts ? "PEM" : "", settings.UpdatePublicKey());
    // A regular file supplies its 7 even where its weakening settings are refused. A link is not
    // read at all, so the default of 10000 stands.
    EXPECT_EQ(c.link ? 10000u : 7u, settings.MaxPendingLogLines());
  }
  ASSERT_EQ(0, chmod(install_dir_.c_str(), 0755));
}

TEST_F(InstallationSettingsTest, MalformedFileIsLogged) {
  WriteInstallationSettings("{broken");
  // The returned settings are dropped because only the log matters here. SetUp() empties the log
  // after creating the store, so the one line counted below comes from this call.
  InstallationSettings::Load();
  EXPECT_EQ(1, CountLogLines("Ignoring malformed installation settings"));
}

TEST_F(InstallationSettingsTest, TypedGetters) {
  // Text handed over directly is not held to the file protection rules, so remoteDebugging and
  // updatePublicKey count here without any file.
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
  // Zero is accepted as a bound and not swapped for the default of 10000, unlike the port above,
  // which falls back when it is out of range.
  EXPECT_EQ(0u, settings.MaxPendingLogLines());
  EXPECT_EQ("-----BEGIN PUBLIC KEY-----", settings.UpdatePublicKey());
}

}  // namespace

namespace {

TEST_F(InstallationSettingsTest, InstallPathFromTheExecutableOnly) {
  EXPECT_EQ(install_dir_, qor::InstallPath());
  EXPECT_EQ(dir_ + "/QORConfiguration.json", qor::ConfigFilePath());
  // From here on InstallPath() no longer gives the scratch folder but works the path out from the
  // running program: /out/tests/prog gives /out, two parents up.
  qor::SetInstallPathForTesting("");
  // <build>/tests/<test program>: the installation is <build>.
  const std::filesystem::path exe =
      std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(exe.parent_path().parent_path().string(), qor::InstallPath());
  // Whoever starts the program cannot move the installation.
  setenv("QOR_INSTALL_PATH", install_dir_.c_str(), 1);
  EXPECT_EQ(exe.parent_path().parent_path().string(), qor::InstallPath());
  // The environment belongs to the whole process, so the variable would otherwise stay set for
  // tests that run later.
  unsetenv("QOR_INSTALL_PATH");
}

}  // namespace
