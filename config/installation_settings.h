// Settings of the installation itself, written only by the installer into
// "QORInstallation.json" in the installation directory (qor::InstallPath()).
// No configuration text can change them. A missing file or key gives the
// default; a malformed file is logged and treated as missing. The settings
// that weaken security (remote debugging, certificate errors, the update
// key) count only when neither the file nor its folder can be written by
// group or others, and the file is not a link.
#ifndef QOR_CONFIG_INSTALLATION_SETTINGS_H_
#define QOR_CONFIG_INSTALLATION_SETTINGS_H_

#include <json/json.h>

#include <cstdint>
#include <string>

namespace qor {

class InstallationSettings {
 public:
  static const char kFileName[];  // "QORInstallation.json"

  // Keys of the file.
  static const char kRemoteDebugging[];          // bool
  static const char kRemoteDebuggingPort[];      // integer 1-65535
  static const char kIgnoreCertificateErrors[];  // bool
  static const char kMaxPendingLogLines[];       // integer >= 0, 0 unbounded
  static const char kUpdatePublicKey[];          // PEM text

  static const char kDefaultRemoteDebuggingPort[];  // "8088"

  // Reads the file of the current installation.
  static InstallationSettings Load();
  // Reads the file at `path`, checking its and its folder's modes.
  static InstallationSettings LoadFromFile(const std::string& path);
  // Settings from the text of a file; `origin` names it in log lines. The
  // text is taken as coming from a protected file.
  static InstallationSettings FromText(const std::string& text,
                                       const std::string& origin);
  // Path of the current installation's file.
  static std::string FilePath();

  InstallationSettings() = default;

  // Typed getters: `fallback` when the key is absent or holds another type
  // (the mismatch is logged).
  bool GetBool(const std::string& key, bool fallback) const;
  int64_t GetInt(const std::string& key, int64_t fallback) const;
  std::string GetString(const std::string& key,
                        const std::string& fallback) const;
  bool Has(const std::string& key) const;

  // The settings the system reads.
  bool RemoteDebuggingEnabled() const;
  // The port as text: the configured one, else "8088".
  std::string RemoteDebuggingPort() const;
  bool IgnoreCertificateErrors() const;
  // Bound of the log relay's pending lines (10,000 unless configured).
  size_t MaxPendingLogLines() const;
  // Public key that update packages are verified against ("" when unset).
  std::string UpdatePublicKey() const;

 private:
  explicit InstallationSettings(Json::Value values);

  Json::Value values_;
  // False when the file or its folder could be changed by others.
  bool protected_ = true;
};

}  // namespace qor

#endif  // QOR_CONFIG_INSTALLATION_SETTINGS_H_
