// A throw-away installation for update tests: a folder holding the
// application bundle with both readiness applications (scripts that record
// their start in marker files), a private temporary folder (TMPDIR), and
// paths for the install script's marker.

#ifndef QOR_UPDATE_TESTING_UPDATE_SANDBOX_H_
#define QOR_UPDATE_TESTING_UPDATE_SANDBOX_H_

#include <chrono>
#include <string>

#include <boost/filesystem/path.hpp>

namespace update_testing {

class UpdateSandbox {
 public:
  // Creates the folders and points TMPDIR at the private temporary folder
  // (call before other threads start).
  UpdateSandbox();
  // Removes everything and restores TMPDIR.
  ~UpdateSandbox();

  UpdateSandbox(const UpdateSandbox&) = delete;
  UpdateSandbox& operator=(const UpdateSandbox&) = delete;

  const boost::filesystem::path& root() const { return root_; }
  // <root>/Applications/QOR.app
  std::string bundle() const;
  // <root>/Applications
  std::string parent() const;
  // <root>/Applications/.Updates
  std::string updates() const;
  std::string temp_dir() const;
  // Written by the install script of archives built with InstallScript().
  std::string script_marker() const;
  // Written when the readiness application inside the bundle starts.
  std::string bundled_readiness_marker() const;
  // Written when the readiness application beside the bundle starts.
  std::string installed_readiness_marker() const;

  // Waits up to |timeout| for |path| to exist.
  static bool WaitForFile(const std::string& path,
                          std::chrono::seconds timeout);
  static std::string ReadFile(const std::string& path);

 private:
  boost::filesystem::path root_;
  std::string saved_tmpdir_;
  bool had_tmpdir_ = false;
};

}  // namespace update_testing

#endif  // QOR_UPDATE_TESTING_UPDATE_SANDBOX_H_
