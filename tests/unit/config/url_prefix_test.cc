// "ValidURLPrefix" and the cross-origin whitelist rebuilt from it.
#include <vector>

#include "include/test/runtime_test_support.h"
#include "tests/unit/config/config_test_support.h"

namespace {

using Entry = cef_runtime_test::CrossOriginWhitelistEntry;

// Tests drive the configuration through config_ and compare two results: the prefix list it keeps
// and the whitelist built from it. Describe() flattens the whitelist to text, so one comparison
// covers entry order and every field.
class UrlPrefixTest : public ConfigTest {
 protected:
  static std::vector<std::string> Describe() {
    std::vector<std::string> out;
    for (const Entry& e : cef_runtime_test::GetCrossOriginWhitelist()) {
      out.push_back(e.source_origin + " " + e.target_protocol + " " +
                    e.target_domain + " " +
                    (e.allow_target_subdomains ? "1" : "0"));
    }
    return out;
  }
  // Tests that expect a whitelist pass this member's address to SetCrossOriginHandle(); as a
  // member it outlives every call in the test body.
  int handle_ = 1;
};

TEST_F(UrlPrefixTest, NullHandleIsInert) {
  config_->parseJSONConfiguration(
      R"({"baseUrl": "https://base.example", "ValidURLPrefix": ["https://a.example"]})",
      false);
  // Without a handle even the prefix list stays empty, although the log line below shows that the
  // setting arrived with its one prefix.
  EXPECT_TRUE(config_->GetValidURLPrefixes().empty());
  EXPECT_TRUE(Describe().empty());
  EXPECT_EQ(1, CountLogLines("Setting URL Prefix, length: 1"));
  EXPECT_EQ(0, CountLogLines("Setting CORS whitelist"));
}

TEST_F(UrlPrefixTest, KeyInAnyLetterCaseOtherKeysNone) {
  config_->SetCrossOriginHandle(&handle_);
  config_->SetStringConfig("baseUrl", "https://base.example/app");
  struct Case {
    const char* key;
    bool effective;
  };
  const Case cases[] = {{"ValidURLPrefix", true},
                        {"validurlprefix", true},
                        {"VALIDURLPREFIX", true},
                        {"OtherList", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // An empty list also empties the kept prefixes. Without this, the "OtherList" row would still
    // see the three strings of the row before it.
    config_->SetValidURLPrefix({});  // Reset to the two default entries.
    config_->parseJSONConfiguration(
        std::string(R"({")") + c.key + R"(": ["https://x.example/p"]})", false);
    // Three strings come from one prefix: the prefix itself, the update URL, which is empty here,
    // and "blob:".
    EXPECT_EQ(c.effective ? 3u : 0u, config_->GetValidURLPrefixes().size());
  }
}

TEST_F(UrlPrefixTest, EmptyListAllowsHttpAndHttpsEverywhere) {
  config_->SetCrossOriginHandle(&handle_);
  // User, password, path and query are there to be cut: the source origin expected below keeps
  // just scheme and host.
  config_->SetStringConfig("baseUrl", "https://user:pw@base.example/a?b=c");
  config_->SaveConfigurationSetting("ValidURLPrefix",
                                    std::vector<std::string>());
  // An empty list gives two entries with an empty domain and subdomains allowed, one per protocol,
  // and adds neither the update URL nor "blob:" to the kept prefixes.
  EXPECT_EQ((std::vector<std::string>{"https://base.example https  1",
                                      "https://base.example http  1"}),
            Describe());
  EXPECT_TRUE(config_->GetValidURLPrefixes().empty());
}

TEST_F(UrlPrefixTest, PrefixesBecomeEntriesAfterUpdateUrlAndBlob) {
  config_->SetCrossOriginHandle(&handle_);
  config_->SetStringConfig("baseUrl", "https://base.example:8443/app");
  config_->SetStringConfig("updateUrl", "https://updates.example/feed");
  // Each prefix takes a different path. The first becomes an entry without its port 444. The
  // second has the base URL's own origin and gets none. The third has the same host but no port
  // 8443, so it is another origin and gets one. The last cannot be parsed and gets none.
  config_->SetValidURLPrefix({"https://cdn.example:444/x",
                              "https://base.example:8443/same",
                              "https://base.example/other-port", "not a url"});
  // The kept list holds all inputs unchanged, even those that yield no entry: four prefixes, then
  // the update URL and "blob:" make six strings, against four whitelist entries.
  EXPECT_EQ((std::vector<std::string>{
                "https://cdn.example:444/x", "https://base.example:8443/same",
                "https://base.example/other-port", "not a url",
                "https://updates.example/feed", "blob:"}),
            config_->GetValidURLPrefixes());
  const std::string origin = "https://base.example:8443";
  EXPECT_EQ(
      (std::vector<std::string>{
          origin + " https cdn.example 0", origin + " https base.example 0",
          origin + " https updates.example 0", origin + " blob  0"}),
      Describe());
  // A same-origin prefix is skipped before this message is logged, while the unparsable one is
  // logged first, with its 9 characters, and then yields no entry.
  EXPECT_EQ(0, CountLogLines("Adding whitelist entry for: "
                             "https://base.example:8443/same"));
  EXPECT_EQ(1, CountLogLines("Adding whitelist entry for: not a url size: 9"));
  EXPECT_EQ(1, CountLogLines("Added whitelist entry for:https//cdn.example to "
                             ": https://base.example:8443 : 1"));
  EXPECT_EQ(1, CountLogLines("Adding whitelist entry for: blob: size: 5"));
}

TEST_F(UrlPrefixTest, EmptyUpdateUrlIsLoggedWithSizeZero) {
  config_->SetCrossOriginHandle(&handle_);
  config_->SetStringConfig("baseUrl", "https://base.example");
  config_->SetValidURLPrefix({"https://a.example"});
  EXPECT_EQ(1, CountLogLines("Adding whitelist entry for:  size: 0"));
  EXPECT_EQ(3u, config_->GetValidURLPrefixes().size());
  // Index 1 follows the single given prefix: an unset update URL still takes its place in the list
  // as an empty string.
  EXPECT_EQ("", config_->GetValidURLPrefixes()[1]);
}

TEST_F(UrlPrefixTest, MissingOrBadBaseUrlLeavesWhitelistEmpty) {
  config_->SetCrossOriginHandle(&handle_);
  config_->SetStringConfig("baseUrl", "https://base.example");
  config_->SetValidURLPrefix({"https://a.example"});
  // The whitelist must hold something first, or the emptiness checked in the loop would not prove
  // that it was cleared.
  ASSERT_FALSE(Describe().empty());
  const std::vector<std::string> before = config_->GetValidURLPrefixes();
  for (const char* base : {"", "::not a url::"}) {
    config_->SetStringConfig("baseUrl", base);
    config_->SetValidURLPrefix({"https://b.example"});
    EXPECT_TRUE(Describe().empty()) << base;
    // The whitelist is cleared but the kept list is not replaced: it still names a.example, and
    // b.example never enters it.
    EXPECT_EQ(before, config_->GetValidURLPrefixes());
  }
}

// One configuration text naming both the prefixes and the base URL builds
// the same whitelist whichever key comes first and whatever the letter case.
TEST_F(UrlPrefixTest, PrefixesAndBaseUrlInOneTextIndependentOfKeyOrder) {
  const char* const texts[] = {
      R"({"ValidURLPrefix": ["https://cdn.example/x"],
          "baseUrl": "https://base.example"})",
      R"({"baseUrl": "https://base.example",
          "ValidURLPrefix": ["https://cdn.example/x"]})",
      R"({"VALIDURLPREFIX": ["https://cdn.example/x"],
          "config": {"baseUrl": "https://base.example"}})",
      R"({"updateUrl": "", "validurlprefix": ["https://cdn.example/x"],
          "zz": 1, "baseUrl": "https://base.example"})",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    // Each text needs a fresh start. The whitelist lives outside the configuration object and is
    // cleared separately; config_ is then fetched again, so that the handle is set on the instance
    // that parses the text.
    QORConfiguration::ResetForTesting();
    CefClearCrossOriginWhitelist();
    config_ = QORConfiguration::get();
    config_->SetCrossOriginHandle(&handle_);
    config_->parseJSONConfiguration(text, false);
    // The empty update URL yields no entry, so two entries stand against three kept strings.
    EXPECT_EQ(
        (std::vector<std::string>{"https://base.example https cdn.example 0",
                                  "https://base.example blob  0"}),
        Describe());
    EXPECT_EQ((std::vector<std::string>{"https://cdn.example/x", "", "blob:"}),
              config_->GetValidURLPrefixes());
  }
}

// A base or update URL that arrives after the prefixes rebuilds the
// whitelist from them; without any prefix list given it builds none.
TEST_F(UrlPrefixTest, LaterBaseUrlRebuildsFromThePrefixesGiven) {
  config_->SetCrossOriginHandle(&handle_);
  config_->parseJSONConfiguration(R"({"baseUrl": "https://first.example"})",
                                  false);
  // No list given differs from an empty list given: the latter would build the two default entries
  // here.
  EXPECT_TRUE(Describe().empty());
  EXPECT_EQ(0, CountLogLines("Setting CORS whitelist"));

  config_->parseJSONConfiguration(
      R"({"ValidURLPrefix": ["https://cdn.example/x"]})", false);
  // The base URL is blanked before the prefixes are set again, so the list is on hand while no
  // whitelist can be built; the later base URL alone must trigger the rebuild.
  config_->SetStringConfig("baseUrl", "");
  config_->SetValidURLPrefix({"https://cdn.example/x"});  // No base URL yet.
  EXPECT_TRUE(Describe().empty());

  config_->ApplyConfiguration(
      R"({"config": {"baseUrl": "https://base.example/app"}})");
  EXPECT_EQ(
      (std::vector<std::string>{"https://base.example https cdn.example 0",
                                "https://base.example blob  0"}),
      Describe());
  // The rebuild starts from the prefixes as given, not from the kept list; otherwise the empty
  // string and "blob:" would be appended a second time.
  EXPECT_EQ((std::vector<std::string>{"https://cdn.example/x", "", "blob:"}),
            config_->GetValidURLPrefixes());

  // A new update URL joins the list; the same texts again change nothing.
  ClearLog();
  config_->ApplyConfiguration(
      R"({"config": {"baseUrl": "https://base.example/app"}})");
  // The log was cleared just before, so zero means that repeating an unchanged base URL started no
  // rebuild.
  EXPECT_EQ(0, CountLogLines("Setting CORS whitelist"));
  config_->parseJSONConfiguration(
      R"({"updateUrl": "https://updates.example/feed"})", false);
  // The new update URL takes the place the empty string held, between the given prefixes and
  // "blob:".
  EXPECT_EQ((std::vector<std::string>{"https://cdn.example/x",
                                      "https://updates.example/feed", "blob:"}),
            config_->GetValidURLPrefixes());
}

}  // namespace
