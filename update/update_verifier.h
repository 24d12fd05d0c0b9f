// Checks that an unpacked update archive is authentic before anything in it
// runs. The archive carries a manifest of SHA-256 digests, one line per file
// ("<64 hex digits>  <path relative to the archive root>", as sha256sum
// writes it), and a detached Ed25519 signature over the manifest's bytes. The
// update is accepted only when the signature verifies with the installation's
// public key, the install script is listed, every listed file is present with
// its digest, and the archive holds nothing else but folders.

#ifndef QOR_UPDATE_UPDATE_VERIFIER_H_
#define QOR_UPDATE_UPDATE_VERIFIER_H_

#include <map>
#include <string>

class UpdateVerifier {
 public:
  // Names inside the unpacked archive.
  static const char kManifestName[];       // "update.manifest"
  static const char kSignatureName[];      // "update.manifest.sig"
  static const char kInstallScriptPath[];  // "updaterFolder/qor_silent_install"

  // |public_key_pem|: the PEM text of an Ed25519 public key.
  explicit UpdateVerifier(std::string public_key_pem);

  // Verifies the unpacked archive in |folder|. False with the reason in
  // |error| (may be null) when it is not authentic.
  bool Verify(const std::string& folder, std::string* error) const;

  // Parses manifest text into path -> lower-case hex digest. False with
  // |error| on a malformed line, an unsafe path or a repeated path.
  static bool ParseManifest(const std::string& text,
                            std::map<std::string, std::string>* entries,
                            std::string* error);

  // Lower-case hex SHA-256 of the file at |path|; "" when unreadable.
  static std::string FileDigest(const std::string& path);

 private:
  const std::string public_key_pem_;
};

#endif  // QOR_UPDATE_UPDATE_VERIFIER_H_
