// The settings the software update reads: text settings of the configuration
// store (the HTTPS proxy) and installation settings (the key that update
// archives are signed with).

#ifndef QOR_UPDATE_UPDATE_CONFIGURATION_H_
#define QOR_UPDATE_UPDATE_CONFIGURATION_H_

#include <string>

namespace update_configuration {

// Configuration key of the proxy that downloads go through ("host:port").
extern const char kHttpsProxyKey[];  // "httpsProxy"

// Installation setting with the PEM text of the Ed25519 public key that
// update archives must be signed with.
extern const char kUpdatePublicKeySetting[];  // "updatePublicKey"

// The configuration store's text setting |key|, "" when unset.
std::string ReadConfiguration(const std::string& key);

// The installation setting |key| as text, "" when unset or unreadable.
std::string ReadInstallationSetting(const std::string& key);

}  // namespace update_configuration

#endif  // QOR_UPDATE_UPDATE_CONFIGURATION_H_
