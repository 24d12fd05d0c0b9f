/*
 * Looks up the updater's text settings by key: one kind through the shared configuration object,
 * the other through a new Load call with an empty default.
 */
#include "update/update_configuration.h"

#include "config/installation_settings.h"
#include "config/qor_configuration.h"

namespace update_configuration {

const char kHttpsProxyKey[] = "httpsProxy";
const char kUpdatePublicKeySetting[] = "updatePublicKey";

std::string ReadConfiguration(const std::string& key) {
  return QORConfiguration::get()->GetConfig(key);
}

std::string ReadInstallationSetting(const std::string& key) {
  return qor::InstallationSettings::Load().GetString(key, std::string());
}

}  // namespace update_configuration
