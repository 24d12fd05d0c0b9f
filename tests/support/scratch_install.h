// A scratch installation for one test: a private folder holding the
// installation folder "install" (the folder of saved readiness results,
// "auditsummary", sits beside it), with $QOR_INSTALL_PATH pointing at it for
// the test's lifetime; the previous value comes back afterwards.
#ifndef QOR_TESTS_SUPPORT_SCRATCH_INSTALL_H_
#define QOR_TESTS_SUPPORT_SCRATCH_INSTALL_H_

#include <string>

#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace qor_test {

class ScratchInstall {
 public:
  explicit ScratchInstall(const std::string& prefix = "qor-install");

  // The private folder that contains the installation.
  const std::string& root() const { return root_.path(); }
  // root()/install, created; $QOR_INSTALL_PATH.
  std::string install() const { return root() + "/install"; }
  // root()/auditsummary, not created.
  std::string stored() const { return root() + "/auditsummary"; }

  // Writes the installer's settings file, QORInstallation.json.
  void WriteInstallationSettings(const std::string& json) const;

  // Points $QOR_INSTALL_PATH somewhere else (for example below a missing
  // folder) until the object goes.
  void SetInstallPath(const std::string& path);

 private:
  TempDir root_;
  ScopedEnv install_path_;
};

// True when the process can write anywhere regardless of permissions.
bool RunningAsRoot();

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_SCRATCH_INSTALL_H_
