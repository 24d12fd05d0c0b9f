// CefString: UTF-8 <-> UTF-16 conversion, ill-formed input, the C structure.
#include <gtest/gtest.h>

#include <string>

#include "include/base/cef_string16.h"
#include "include/cef_parser.h"
#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"

namespace {

TEST(CefStringTest, Utf8RoundTrips) {
  const char* const texts[] = {
      "",
      "plain ascii",
      "caf\xC3\xA9",             // U+00E9
      "\xE2\x82\xAC 5",          // U+20AC
      "\xF0\x9F\x98\x80 smile",  // U+1F600 (a surrogate pair in UTF-16)
      "\xF4\x8F\xBF\xBF",        // U+10FFFF
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    CefString s(text);
    EXPECT_EQ(std::string(text), s.ToString());
  }
  CefString with_nul(std::string("a\0b", 3));
  EXPECT_EQ(3u, with_nul.length());
  EXPECT_EQ(std::string("a\0b", 3), with_nul.ToString());
}

// Text that is ASCII up to some point, at every offset around the word size
// used to scan it, converts exactly as unit-by-unit conversion would.
TEST(CefStringTest, AsciiRunsOfEveryLengthBeforeOtherText) {
  const std::string kFFFD = "\xEF\xBF\xBD";
  struct Tail {
    std::string utf8;      // appended after the ASCII run
    std::string expected;  // what ToString() gives back for it
    bool clean;
  };
  const Tail tails[] = {
      {"", "", true},
      {"\xC3\xA9z", "\xC3\xA9z", true},
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80", true},
      {"\x80", kFFFD, false},
      {"\xE2\x82", kFFFD, false},
      {"\x7F\xFF abc", "\x7F" + kFFFD + " abc", false},
  };
  // Runs across two bulk-conversion blocks of 16 and the rest.
  for (size_t run = 0; run <= 40; ++run) {
    for (const Tail& tail : tails) {
      SCOPED_TRACE("run " + std::to_string(run) + ", tail of " +
                   std::to_string(tail.utf8.size()) + " bytes");
      std::string ascii;
      for (size_t i = 0; i < run; ++i)
        ascii.push_back(static_cast<char>('!' + i));
      CefString s;
      EXPECT_EQ(tail.clean, s.FromString(ascii + tail.utf8));
      EXPECT_EQ(ascii + tail.expected, s.ToString());
      for (size_t i = 0; i < run; ++i)
        ASSERT_EQ(static_cast<char16_t>(ascii[i]), s.c_str()[i]);
    }
  }
  // A lone surrogate after an ASCII run of 4+ units.
  std::u16string utf16 = u"abcdefghi";
  utf16.push_back(0xD800);
  utf16 += u"j";
  EXPECT_EQ("abcdefghi" + kFFFD + "j", CefString(utf16).ToString());
}

TEST(CefStringTest, SurrogatePairsAndLoneSurrogates) {
  CefString smile("\xF0\x9F\x98\x80");
  ASSERT_EQ(2u, smile.length());
  EXPECT_EQ(0xD83D, smile.c_str()[0]);
  EXPECT_EQ(0xDE00, smile.c_str()[1]);

  const char16_t lone_high[] = {u'a', 0xD800, u'b', 0};
  EXPECT_EQ(
      "a\xEF\xBF\xBD"
      "b",
      CefString(lone_high).ToString());
  const char16_t lone_low[] = {0xDC00, 0};
  EXPECT_EQ("\xEF\xBF\xBD", CefString(lone_low).ToString());
  const char16_t high_at_end[] = {u'x', 0xDBFF, 0};
  EXPECT_EQ("x\xEF\xBF\xBD", CefString(high_at_end).ToString());
}

TEST(CefStringTest, IllFormedUtf8BecomesReplacement) {
  const std::string kFFFD = "\xEF\xBF\xBD";
  struct Case {
    std::string input;
    std::string expected;
  };
  const Case cases[] = {
      {"\xFF", kFFFD},
      {"a\x80"
       "b",
       "a" + kFFFD + "b"},
      {"\xC3", kFFFD},              // truncated two-byte sequence
      {"\xE2\x82", kFFFD},          // truncated three-byte sequence
      {"\xC0\xAF", kFFFD + kFFFD},  // overlong lead byte
      {"\xED\xA0\x80", kFFFD},      // encoded surrogate
      {"\xF5\x80\x80\x80", kFFFD + kFFFD + kFFFD + kFFFD},
      {"\xE2\x82x", kFFFD + "x"},
  };
  for (const Case& c : cases) {
    CefString s;
    EXPECT_FALSE(s.FromString(c.input));
    EXPECT_EQ(c.expected, s.ToString()) << "input bytes: " << c.input.size();
  }
  CefString good;
  EXPECT_TRUE(good.FromString("ok"));
}

TEST(CefStringTest, ComparisonAndEmptiness) {
  CefString a("a");
  CefString b("b");
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a != b);
  EXPECT_EQ(CefString("a"), a);
  EXPECT_TRUE(CefString().empty());
  EXPECT_TRUE(CefString(static_cast<const char*>(nullptr)).empty());
  std::string converted = a;
  EXPECT_EQ("a", converted);
}

TEST(CefStringTest, CStructureOwnsACopy) {
  cef_string_t raw = {};
  CefString("text").CopyTo(&raw);
  EXPECT_EQ(4u, raw.length);
  EXPECT_NE(nullptr, raw.dtor);
  EXPECT_EQ("text", CefString(&raw).ToString());
  cef_string_clear(&raw);
  EXPECT_EQ(nullptr, raw.str);
  EXPECT_EQ(0u, raw.length);
  EXPECT_TRUE(CefString(&raw).empty());
}

// A CefString made from a structure pointer refers to the structure, as the
// framework's string class does: writes land in the structure (which keeps
// owning its text) and reads see what the structure holds now.
TEST(CefStringTest, StructurePointerIsAttachedNotCopied) {
  cef_string_t raw = {};
  {
    CefString attached(&raw);
    EXPECT_FALSE(attached.IsOwner());
    EXPECT_TRUE(attached.FromASCII("http://example.com/"));
    EXPECT_EQ(19u, raw.length);
    ASSERT_NE(nullptr, raw.str);
    EXPECT_EQ(u'h', raw.str[0]);
    attached = "changed";
    EXPECT_EQ("changed", CefString(&raw).ToString());
    CefString("again").CopyTo(&raw);
    EXPECT_EQ("again", attached.ToString());  // reads follow the structure
    CefString copy(attached);
    copy = "copy only";
    EXPECT_TRUE(copy.IsOwner());
    EXPECT_EQ("again", CefString(&raw).ToString());
    attached.clear();
    EXPECT_EQ(0u, raw.length);
    attached = "last";
  }
  // The string left without freeing the structure's text.
  EXPECT_EQ("last", CefString(&raw).ToString());
  cef_string_clear(&raw);
}

// CefCreateURL reads parts written through attached strings.
TEST(CefStringTest, UrlPartsWrittenThroughAttachedStrings) {
  CefURLParts parts;
  CefString(&parts.scheme).FromASCII("https");
  CefString(&parts.host).FromASCII("example.com");
  CefString(&parts.path).FromASCII("/a/b");
  CefString url;
  ASSERT_TRUE(CefCreateURL(parts, url));
  EXPECT_EQ("https://example.com/a/b", url.ToString());

  CefURLParts from_spec;
  CefString(&from_spec.spec).FromASCII("http://host:8080/p?q=1");
  ASSERT_TRUE(CefCreateURL(from_spec, url));
  EXPECT_EQ("http://host:8080/p?q=1", url.ToString());
}

TEST(CefStringTest, AsciiWideAndUserFreeForms) {
  CefString text("kept");
  EXPECT_FALSE(text.FromASCII("caf\xC3\xA9"));
  EXPECT_EQ("kept", text.ToString());
  EXPECT_TRUE(CefString().FromASCII(""));

  const std::wstring wide = L"a\u00E9\U0001F600";
  CefString from_wide(wide);
  EXPECT_EQ("a\xC3\xA9\xF0\x9F\x98\x80", from_wide.ToString());
  EXPECT_EQ(4u, from_wide.length());  // a surrogate pair in UTF-16
  EXPECT_EQ(wide, from_wide.ToWString());
  const base::string16 utf16 = from_wide.ToString16();
  EXPECT_EQ(static_cast<base::char16>(0xD83D), utf16[2]);

  cef_string_userfree_t handed = from_wide.DetachToUserFree();
  ASSERT_NE(nullptr, handed);
  EXPECT_TRUE(from_wide.empty());
  EXPECT_EQ(4u, handed->length);
  CefString taken;
  EXPECT_FALSE(taken.IsOwner());
  EXPECT_TRUE(taken.AttachToUserFree(handed));  // frees `handed`
  EXPECT_TRUE(taken.IsOwner());
  EXPECT_EQ(wide, taken.ToWString());
  EXPECT_FALSE(taken.AttachToUserFree(nullptr));
}

TEST(CefStringTest, Int64Halves) {
  struct Case {
    int32 low;
    int32 high;
    int64 value;
  };
  const Case cases[] = {
      {0, 0, 0},
      {1, 0, 1},
      {-1, 0, 0xFFFFFFFFLL},
      {0, 1, 1LL << 32},
      {-1, -1, -1},
      {0x12345678, 0x7FFFFFFF, 0x7FFFFFFF12345678LL},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(c.value, CefInt64Set(c.low, c.high));
    EXPECT_EQ(c.low, CefInt64GetLow(c.value));
    EXPECT_EQ(c.high, CefInt64GetHigh(c.value));
  }
}

}  // namespace
