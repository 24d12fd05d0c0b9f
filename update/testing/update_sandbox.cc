/*
 * Sets up a temporary installation on disk and moves TMPDIR into it for the lifetime of the
 * object. The path methods all derive from root_, so the constructor, the generated scripts and
 * the tests agree on where things are. A started script writes its marker file, which a test can
 * await with WaitForFile() and read with ReadFile().
 */
#include "update/testing/update_sandbox.h"

#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include <boost/filesystem.hpp>

namespace update_testing {

namespace fs = boost::filesystem;

namespace {

void WriteExecutable(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  // The temporary stream is closed at the end of this statement, so the content is written before
  // the file is made executable.
  std::ofstream(path.string()) << content;
  fs::permissions(path, fs::perms(0755));
}

std::string MarkerScript(const std::string& marker) {
  return "#!/bin/sh\necho started > '" + marker + "'\n";
}

}  // namespace

// root_ is worked out before TMPDIR changes, so it lies in the surrounding temporary folder. The
// random name keeps separate runs apart.
UpdateSandbox::UpdateSandbox()
    : root_(fs::temp_directory_path() /
            fs::unique_path("qor-update-test-%%%%-%%%%-%%%%")) {
  fs::create_directories(root_ / "tmp");
  // The shell's '>' does not create folders, so this one must exist before a script runs.
  fs::create_directories(root_ / "markers");
  fs::create_directories(bundle());
  WriteExecutable(
      fs::path(bundle()) /
          "Contents/Frameworks/Readiness.app/Contents/MacOS/Readiness",
      MarkerScript(bundled_readiness_marker()));
  WriteExecutable(fs::path(parent()) / "Readiness.app/Contents/MacOS/Readiness",
                  MarkerScript(installed_readiness_marker()));
  if (const char* tmpdir = std::getenv("TMPDIR")) {
    had_tmpdir_ = true;
    // Copied into a string before setenv(), which may invalidate the pointer from getenv().
    saved_tmpdir_ = tmpdir;
  }
  setenv("TMPDIR", temp_dir().c_str(), 1);
}

UpdateSandbox::~UpdateSandbox() {
  // The flag tells a TMPDIR that was unset from one that was empty, so each is restored as it was.
  if (had_tmpdir_)
    setenv("TMPDIR", saved_tmpdir_.c_str(), 1);
  else
    unsetenv("TMPDIR");
  boost::system::error_code ec;
  fs::remove_all(root_, ec);
}

std::string UpdateSandbox::bundle() const {
  return (root_ / "Applications/QOR.app").string();
}

std::string UpdateSandbox::parent() const {
  return (root_ / "Applications").string();
}

std::string UpdateSandbox::updates() const {
  return (root_ / "Applications/.Updates").string();
}

std::string UpdateSandbox::temp_dir() const {
  return (root_ / "tmp").string() + "/";
}

std::string UpdateSandbox::script_marker() const {
  return (root_ / "markers/script").string();
}

std::string UpdateSandbox::bundled_readiness_marker() const {
  return (root_ / "markers/bundled-readiness").string();
}

std::string UpdateSandbox::installed_readiness_marker() const {
  return (root_ / "markers/installed-readiness").string();
}

// static
bool UpdateSandbox::WaitForFile(const std::string& path,
                                std::chrono::seconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Existence is checked before the deadline, so a file already there succeeds even with a zero
  // timeout. It says nothing about whether the content is complete.
  while (!fs::exists(path)) {
    if (std::chrono::steady_clock::now() > deadline)
      return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// static
std::string UpdateSandbox::ReadFile(const std::string& path) {
  // A file that cannot be opened gives "", the same as an empty one.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace update_testing
