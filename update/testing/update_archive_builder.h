// Builds signed update archives for tests: an Ed25519 key pair made on the
// spot, the archive's files, the manifest of their SHA-256 digests with its
// detached signature, zipped with the system's zip tool.

#ifndef QOR_UPDATE_TESTING_UPDATE_ARCHIVE_BUILDER_H_
#define QOR_UPDATE_TESTING_UPDATE_ARCHIVE_BUILDER_H_

#include <string>
#include <vector>

namespace update_testing {

struct KeyPair {
  std::string private_pem;
  std::string public_pem;
};

// A new Ed25519 key pair in PEM (PKCS#8 private key, SubjectPublicKeyInfo
// public key).
KeyPair GenerateEd25519KeyPair();

// The raw 64-byte Ed25519 signature of |data|; "" on failure.
std::string SignEd25519(const std::string& private_pem,
                        const std::string& data);

struct ArchiveFile {
  std::string path;  // relative, e.g. "updaterFolder/qor_silent_install"
  std::string content;
  bool executable = false;
};

struct ArchiveOptions {
  bool write_manifest = true;
  bool write_signature = true;
  // A file whose content is changed after the manifest has been signed.
  std::string tamper_path;
  // A file added after signing, so it is not in the manifest.
  std::string unlisted_path;
  // The version the manifest names; "" leaves the version line out.
  std::string version = "1.0.1";
};

// Writes |files| under |staging| (created), signs them with |private_pem|
// and zips the tree into |archive_path|. False with |error| on failure.
bool BuildUpdateArchive(const std::vector<ArchiveFile>& files,
                        const std::string& private_pem,
                        const ArchiveOptions& options,
                        const std::string& staging,
                        const std::string& archive_path,
                        std::string* error);

// An install script (shell) that records its run by writing |marker| and
// exits with |status|.
std::string InstallScript(const std::string& marker, int status);

}  // namespace update_testing

#endif  // QOR_UPDATE_TESTING_UPDATE_ARCHIVE_BUILDER_H_
