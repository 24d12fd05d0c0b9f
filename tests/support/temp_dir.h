// A private scratch folder for one test: created empty (mode 0700) under the
// system's temporary folder, removed with everything in it when the object
// goes, even where a test took permissions away.
#ifndef QOR_TESTS_SUPPORT_TEMP_DIR_H_
#define QOR_TESTS_SUPPORT_TEMP_DIR_H_

#include <string>

#include <boost/filesystem/path.hpp>

namespace qor_test {

class TempDir {
 public:
  // |prefix| starts the folder's name, to tell whose folder was left behind.
  explicit TempDir(const std::string& prefix = "qor-test");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  boost::filesystem::path operator/(const std::string& relative) const;

  // Writes |text| to |relative| (creating the folders on the way) and
  // returns the file's path.
  std::string Write(const std::string& relative, const std::string& text) const;

 private:
  std::string path_;
};

// Writes |text| to the file |path| (replacing it); false when that failed.
bool WriteFileText(const std::string& path, const std::string& text);

// The whole content of a file; empty when it cannot be read.
std::string ReadFileText(const boost::filesystem::path& path);

// Names of the entries of a folder, sorted, joined with single spaces.
std::string ListDirectory(const std::string& path);

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_TEMP_DIR_H_
