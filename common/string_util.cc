// ToLower and EscapeString, on Boost's string algorithms.
#include "common/string_util.h"

#include <cctype>

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/find_format.hpp>
#include <boost/algorithm/string/finder.hpp>

std::string ToLower(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // The program never changes the locale, so tolower is the C locale's.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string EscapeString(const std::string& text) {
  // One pass; each match is one character, and the inserted text is not
  // searched again.
  return boost::find_format_all_copy(
      text, boost::token_finder(boost::is_any_of("\\\"'\n\r\t")),
      character_escaper());
}
