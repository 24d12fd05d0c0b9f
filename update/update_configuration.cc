#include "update/update_configuration.h"

namespace update_configuration {

const char kHttpsProxyKey[] = "httpsProxy";
const char kUpdatePublicKeySetting[] = "updatePublicKey";

std::string ReadConfiguration(const std::string& key) {
  (void)key;
  return std::string();
}

std::string ReadInstallationSetting(const std::string& key) {
  (void)key;
  return std::string();
}

}  // namespace update_configuration
