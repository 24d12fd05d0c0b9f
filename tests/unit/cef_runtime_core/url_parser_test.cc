// URL parsing and building, and MIME types of extensions.
#include <gtest/gtest.h>
#include <json/json.h>

#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <string>

#include "common/mime_types.h"
#include "include/cef_parser.h"

namespace {

// Checks splitting a URL into parts, building a URL from parts, and looking up MIME types by
// extension and back. Part turns a C string field of CefURLParts into a std::string, so that
// expectations compare plain text. The parsing tests feed tables through CefParseURL, two written
// here and one read from recorded JSON. The MIME tests share one setting, the path of the types
// file, which the fixture puts back after each test.
std::string Part(const cef_string_t& s) {
  return CefString(&s).ToString();
}

TEST(ParseURLTest, ValidURLs) {
  struct Case {
    const char* url;
    // The whole URL after normalising: scheme and host become lower case while the user name and
    // password keep theirs, and an empty path after a host becomes "/".
    const char* spec;
    const char* scheme;
    const char* username;
    const char* password;
    const char* host;
    // Empty both when the URL names no port and when it names the scheme's default one.
    const char* port;
    const char* origin;
    const char* path;
    const char* query;
  };
  const Case cases[] = {
      {"https://example.com/a/b?x=1&y=2#frag",
       "https://example.com/a/b?x=1&y=2#frag", "https", "", "", "example.com",
       "", "https://example.com/", "/a/b", "x=1&y=2"},
      {"HTTP://User:Pw@Example.COM:8080", "http://User:Pw@example.com:8080/",
       "http", "User", "Pw", "example.com", "8080", "http://example.com:8080/",
       "/", ""},
      // A scheme's default port is dropped.
      {"http://host:80/p", "http://host/p", "http", "", "", "host", "",
       "http://host/", "/p", ""},
      {"https://host:443", "https://host/", "https", "", "", "host", "",
       "https://host/", "/", ""},
      {"http://[::1]:9000/x", "http://[::1]:9000/x", "http", "", "", "[::1]",
       "9000", "http://[::1]:9000/", "/x", ""},
      {"  https://padded.org/  ", "https://padded.org/", "https", "", "",
       "padded.org", "", "https://padded.org/", "/", ""},
      {"file:///tmp/page.html", "file:///tmp/page.html", "file", "", "", "", "",
       "file:///", "/tmp/page.html", ""},
      {"qor://app/start?x", "qor://app/start?x", "qor", "", "", "app", "",
       "qor://app/", "/start", "x"},
      {"http://a.com/with space", "http://a.com/with%20space", "http", "", "",
       "a.com", "", "http://a.com/", "/with%20space", ""},
      {"about:blank", "about:blank", "about", "", "", "", "", "", "blank", ""},
      {"data:text/plain,hi?q", "data:text/plain,hi?q", "data", "", "", "", "",
       "", "text/plain,hi", "q"},
      {"blob:", "blob:", "blob", "", "", "", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    CefURLParts parts;
    ASSERT_TRUE(CefParseURL(c.url, parts));
    EXPECT_EQ(c.spec, Part(parts.spec));
    EXPECT_EQ(c.scheme, Part(parts.scheme));
    EXPECT_EQ(c.username, Part(parts.username));
    EXPECT_EQ(c.password, Part(parts.password));
    EXPECT_EQ(c.host, Part(parts.host));
    EXPECT_EQ(c.port, Part(parts.port));
    EXPECT_EQ(c.origin, Part(parts.origin));
    EXPECT_EQ(c.path, Part(parts.path));
    EXPECT_EQ(c.query, Part(parts.query));
  }
}

// The dot segments (percent-encoded ones too), backslashes, letter case and
// default ports of URLs that the frame trust checks compare come out as a
// browser's URL parser gives them (recorded by url_normalisation/record.js).
TEST(ParseURLTest, NormalisesAsABrowserDoes) {
  // QOR_SOURCE_DIR has to be a string literal, since it is joined to the path at compile time. The
  // JSON is read from the source tree when the test runs.
  std::ifstream file(QOR_SOURCE_DIR
                     "/tests/unit/cef_runtime_core/url_normalisation/"
                     "browser_urls.json");
  Json::Value recorded;
  Json::CharReaderBuilder builder;
  std::string errors;
  ASSERT_TRUE(Json::parseFromStream(builder, file, &recorded, &errors))
      << errors;
  // Without a lower bound, a missing or empty "cases" array would run the loop zero times and the
  // test would pass having compared nothing.
  ASSERT_GE(recorded["cases"].size(), 10u);
  for (const Json::Value& c : recorded["cases"]) {
    SCOPED_TRACE(c["url"].asString());
    CefURLParts parts;
    ASSERT_TRUE(CefParseURL(c["url"].asString(), parts));
    EXPECT_EQ(c["scheme"].asString(), Part(parts.scheme));
    EXPECT_EQ(c["host"].asString(), Part(parts.host));
    EXPECT_EQ(c["port"].asString(), Part(parts.port));
    EXPECT_EQ(c["path"].asString(), Part(parts.path));
  }
}

TEST(ParseURLTest, InvalidURLsLeavePartsEmpty) {
  // Among these, 99999 is above the highest port, 65535, a scheme may not start with a digit, and
  // "http:a.com" lacks the slashes before its host. The \x01 escape ends at the dot, so the host
  // holds one control character.
  const char* const cases[] = {
      "",
      "   ",
      "example.com",
      "/relative/path",
      "http://",
      "http://h:99999",
      "http://a.com;x",
      "1http://a.com",
      "http:a.com",
      "://nohost",
      "http://a\x01.com/",
  };
  for (const char* url : cases) {
    SCOPED_TRACE(url);
    CefURLParts parts;
    // Filling the parts first makes the check meaningful: a failed parse has to clear what an
    // earlier one left, and a fresh object would be empty anyway.
    CefParseURL("https://stale.example/", parts);
    EXPECT_FALSE(CefParseURL(url, parts));
    EXPECT_EQ("", Part(parts.spec));
    EXPECT_EQ("", Part(parts.host));
  }
}

TEST(ParseURLTest, PartsCopyDeeply) {
  CefURLParts a;
  ASSERT_TRUE(CefParseURL("https://copy.example/p", a));
  CefURLParts b(a);
  // Clearing the source before reading the copy shows that the copy has strings of its own.
  a.Clear();
  EXPECT_EQ("copy.example", Part(b.host));
  CefURLParts c;
  c = b;
  EXPECT_EQ("/p", Part(c.path));
}

TEST(CreateURLTest, FromSpecOrParts) {
  CefURLParts parts;
  CefString url;
  EXPECT_FALSE(CefCreateURL(parts, url));

  // The spec is still empty, so the URL is put together from the single parts.
  CefString("https").CopyTo(&parts.scheme);
  CefString("Example.org").CopyTo(&parts.host);
  CefString("8443").CopyTo(&parts.port);
  CefString("/a").CopyTo(&parts.path);
  CefString("q=1").CopyTo(&parts.query);
  ASSERT_TRUE(CefCreateURL(parts, url));
  EXPECT_EQ("https://example.org:8443/a?q=1", url.ToString());

  // A spec that is set wins over the other parts, which still describe example.org.
  CefString("HTTP://x.org:80").CopyTo(&parts.spec);
  ASSERT_TRUE(CefCreateURL(parts, url));
  EXPECT_EQ("http://x.org/", url.ToString());

  // A bad spec makes the call fail; it does not fall back to the scheme and host that are still
  // filled in.
  CefString("not a url").CopyTo(&parts.spec);
  EXPECT_FALSE(CefCreateURL(parts, url));
}

class MimeTypeTest : public ::testing::Test {
 protected:
  // The path outlives a single test, and this also runs after a failed ASSERT, so later tests do
  // not look up types in a temporary file.
  void TearDown() override {
    cef_runtime::SetMimeTypesFileForTesting("/etc/mime.types");
  }
};

TEST_F(MimeTypeTest, CommonExtensions) {
  struct Case {
    const char* extension;
    const char* mime_type;
  };
  // Letter case and a leading dot make no difference, and an empty or unknown extension gives an
  // empty string.
  const Case cases[] = {
      {"html", "text/html"},          {"HTM", "text/html"},
      {".png", "image/png"},          {"css", "text/css"},
      {"json", "application/json"},   {"", ""},
      {"no-such-extension-here", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.extension);
    EXPECT_EQ(c.mime_type, CefGetMimeType(c.extension).ToString());
  }
}

TEST_F(MimeTypeTest, FileFirstThenBuiltInTable) {
  std::string path =
      ::testing::TempDir() + "mime_types_" + std::to_string(getpid());
  {
    // The enclosing block closes the stream, which writes the text out before the first lookup
    // reads it.
    std::ofstream file(path);
    // A tab or a space separates the type from its extensions. The last entry has no slash in its
    // type, so its extension must stay unknown.
    file << "# comment line\n"
         << "application/x-custom\tcus cst\n"
         << "text/x-override html\n"
         << "not-a-type ignored\n";
  }
  cef_runtime::SetMimeTypesFileForTesting(path);
  EXPECT_EQ("application/x-custom", CefGetMimeType("CST").ToString());
  EXPECT_EQ("text/x-override", CefGetMimeType("html").ToString());
  // The file does not list png, so this answer comes from the built-in table.
  EXPECT_EQ("image/png", CefGetMimeType("png").ToString());
  EXPECT_EQ("", CefGetMimeType("ignored").ToString());
  std::vector<CefString> extensions;
  CefGetExtensionsForMimeType("application/x-custom", extensions);
  ASSERT_EQ(2u, extensions.size());
  EXPECT_EQ("cus", extensions[0].ToString());
  std::remove(path.c_str());

  // Without the file the built-in table still answers.
  cef_runtime::SetMimeTypesFileForTesting(path + ".missing");
  EXPECT_EQ("text/html", CefGetMimeType("html").ToString());
  EXPECT_EQ("text/javascript", CefGetMimeType("js").ToString());
  // Only the file knew this extension, so changing the path has to drop the entries read earlier.
  EXPECT_EQ("", CefGetMimeType("cst").ToString());
}

}  // namespace
