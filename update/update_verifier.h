// Checks that an unpacked update archive is authentic before anything in it
// runs. The archive carries a manifest whose first line names the update's
// version ("version 1.2.3"), followed by the SHA-256 digests, one line per
// file ("<64 hex digits>  <path relative to the archive root>", as sha256sum
// writes it), and a detached Ed25519 signature over the manifest's bytes, so
// the signature binds the version too. The update is accepted only when the
// signature verifies with the installation's public key, the version is
// given, the install script is listed, every listed file is present with its
// digest, and the archive holds nothing else but folders.

#ifndef QOR_UPDATE_UPDATE_VERIFIER_H_
#define QOR_UPDATE_UPDATE_VERIFIER_H_

#include <map>
#include <string>
#include <vector>

class UpdateVerifier {
 public:
  // Names inside the unpacked archive.
  static const char kManifestName[];       // "update.manifest"
  static const char kSignatureName[];      // "update.manifest.sig"
  static const char kInstallScriptPath[];  // "updaterFolder/qor_silent_install"

  // |public_key_pem|: the PEM text of an Ed25519 public key.
  explicit UpdateVerifier(std::string public_key_pem);

  // Verifies the unpacked archive in |folder|. False with the reason in
  // |error| (may be null) when it is not authentic; otherwise the signed
  // version goes to |version| (may be null).
  bool Verify(const std::string& folder,
              std::string* version,
              std::string* error) const;
  bool Verify(const std::string& folder, std::string* error) const {
    return Verify(folder, nullptr, error);
  }

  // Parses manifest text into path -> lower-case hex digest, and the version
  // of its first line ("version X.Y.Z", optional here) into |version| (may be
  // null; "" without one). False with |error| on a malformed line, an unsafe
  // path, a repeated path or a malformed version.
  static bool ParseManifest(const std::string& text,
                            std::map<std::string, std::string>* entries,
                            std::string* error) {
    return ParseManifest(text, entries, nullptr, error);
  }
  static bool ParseManifest(const std::string& text,
                            std::map<std::string, std::string>* entries,
                            std::string* version,
                            std::string* error);

  // Numeric components of a version "X.Y.Z" (one to four components of at
  // most nine digits each); false for anything else.
  static bool ParseVersion(const std::string& text,
                           std::vector<unsigned long>* parts);
  // True when |candidate| is a strictly newer version than |installed|
  // (missing components count as 0); false when either is malformed.
  static bool IsNewerVersion(const std::string& candidate,
                             const std::string& installed);

  // Lower-case hex SHA-256 of the file at |path|; "" when unreadable.
  static std::string FileDigest(const std::string& path);

 private:
  const std::string public_key_pem_;
};

#endif  // QOR_UPDATE_UPDATE_VERIFIER_H_
