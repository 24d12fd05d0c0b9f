// String helpers on UTF-8 std::string: ASCII lower-casing for
// case-insensitive keys and level names, and escaping of a log line so that
// it can sit between quotes in a JavaScript string literal.
#ifndef QOR_COMMON_STRING_UTIL_H_
#define QOR_COMMON_STRING_UTIL_H_

#include <string>

#include <boost/format.hpp>
#include <boost/range/iterator_range.hpp>

// Copy of |text| with the bytes 'A'..'Z' lowered (C locale); every other byte,
// including those of multi-byte UTF-8 sequences, is kept. Same length.
std::string ToLower(const std::string& text);

// Copy of |text| with each backslash, double quote, single quote, line feed,
// carriage return and tab replaced by "\x" and two lower-case hex digits
// (for example '"' becomes \x22). Other bytes are kept.
std::string EscapeString(const std::string& text);

// Formatter for Boost's find-and-format: writes the found character as
// "\x%02x" of its value taken as a signed byte widened to int.
struct character_escaper {
  template <typename FindResultT>
  std::string operator()(const FindResultT& match) const {
    std::string out;
    for (auto it = boost::begin(match); it != boost::end(match); ++it) {
      out += boost::str(boost::format("\\x%02x") %
                        static_cast<int>(static_cast<signed char>(*it)));
    }
    return out;
  }
};

#endif  // QOR_COMMON_STRING_UTIL_H_
