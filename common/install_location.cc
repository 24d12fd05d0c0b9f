/*
 * Derives the installation's paths from the location of the running executable. InstallPath
 * returns the testing override when one is set, otherwise the directory two levels above the
 * executable; the other path functions build on it and pass an empty result on, so callers have to
 * check for an empty string.
 */
#include "common/install_location.h"

#if defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

namespace qor {

namespace {

std::string& TestingOverride() {
  // A function-local static is constructed on first use, so the override works even during static
  // initialisation.
  static std::string path;
  return path;
}

// The running executable's own path, links resolved; empty when unknown.
std::filesystem::path ExecutablePath() {
  std::error_code error;
#if defined(__APPLE__)
  uint32_t size = 0;
  // With a size of 0 this call copies nothing and stores the required buffer size, which the
  // second call then fills.
  _NSGetExecutablePath(nullptr, &size);
  std::string buffer(size, '\0');
  if (size == 0 || _NSGetExecutablePath(buffer.data(), &size) != 0)
    return std::filesystem::path();
  // Passing c_str() ends the path at its terminator, leaving out the zero bytes that pad the
  // buffer.
  std::filesystem::path exe = std::filesystem::canonical(buffer.c_str(), error);
#else
  std::filesystem::path exe =
      std::filesystem::read_symlink("/proc/self/exe", error);
#endif
  if (error || !exe.is_absolute())
    return std::filesystem::path();
  return exe;
}

}  // namespace

std::string InstallPath() {
  if (!TestingOverride().empty())
    return TestingOverride();
  const std::filesystem::path exe = ExecutablePath();
  if (exe.empty())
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
  // An installation in /opt/qor gives /opt/QORConfiguration.json.
  return (std::filesystem::path(root).parent_path() / "QORConfiguration.json")
      .string();
}

void SetInstallPathForTesting(const std::string& path) {
  TestingOverride() = path;
}

}  // namespace qor
