/*
 * Builds a disposable installation tree in the system's temporary directory and deletes it on
 * destruction. The constructor stops at its first failure and leaves ok_ false, so callers check
 * ok() before running a program. root_ is set as soon as the folder exists, which lets the
 * destructor remove a half-built tree too.
 */
#include "tests/integration/support/scratch_install.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

namespace qor_test {

namespace fs = std::filesystem;

ScratchInstall::ScratchInstall() {
  std::string pattern =
      (fs::temp_directory_path() / "qor_install_XXXXXX").string();
  if (!mkdtemp(pattern.data()))
    return;
  root_ = pattern;
  std::error_code error;
  fs::create_directories(path() + "/bin", error);
  if (error)
    return;
  chmod(path().c_str(), 0755);
  chmod((path() + "/bin").c_str(), 0755);
  for (const char* program : {"qor-peer", "qor-helper", "qor-update"}) {
    const fs::path built = fs::path(QOR_BIN_DIR) / program;
    // A hard link cannot cross file systems, so a failed link falls back to a copy.
    fs::create_hard_link(built, Bin(program), error);
    if (error) {
      error.clear();
      fs::copy_file(built, Bin(program), error);
      if (error)
        return;
    }
  }
  ok_ = true;
}

ScratchInstall::~ScratchInstall() {
  if (root_.empty())
    return;
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

std::string ScratchInstall::Bin(const std::string& program) const {
  return path() + "/bin/" + program;
}

void ScratchInstall::WriteSettings(const std::string& json) const {
  const std::string file = path() + "/QORInstallation.json";
  std::ofstream(file, std::ios::binary | std::ios::trunc) << json;
  chmod(file.c_str(), 0644);
}

}  // namespace qor_test
