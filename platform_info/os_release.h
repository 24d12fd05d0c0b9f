// Reading of the operating system's identification file (os-release: lines of
// KEY=value, values optionally in single or double quotes with backslash
// escapes), used for the Linux product version.
#ifndef QOR_PLATFORM_INFO_OS_RELEASE_H_
#define QOR_PLATFORM_INFO_OS_RELEASE_H_

#include <string>

namespace platform_info {

// The value of `key` in the os-release text `text`, unquoted and unescaped;
// "" when the key is absent. The last assignment wins.
std::string OsReleaseValue(const std::string& text, const std::string& key);

}  // namespace platform_info

#endif  // QOR_PLATFORM_INFO_OS_RELEASE_H_
