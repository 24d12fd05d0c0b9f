// The process-wide cross-origin whitelist.
#include <gtest/gtest.h>

#include "common/origin_whitelist_table.h"
#include "include/cef_origin_whitelist.h"

namespace {

// Tests the table that lets pages of one origin reach another. Entries go in and out through the
// public Cef functions, are listed by GetCrossOriginWhitelistEntries and are matched against a
// pair of URLs by IsCrossOriginAccessWhitelisted. The table outlives a single test, so the fixture
// empties it both before and after each one; without that, leftover entries would change the
// counts and turn later additions into duplicates.
class OriginWhitelistTest : public ::testing::Test {
 protected:
  void SetUp() override { CefClearCrossOriginWhitelist(); }
  void TearDown() override { CefClearCrossOriginWhitelist(); }
};

TEST_F(OriginWhitelistTest, AddRemoveClearAndDuplicates) {
  EXPECT_TRUE(cef_runtime::GetCrossOriginWhitelistEntries().empty());
  EXPECT_TRUE(
      CefAddCrossOriginWhitelistEntry("https://base.org", "https", "", true));
  EXPECT_TRUE(
      CefAddCrossOriginWhitelistEntry("https://base.org", "http", "", true));
  // The same entry again is refused; one differing member is a new entry.
  EXPECT_FALSE(
      CefAddCrossOriginWhitelistEntry("https://base.org", "https", "", true));
  EXPECT_TRUE(
      CefAddCrossOriginWhitelistEntry("https://base.org", "https", "", false));
  // Three of the four additions were accepted, and they are listed in the order they were added,
  // so entries[1] is the "http" one.
  auto entries = cef_runtime::GetCrossOriginWhitelistEntries();
  ASSERT_EQ(3u, entries.size());
  EXPECT_EQ("https://base.org", entries[0].source_origin.ToString());
  EXPECT_EQ("http", entries[1].target_protocol.ToString());
  EXPECT_TRUE(entries[1].allow_target_subdomains);

  // Removal needs a matching entry: "ftp" was never added, so the call reports false and the table
  // keeps its three entries.
  EXPECT_FALSE(
      CefRemoveCrossOriginWhitelistEntry("https://base.org", "ftp", "", true));
  EXPECT_TRUE(CefRemoveCrossOriginWhitelistEntry("https://base.org", "https",
                                                 "", true));
  // A second removal fails, which also shows that the refused duplicate was not stored.
  EXPECT_FALSE(CefRemoveCrossOriginWhitelistEntry("https://base.org", "https",
                                                  "", true));
  EXPECT_EQ(2u, cef_runtime::GetCrossOriginWhitelistEntries().size());

  EXPECT_TRUE(CefClearCrossOriginWhitelist());
  EXPECT_TRUE(cef_runtime::GetCrossOriginWhitelistEntries().empty());
  // Clearing a table that is already empty still counts as success.
  EXPECT_TRUE(CefClearCrossOriginWhitelist());
}

TEST_F(OriginWhitelistTest, InvalidSourceOriginIsRefused) {
  EXPECT_FALSE(CefAddCrossOriginWhitelistEntry("", "https", "a.com", false));
  EXPECT_FALSE(
      CefAddCrossOriginWhitelistEntry("not a url", "https", "a.com", false));
  EXPECT_TRUE(cef_runtime::GetCrossOriginWhitelistEntries().empty());
}

TEST_F(OriginWhitelistTest, AccessCheck) {
  // The two entries differ in protocol and in the subdomain flag, so each case below can match at
  // most one of them.
  CefAddCrossOriginWhitelistEntry("https://base.org:8443", "https",
                                  "api.example.com", false);
  CefAddCrossOriginWhitelistEntry("https://base.org:8443", "wss", "example.net",
                                  true);
  struct Case {
    const char* source;
    const char* target;
    bool allowed;
  };
  // The source must match in scheme, host and port, but its path does not count: without ":8443"
  // the port is the default one and access is refused. The target host is compared without regard
  // to case. With the subdomain flag, "a.b.example.net" matches at any depth, but "badexample.net"
  // does not, because the suffix must begin at a dot.
  const Case cases[] = {
      {"https://base.org:8443/page", "https://api.example.com/x", true},
      {"https://base.org:8443/page", "https://API.example.com/", true},
      {"https://base.org:8443/page", "http://api.example.com/x", false},
      {"https://base.org:8443/page", "https://sub.api.example.com/", false},
      {"https://base.org/page", "https://api.example.com/x", false},
      {"https://base.org:8443/", "wss://example.net/", true},
      {"https://base.org:8443/", "wss://a.b.example.net/", true},
      {"https://base.org:8443/", "wss://badexample.net/", false},
      {"not a url", "https://api.example.com/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
    EXPECT_EQ(c.allowed,
              cef_runtime::IsCrossOriginAccessWhitelisted(c.source, c.target));
  }
}

}  // namespace
