// Where the installation lives: the directory that holds bin/ with the
// running executable, overridable through $QOR_INSTALL_PATH (tests, packaging).
#ifndef QOR_COMMON_INSTALL_LOCATION_H_
#define QOR_COMMON_INSTALL_LOCATION_H_

#include <string>

namespace qor {

// $QOR_INSTALL_PATH when set and not empty; otherwise the parent of the
// directory holding the running executable (/opt/qor/bin/qor-helper gives
// /opt/qor). Empty when the executable's path cannot be determined.
std::string InstallPath();

// Path of a file or folder named `name` inside InstallPath(); empty when the
// installation directory is unknown.
std::string InstallRelativePath(const std::string& name);

// The configuration file's place: "QORConfiguration.json" in the directory
// that contains the installation (beside it, not inside it); empty when the
// installation directory is unknown.
std::string ConfigFilePath();

}  // namespace qor

#endif  // QOR_COMMON_INSTALL_LOCATION_H_
