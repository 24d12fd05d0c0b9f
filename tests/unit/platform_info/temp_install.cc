/*
 * Gives a test a throwaway installation under /tmp and points the process at it. The constructor
 * creates the root and the installation folder, then sets the install path; the destructor resets
 * that path before it deletes the tree.
 */
#include "tests/unit/platform_info/temp_install.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <boost/filesystem.hpp>

#include <algorithm>
#include <fstream>
#include <vector>

#include "common/install_location.h"

namespace fs = boost::filesystem;

namespace platform_test {

TempInstall::TempInstall() {
  // mkdtemp writes the chosen name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char dir_template[] = "/tmp/qor_platform_test_XXXXXX";
  EXPECT_NE(nullptr, mkdtemp(dir_template));
  root_ = dir_template;
  fs::create_directory(install());
  SetInstallPath(install());
}

TempInstall::~TempInstall() {
  qor::SetInstallPathForTesting("");
  // Tests take permissions away; give them back so everything can go.
  boost::system::error_code error;
  fs::permissions(root_, fs::owner_all, error);
  for (fs::recursive_directory_iterator it(root_, error), end;
       !error && it != end; it.increment(error)) {
    // Each directory is opened up before the increment descends into it. A link to a directory is
    // left alone, as changing permissions through it would reach outside the tree.
    if (fs::is_directory(it->symlink_status()))
      fs::permissions(it->path(), fs::owner_all, error);
  }
  fs::remove_all(root_, error);
}

void TempInstall::SetInstallPath(const std::string& path) {
  qor::SetInstallPathForTesting(path);
}

void TempInstall::WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  EXPECT_TRUE(out.good()) << path;
}

std::string TempInstall::ListDirectory(const std::string& path) {
  std::vector<std::string> names;
  for (fs::directory_iterator it(path), end; it != end; ++it)
    names.push_back(it->path().filename().string());
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names)
    joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

bool RunningAsRoot() {
  return geteuid() == 0;
}

}  // namespace platform_test
