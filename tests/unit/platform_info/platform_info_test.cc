// The platform-information object (members, order, types, pairs, values
// from the configuration store) and the facts and paths behind it.
#include "platform_info/platform_info.h"

#include <gtest/gtest.h>
#include <log4cxx/logger.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

#include "common/install_location.h"
#include "config/qor_configuration.h"
#include "platform_info/os_release.h"
#include "qor_build_info.h"
#include "tests/support/platform_info_keys.h"
#include "tests/support/scratch_install.h"
#include "tests/support/temp_dir.h"

namespace platform_info {
namespace {

// Resets the configuration and the log appenders on both sides of each test, so no state passes
// from one test to the next or on to tests outside this fixture. gtest constructs the fixture
// before SetUp and destroys it after TearDown, so install_ covers both.
class PlatformInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
    QORConfiguration::ResetForTesting();
  }
  void TearDown() override {
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
    QORConfiguration::ResetForTesting();
  }

  qor_test::ScratchInstall install_;
};

// Members of the object that must be empty texts when nothing is configured. LCS_url is listed
// although it has no configuration key of its own here: it is filled from lcsUrl.
const char* const kConfigKeys[] = {
    "LCS_url",   "lcsUrl",      "contentCache", "httpsProxy", "startupUrl",
    "updateUrl", "schoolId",    "schoolName",   "districtId", "districtName",
    "orgUnitId", "orgUnitName", "deviceId",
};
// These are set through setSecurity and come out as booleans, unlike the texts above.
const char* const kPermissionKeys[] = {"autoUpdate", "contentCacheEnable",
                                       "loadSimulationEnable"};

TEST_F(PlatformInfoTest, HasTheMembersInOrderWithTheirTypes) {
  const Json::Value info = toJSON();
  ASSERT_TRUE(info.isObject());
  const std::vector<std::string> expected(
      std::begin(qor_test::kPlatformInfoKeys),
      std::end(qor_test::kPlatformInfoKeys));
  // JsonCpp keeps object members in a map sorted by name, so the order compared here is that of
  // the names, not that of insertion. The shared key list has to be sorted in the same way.
  std::vector<std::string> keys;
  for (auto it = info.begin(); it != info.end(); ++it)
    keys.push_back(it.name());
  EXPECT_EQ(expected, keys);
  // Fixes the count on its own, so dropping a member from both the object and the shared list
  // still fails.
  ASSERT_EQ(33u, keys.size());

  for (const std::string& key : keys) {
    const Json::Value& member = info[key];
    if (key == "RAM") {
      // The stored type must match exactly: a number assigned as a signed integer would be an
      // intValue and fail.
      EXPECT_EQ(Json::uintValue, member.type());
    } else if (key == "autoUpdate" || key == "contentCacheEnable" ||
               key == "loadSimulationEnable") {
      EXPECT_EQ(Json::booleanValue, member.type()) << key;
    } else {
      EXPECT_EQ(Json::stringValue, member.type()) << key;
    }
  }
}

TEST_F(PlatformInfoTest, SameValuedMembersAgree) {
  const Json::Value info = toJSON();
  // These members repeat one value under several names, so a change to the source of one has to
  // reach its partners too.
  EXPECT_EQ(info["ipAddress"], info["internalIp"]);
  EXPECT_EQ(info["LCS_url"], info["lcsUrl"]);
  EXPECT_EQ(info["machineName"], info["machine"]);
  EXPECT_EQ(info["sb_os"], info["sysname"]);
  EXPECT_EQ(info["sb_os"], info["sbOSArchName"]);
}

TEST_F(PlatformInfoTest, EmptyConfigurationGivesEmptyTextsAndFalse) {
  // Checks values only. JsonCpp converts null to an empty string and to false, so the presence of
  // the members rests on the test of their types.
  const Json::Value info = toJSON();
  for (const char* key : kConfigKeys)
    EXPECT_EQ("", info[key].asString()) << key;
  for (const char* key : kPermissionKeys)
    EXPECT_FALSE(info[key].asBool()) << key;
}

TEST_F(PlatformInfoTest, CarriesConfigurationValuesUnchanged) {
  QORConfiguration* config = QORConfiguration::get();
  // Maps a configuration key to the member it fills. lcsUrl appears twice because it feeds two
  // members.
  const struct {
    const char* config_key;
    const char* member;
  } texts[] = {
      {"lcsUrl", "LCS_url"},
      {"lcsUrl", "lcsUrl"},
      {"contentCache", "contentCache"},
      {"httpsProxy", "httpsProxy"},
      {"startupUrl", "startupUrl"},
      {"updateUrl", "updateUrl"},
      {"schoolId", "schoolId"},
      {"schoolName", "schoolName"},
      {"districtId", "districtId"},
      {"districtName", "districtName"},
      {"orgUnitId", "orgUnitId"},
      {"orgUnitName", "orgUnitName"},
      {"deviceId", "deviceId"},
  };
  // Each value names its own key, so swapped members are noticed. The ending holds a two-byte
  // UTF-8 character and a quote, which would show any escaping or re-encoding on the way. Setting
  // lcsUrl twice does no harm, as the value is the same.
  for (const auto& t : texts)
    config->SetStringConfig(
        t.config_key, std::string("value of ") + t.config_key + " \xc3\xa9\"");
  for (const char* key : kPermissionKeys)
    config->setSecurity(key, true);

  const Json::Value info = toJSON();
  for (const auto& t : texts) {
    EXPECT_EQ(std::string("value of ") + t.config_key + " \xc3\xa9\"",
              info[t.member].asString())
        << t.member;
  }
  for (const char* key : kPermissionKeys)
    EXPECT_TRUE(info[key].asBool()) << key;

  // Permission keys are case-insensitive, text keys are not.
  config->setSecurity("AUTOUPDATE", false);
  // Differs from schoolId only in case. The earlier value must survive this call, whereas
  // AUTOUPDATE above overwrites autoUpdate.
  config->SetStringConfig("SCHOOLID", "other");
  // Asks for a new object, because `info` holds the values from before the two changes.
  const Json::Value again = toJSON();
  EXPECT_FALSE(again["autoUpdate"].asBool());
  EXPECT_EQ("value of schoolId \xc3\xa9\"", again["schoolId"].asString());
}

TEST_F(PlatformInfoTest, FactsOfThisMachine) {
  const Json::Value info = toJSON();
  // These three texts are expected as constants and do not describe the system that runs the test.
  EXPECT_EQ("MacOS", info["os_description"].asString());
  EXPECT_EQ("6.0.0", info["client_version"].asString());
  EXPECT_EQ("SecureClientVersion.Mac", info["sb_os"].asString());
  // getRamSize() is converted to the member's unsigned type before the comparison. The next check
  // rules out that both sides agree merely because both are 0.
  EXPECT_EQ(static_cast<Json::UInt>(getRamSize()), info["RAM"].asUInt());
  EXPECT_GT(info["RAM"].asUInt(), 0u);
  // The path is that of the scratch installation, not of the real one.
  EXPECT_EQ(install_.install(), info["installPath"].asString());
  EXPECT_EQ(QOR_BUILD_VERSION, info["minorVersion"].asString());
  EXPECT_FALSE(info["os_version"].asString().empty());

  // The buffer is zeroed and its last byte withheld from gethostname, so the name stays terminated
  // even if it is cut to fit.
  char host[256] = {};
  ASSERT_EQ(0, gethostname(host, sizeof(host) - 1));
  EXPECT_EQ(host, info["machineName"].asString());
  EXPECT_NE("", info["username"].asString());
  EXPECT_NE("unknown", info["username"].asString());

  // Commit identifiers: 40 lower-case hex digits or nothing.
  for (const char* key : {"clientCommitHash", "commonCommitHash"}) {
    const std::string hash = info[key].asString();
    EXPECT_TRUE(hash.empty() || (hash.size() == 40 &&
                                 hash.find_first_not_of("0123456789abcdef") ==
                                     std::string::npos))
        << key << "=" << hash;
  }
  EXPECT_EQ("", info["clientLibCommitHash"].asString());
}

TEST(PlatformFactsTest, RamInMebibytesFromBytes) {
  // Divides by 1048576 and rounds down: 1048575 bytes give 0, and 16 GiB plus 1048575 bytes still
  // gives 16384. The last row needs an unsigned division; converted to a signed type first, the
  // largest value would be -1 and the result 0.
  const struct {
    uint64_t bytes;
    int64_t mebibytes;
  } cases[] = {
      {0, 0},
      {1048575, 0},
      {1048576, 1},
      {17179869184ull, 16384},
      {17179869184ull + 1048575, 16384},
      {0xffffffffffffffffull, 17592186044415ll},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.mebibytes, RamSizeFromBytes(c.bytes)) << c.bytes;
}

TEST(PlatformFactsTest, VersionFromOsRelease) {
  // Besides plain values, the rows fix these rules: matching quotes of either kind are removed,
  // surrounding blanks and a carriage return are trimmed, an escaped quote is unescaped, the last
  // assignment wins, and a comment line does not count. VERSION and VERSION_CODENAME must not be
  // taken for VERSION_ID.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nVERSION=\"12 "
       "(bookworm)\"\n",
       "12"},
      {"VERSION_ID=22.04\n", "22.04"},
      {"VERSION_ID='3.19.1'\n", "3.19.1"},
      {"  VERSION_ID=\"9\"  \r\n", "9"},
      {"VERSION=\"rolling\"\nVERSION_CODENAME=x\n", ""},
      {"VERSION_ID=\"1\"\nVERSION_ID=\"2\"\n", "2"},
      {"VERSION_ID=\"a\\\"b\"\n", "a\"b"},
      {"# VERSION_ID=7\n", ""},
      {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.expected, OsReleaseValue(c.text, "VERSION_ID")) << c.text;
}

TEST(PlatformPathsTest, BundleInstallation) {
  // The inner bundle lies three levels below the outer one, so Inner.app, Frameworks and Contents
  // are taken off. The last row goes up the same three levels, from
  // /Users/x/MyFrameworks/Inner.app to /Users, although its folder is not called exactly
  // Frameworks. A bundle outside such a folder is returned as it is.
  const struct {
    const char* bundle;
    const char* install;
  } cases[] = {
      {"/Applications/Client.app/Contents/Frameworks/Inner.app",
       "/Applications/Client.app"},
      {"/Applications/Client.app", "/Applications/Client.app"},
      {"/Users/x/MyFrameworks/Inner.app", "/Users"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.install, BundleInstallPath(c.bundle)) << c.bundle;
  // Both files lie beside the outer bundle, not inside it.
  const std::string outer = BundleInstallPath(
      "/Applications/Client.app/Contents/Frameworks/Inner.app");
  EXPECT_EQ("/Applications/QORConfiguration.json",
            SiblingOfInstallation(outer, "QORConfiguration.json"));
  EXPECT_EQ("/Applications/auditsummary",
            SiblingOfInstallation(outer, "auditsummary"));
}

TEST(PlatformPathsTest, SiblingsOfTheInstallation) {
  // Trailing slashes do not count as a level: "/opt/qor//" still has /opt as its parent. The root
  // acts as its own parent, and a path without any slash gives an empty result instead of a
  // relative path.
  const struct {
    const char* install;
    const char* sibling;
  } cases[] = {
      {"/opt/qor", "/opt/auditsummary"},
      {"/opt/qor/", "/opt/auditsummary"},
      {"/opt/qor//", "/opt/auditsummary"},
      {"/Applications/Client.app", "/Applications/auditsummary"},
      {"/qor", "/auditsummary"},
      {"/", "/auditsummary"},
      {"", ""},
      {"unknown", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.sibling, SiblingOfInstallation(c.install, "auditsummary"))
        << c.install;
}

TEST(PlatformPathsTest, InstallationAndItsSiblings) {
  qor_test::ScratchInstall install;
  // While `install` is in force, the installation path is its directory, and both files are
  // expected one level up, in its root.
  EXPECT_EQ(install.install(), installPath());
  EXPECT_EQ(install.root() + "/QORConfiguration.json", configFilePath());
  EXPECT_EQ(install.root() + "/auditsummary", storedChecksPath());

  // Without the override: the directory above the one holding the program,
  // whatever the environment says.
  qor::SetInstallPathForTesting("");
  // Points at a directory other than the expected one, so the checks below would fail if the
  // variable were read.
  setenv("QOR_INSTALL_PATH", install.root().c_str(), 1);
  // On Linux this link leads to the running program. A program at /a/b/bin/test gives /a/b as the
  // installation, and the stored checks then lie at /a/auditsummary.
  const boost::filesystem::path program =
      boost::filesystem::read_symlink("/proc/self/exe");
  const std::string expected = program.parent_path().parent_path().string();
  EXPECT_EQ(expected, installPath());
  EXPECT_EQ(boost::filesystem::path(expected).parent_path().string() +
                "/auditsummary",
            storedChecksPath());
  // The environment belongs to the whole process, so the variable is removed before other tests
  // run. The checks above are EXPECTs, which do not return early and skip this line.
  unsetenv("QOR_INSTALL_PATH");
}

}  // namespace
}  // namespace platform_info
