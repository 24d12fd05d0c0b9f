/*
 * Builds a throwaway installation inside a TempDir and points the in-process install path hook at
 * it for the object's life. Programs are linked into its bin folder on request. One heap instance,
 * kept behind a function static and deleted by an exit handler, serves runs that need the same
 * installation throughout.
 */
#include "tests/support/scratch_install.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>

#include <boost/filesystem.hpp>

#include "common/install_location.h"

namespace qor_test {

namespace fs = boost::filesystem;

ScratchInstall::ScratchInstall(const std::string& prefix) : root_(prefix) {
  fs::create_directory(install());
  // The umask may narrow the mode a new folder gets, so it is set explicitly.
  chmod(install().c_str(), 0755);
  qor::SetInstallPathForTesting(install());
}

ScratchInstall::~ScratchInstall() {
  // This runs before root_ is destroyed, so the hook stops naming the folder before it is deleted.
  qor::SetInstallPathForTesting("");
}

void ScratchInstall::WriteInstallationSettings(const std::string& json) const {
  const std::string file = root_.Write("install/QORInstallation.json", json);
  chmod(file.c_str(), 0644);
}

void ScratchInstall::SetInstallPath(const std::string& path) {
  qor::SetInstallPathForTesting(path);
}

bool ScratchInstall::AddPrograms() const {
  boost::system::error_code error;
  fs::create_directories(install() + "/bin", error);
  if (error)
    return false;
  chmod((install() + "/bin").c_str(), 0755);
  for (const char* program : {"qor-peer", "qor-helper", "qor-update"}) {
    const fs::path built = fs::path(QOR_BIN_DIR) / program;
    fs::create_hard_link(built, Bin(program), error);
    if (error) {
      // Hard links cannot cross file systems, so a copy is tried next. Both refuse an existing
      // target, so a second AddPrograms() returns false.
      error.clear();
      fs::copy_file(built, Bin(program), error);
      if (error)
        return false;
    }
  }
  return true;
}

std::string ScratchInstall::Bin(const std::string& program) const {
  return install() + "/bin/" + program;
}

bool RunningAsRoot() {
  return geteuid() == 0;
}

namespace {

ScratchInstall*& ProcessInstall() {
  static ScratchInstall* install = nullptr;
  return install;
}

void RemoveProcessInstall() {
  delete ProcessInstall();
  ProcessInstall() = nullptr;
}

}  // namespace

void UseScratchInstallUntilExit(const std::string& prefix) {
  if (ProcessInstall())
    return;
  try {
    ProcessInstall() = new ScratchInstall(prefix);
    // Reached only when construction succeeded; after a throw the pointer is still null and a
    // later call tries again.
    std::atexit(RemoveProcessInstall);
  } catch (const std::exception&) {
    // The process keeps the installation it had.
  }
}

}  // namespace qor_test
