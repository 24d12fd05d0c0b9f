// A scratch installation for one test: a private folder holding the
// installation folder "install" (the folder of saved readiness results,
// "auditsummary", sits beside it). An installation is found only from the
// running program's own path, so:
// - in the test process, the folder is made the installation through the
//   in-process testing hook for the object's lifetime;
// - for programs the test runs, AddPrograms() hard-links (or copies) the
//   built programs into install/bin, where they find this installation
//   themselves.
#ifndef QOR_TESTS_SUPPORT_SCRATCH_INSTALL_H_
#define QOR_TESTS_SUPPORT_SCRATCH_INSTALL_H_

#include <string>

#include "tests/support/temp_dir.h"

namespace qor_test {

class ScratchInstall {
 public:
  explicit ScratchInstall(const std::string& prefix = "qor-install");
  // Ends the in-process installation; the folder goes with root().
  ~ScratchInstall();
  ScratchInstall(const ScratchInstall&) = delete;
  ScratchInstall& operator=(const ScratchInstall&) = delete;

  // The private folder that contains the installation.
  const std::string& root() const { return root_.path(); }
  // root()/install, created (mode 0755); the test process's installation.
  std::string install() const { return root() + "/install"; }
  // root()/auditsummary, not created.
  std::string stored() const { return root() + "/auditsummary"; }

  // Writes the installer's settings file, QORInstallation.json (mode 0644).
  void WriteInstallationSettings(const std::string& json) const;

  // Makes the test process's installation somewhere else (for example below
  // a missing folder) until the object goes.
  void SetInstallPath(const std::string& path);

  // Links (or copies) qor-peer, qor-helper and qor-update from the build
  // into install()/bin. False when that fails.
  bool AddPrograms() const;
  // install()/bin/<program>.
  std::string Bin(const std::string& program) const;

 private:
  TempDir root_;
};

// True when the process can write anywhere regardless of permissions.
bool RunningAsRoot();

// Gives the whole process (a fuzzer's run) a scratch installation, removed
// when the process exits. Without one (it could not be made) the process's
// installation stays as it was.
void UseScratchInstallUntilExit(const std::string& prefix);

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_SCRATCH_INSTALL_H_
