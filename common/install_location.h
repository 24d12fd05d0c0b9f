// Where the installation lives: the directory that holds bin/ with the
// running executable. It is taken from the executable's own path only, never
// from the environment or the working directory, so whoever starts the
// program cannot point it at a folder of their choosing.
#ifndef QOR_COMMON_INSTALL_LOCATION_H_
#define QOR_COMMON_INSTALL_LOCATION_H_

#include <string>

namespace qor {

// The parent of the directory holding the running executable
// (/opt/qor/bin/qor-helper gives /opt/qor), read from /proc/self/exe (the
// loader's executable path on macOS). Empty when the executable's path
// cannot be determined.
std::string InstallPath();

// Path of a file or folder named `name` inside InstallPath(); empty when the
// installation directory is unknown.
std::string InstallRelativePath(const std::string& name);

// The configuration file's place: "QORConfiguration.json" in the directory
// that contains the installation (beside it, not inside it); empty when the
// installation directory is unknown.
std::string ConfigFilePath();

// For in-process unit tests only: makes InstallPath() return `path` until
// called again with an empty path. Nothing outside the process can set it.
void SetInstallPathForTesting(const std::string& path);

}  // namespace qor

#endif  // QOR_COMMON_INSTALL_LOCATION_H_
