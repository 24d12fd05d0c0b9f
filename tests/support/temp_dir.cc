/*
 * Makes a uniquely named folder, writes files below it and deletes the tree on destruction, with
 * free functions that read, write and list by path. Construction throws when no folder can be
 * made, whereas clean-up drops its errors because it runs in a destructor.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <boost/filesystem.hpp>

namespace fs = boost::filesystem;

namespace qor_test {

TempDir::TempDir(const std::string& prefix) {
  std::string pattern =
      (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
  // mkdtemp overwrites the six X's in place, so it needs a writable buffer, and the pattern holds
  // the real name afterwards.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("cannot create a scratch folder " + pattern);
  path_ = pattern;
}

TempDir::~TempDir() {
  // Tests take permissions away; give them back so everything can go.
  boost::system::error_code error;
  fs::permissions(path_, fs::owner_all, error);
  for (fs::recursive_directory_iterator it(path_, error), end;
       !error && it != end; it.increment(error)) {
    // The link itself is examined, not its target, so nothing outside the tree changes mode. A
    // folder gets its permissions here before the next increment tries to enter it.
    if (fs::is_directory(it->symlink_status()))
      fs::permissions(it->path(), fs::owner_all, error);
  }
  error.clear();
  fs::remove_all(path_, error);
}

fs::path TempDir::operator/(const std::string& relative) const {
  return fs::path(path_) / relative;
}

std::string TempDir::Write(const std::string& relative,
                           const std::string& text) const {
  const fs::path file = *this / relative;
  fs::create_directories(file.parent_path());
  WriteFileText(file.string(), text);
  return file.string();
}

bool WriteFileText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.flush();
  return out.good();
}

std::string ReadFileText(const fs::path& path) {
  std::ifstream in(path.string(), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ListDirectory(const std::string& path) {
  std::vector<std::string> names;
  for (fs::directory_iterator it(path), end; it != end; ++it)
    names.push_back(it->path().filename().string());
  // Directory order is unspecified; sorting lets tests compare the result with a fixed string,
  // such as "a b" for files b and a.
  std::sort(names.begin(), names.end());
  std::string joined;
  for (const std::string& name : names)
    joined += (joined.empty() ? "" : " ") + name;
  return joined;
}

}  // namespace qor_test
