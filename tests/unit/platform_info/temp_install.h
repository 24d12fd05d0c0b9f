// A private installation for tests: a temporary directory holding the
// installation folder "inst" (and so the folder of saved results beside
// it), made the process's installation for the test's lifetime.
#ifndef QOR_TESTS_UNIT_PLATFORM_INFO_TEMP_INSTALL_H_
#define QOR_TESTS_UNIT_PLATFORM_INFO_TEMP_INSTALL_H_

#include <string>

namespace platform_test {

class TempInstall {
 public:
  TempInstall();
  ~TempInstall();
  TempInstall(const TempInstall&) = delete;
  TempInstall& operator=(const TempInstall&) = delete;

  // The temporary directory that contains the installation.
  const std::string& root() const { return root_; }
  // root()/inst, created; the installation.
  std::string install() const { return root_ + "/inst"; }
  // root()/auditsummary, not created.
  std::string stored() const { return root_ + "/auditsummary"; }

  // Moves the installation somewhere else (for example below a missing
  // folder).
  void SetInstallPath(const std::string& path);

  // Writes `text` to `path`.
  static void WriteFile(const std::string& path, const std::string& text);
  // Names of the entries of a directory, sorted.
  static std::string ListDirectory(const std::string& path);

 private:
  std::string root_;
};

// True when the process can write anywhere regardless of permissions.
bool RunningAsRoot();

}  // namespace platform_test

#endif  // QOR_TESTS_UNIT_PLATFORM_INFO_TEMP_INSTALL_H_
