#include "platform_info/os_release.h"

#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/split.hpp>
#include <boost/algorithm/string/trim.hpp>

#include <vector>

namespace platform_info {

namespace {

// A value as a shell would read it: a quoted value loses its quotes and, in
// double quotes, backslashes escape the next character.
std::string Unquote(const std::string& raw) {
  if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') &&
      raw.back() == raw.front()) {
    const bool escapes = raw.front() == '"';
    std::string value;
    for (size_t i = 1; i + 1 < raw.size(); ++i) {
      if (escapes && raw[i] == '\\' && i + 2 < raw.size())
        ++i;
      value += raw[i];
    }
    return value;
  }
  return raw;
}

}  // namespace

std::string OsReleaseValue(const std::string& text, const std::string& key) {
  std::vector<std::string> lines;
  boost::algorithm::split(lines, text, [](char c) { return c == '\n'; });
  const std::string prefix = key + "=";
  std::string value;
  for (std::string& line : lines) {
    boost::algorithm::trim(line);
    if (boost::algorithm::starts_with(line, prefix))
      value = Unquote(line.substr(prefix.size()));
  }
  return value;
}

}  // namespace platform_info
