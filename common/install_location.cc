#include "common/install_location.h"

#include <filesystem>
#include <system_error>

namespace qor {

namespace {

std::string& TestingOverride() {
  static std::string path;
  return path;
}

}  // namespace

std::string InstallPath() {
  if (!TestingOverride().empty())
    return TestingOverride();

  std::error_code error;
  std::filesystem::path exe =
      std::filesystem::read_symlink("/proc/self/exe", error);
  if (error || exe.empty() || !exe.is_absolute())
    return std::string();
  // <install>/bin/<executable>
  return exe.parent_path().parent_path().string();
}

std::string InstallRelativePath(const std::string& name) {
  const std::string root = InstallPath();
  // Never fall back to a path relative to the working directory.
  if (root.empty())
    return std::string();
  return (std::filesystem::path(root) / name).string();
}

std::string ConfigFilePath() {
  const std::string root = InstallPath();
  if (root.empty())
    return std::string();
  return (std::filesystem::path(root).parent_path() / "QORConfiguration.json")
      .string();
}

void SetInstallPathForTesting(const std::string& path) {
  TestingOverride() = path;
}

}  // namespace qor
