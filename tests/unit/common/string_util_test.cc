// ToLower, EscapeString and character_escaper.
#include "common/string_util.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Case {
  std::string input;
  std::string expected;
};

TEST(ToLowerTest, AsciiOnlyAndLengthKept) {
  const Case cases[] = {
      {"MixedCase", "mixedcase"},
      {"", ""},
      {"ALLOWCLIPBOARD_Access-9", "allowclipboard_access-9"},
      {"Stra\xC3\x9F"
       "E \xC3\x84",
       "stra\xC3\x9F"
       "e \xC3\x84"},  // UTF-8 kept
      {std::string("\x80\xFF\x00Z", 4), std::string("\x80\xFF\x00z", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    std::string input = c.input;
    EXPECT_EQ(c.expected, ToLower(input));
    EXPECT_EQ(c.input, input);  // argument unchanged
    EXPECT_EQ(c.input.size(), ToLower(input).size());
  }
}

TEST(EscapeStringTest, EscapesTheSixCharactersOnly) {
  const Case cases[] = {
      {"", ""},
      {"no special chars: 100% <ok> & fine",
       "no special chars: 100% <ok> & fine"},
      {"a\"b", "a\\x22b"},
      {"\\", "\\x5c"},
      {"'", "\\x27"},
      {"\r\n", "\\x0d\\x0a"},
      {"\t", "\\x09"},
      {"\"\"\"", "\\x22\\x22\\x22"},
      // Inserted backslashes are not escaped again.
      {"\\\"", "\\x5c\\x22"},
      // Form feed, NUL and other control bytes stay as they are.
      {std::string("\f\0\x01", 3), std::string("\f\0\x01", 3)},
      // Multi-byte UTF-8 passes through.
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"line one\nline \"two\"", "line one\\x0aline \\x22two\\x22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(c.expected, EscapeString(c.input));
  }
}

TEST(EscapeStringTest, CharacterEscaperFormatsSignedByte) {
  character_escaper escaper;
  const std::string quote = "\"";
  EXPECT_EQ("\\x22", escaper(boost::make_iterator_range(quote)));
  // A byte above 0x7f is taken as a negative signed byte widened to int.
  const std::string high = "\xE9";
  EXPECT_EQ("\\xffffffe9", escaper(boost::make_iterator_range(high)));
}

}  // namespace
