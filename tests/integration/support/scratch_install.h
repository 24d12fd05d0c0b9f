// A throw-away installation for integration tests: a private temporary
// folder with bin/ holding hard links (or copies) of the built programs, so
// that the programs find their installation from their own path exactly as
// an installed copy does. Settings go into QORInstallation.json beside bin/.
#ifndef QOR_TESTS_INTEGRATION_SUPPORT_SCRATCH_INSTALL_H_
#define QOR_TESTS_INTEGRATION_SUPPORT_SCRATCH_INSTALL_H_

#include <string>

namespace qor_test {

class ScratchInstall {
 public:
  // Makes <tmp>/qor_install_XXXXXX/install/bin with qor-peer, qor-helper and
  // qor-update. ok() tells whether that worked.
  ScratchInstall();
  // Removes the whole temporary folder.
  ~ScratchInstall();
  ScratchInstall(const ScratchInstall&) = delete;
  ScratchInstall& operator=(const ScratchInstall&) = delete;

  bool ok() const { return ok_; }
  // The temporary folder that holds the installation.
  const std::string& root() const { return root_; }
  // root()/install: the installation directory.
  std::string path() const { return root_ + "/install"; }
  // path()/bin/<program>.
  std::string Bin(const std::string& program) const;
  // Writes path()/QORInstallation.json (mode 0644).
  void WriteSettings(const std::string& json) const;

 private:
  std::string root_;
  bool ok_ = false;
};

}  // namespace qor_test

#endif  // QOR_TESTS_INTEGRATION_SUPPORT_SCRATCH_INSTALL_H_
