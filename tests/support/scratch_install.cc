#include "tests/support/scratch_install.h"

#include <unistd.h>

#include <boost/filesystem.hpp>

namespace qor_test {

ScratchInstall::ScratchInstall(const std::string& prefix)
    : root_(prefix),
      install_path_("QOR_INSTALL_PATH", root_.path() + "/install") {
  boost::filesystem::create_directory(install());
}

void ScratchInstall::WriteInstallationSettings(const std::string& json) const {
  root_.Write("install/QORInstallation.json", json);
}

void ScratchInstall::SetInstallPath(const std::string& path) {
  install_path_.Set(path);
}

bool RunningAsRoot() {
  return geteuid() == 0;
}

}  // namespace qor_test
