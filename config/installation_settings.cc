#include "config/installation_settings.h"

#include <fstream>
#include <sstream>

#include "common/install_location.h"
#include "common/secret_redaction.h"
#include "include/base/cef_logging.h"

namespace qor {

const char InstallationSettings::kFileName[] = "QORInstallation.json";
const char InstallationSettings::kRemoteDebugging[] = "remoteDebugging";
const char InstallationSettings::kRemoteDebuggingPort[] = "remoteDebuggingPort";
const char InstallationSettings::kIgnoreCertificateErrors[] =
    "ignoreCertificateErrors";
const char InstallationSettings::kMaxPendingLogLines[] = "maxPendingLogLines";
const char InstallationSettings::kUpdatePublicKey[] = "updatePublicKey";
const char InstallationSettings::kDefaultRemoteDebuggingPort[] = "8088";

namespace {

const size_t kDefaultMaxPendingLogLines = 10000;

void LogTypeMismatch(const std::string& key) {
  LOG(ERROR) << "Installation setting " << key
             << " has the wrong type; using its default";
}

}  // namespace

InstallationSettings::InstallationSettings(Json::Value values)
    : values_(std::move(values)) {}

// static
std::string InstallationSettings::FilePath() {
  return InstallRelativePath(kFileName);
}

// static
InstallationSettings InstallationSettings::Load() {
  return LoadFromFile(FilePath());
}

// static
InstallationSettings InstallationSettings::LoadFromFile(
    const std::string& path) {
  if (path.empty())
    return InstallationSettings();  // Unknown installation: every setting off.
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return InstallationSettings();  // No file: every setting off.
  std::ostringstream text;
  text << file.rdbuf();
  return FromText(text.str(), path);
}

// static
InstallationSettings InstallationSettings::FromText(const std::string& text,
                                                    const std::string& origin) {
  Json::Value root;
  if (!ParseConfigurationJson(text, &root) || !root.isObject()) {
    LOG(ERROR) << "Ignoring malformed installation settings " << origin;
    return InstallationSettings();
  }
  return InstallationSettings(std::move(root));
}

bool InstallationSettings::Has(const std::string& key) const {
  return values_.isObject() && values_.isMember(key);
}

bool InstallationSettings::GetBool(const std::string& key,
                                   bool fallback) const {
  if (!Has(key))
    return fallback;
  const Json::Value& value = values_[key];
  if (!value.isBool()) {
    LogTypeMismatch(key);
    return fallback;
  }
  return value.asBool();
}

int64_t InstallationSettings::GetInt(const std::string& key,
                                     int64_t fallback) const {
  if (!Has(key))
    return fallback;
  const Json::Value& value = values_[key];
  if (!value.isInt64()) {
    LogTypeMismatch(key);
    return fallback;
  }
  return value.asInt64();
}

std::string InstallationSettings::GetString(const std::string& key,
                                            const std::string& fallback) const {
  if (!Has(key))
    return fallback;
  const Json::Value& value = values_[key];
  if (!value.isString()) {
    LogTypeMismatch(key);
    return fallback;
  }
  return value.asString();
}

bool InstallationSettings::RemoteDebuggingEnabled() const {
  return GetBool(kRemoteDebugging, false);
}

std::string InstallationSettings::RemoteDebuggingPort() const {
  int64_t port = GetInt(kRemoteDebuggingPort, 0);
  if (port < 1 || port > 65535) {
    if (Has(kRemoteDebuggingPort))
      LogTypeMismatch(kRemoteDebuggingPort);
    return kDefaultRemoteDebuggingPort;
  }
  return std::to_string(port);
}

bool InstallationSettings::IgnoreCertificateErrors() const {
  return GetBool(kIgnoreCertificateErrors, false);
}

size_t InstallationSettings::MaxPendingLogLines() const {
  int64_t lines = GetInt(kMaxPendingLogLines,
                         static_cast<int64_t>(kDefaultMaxPendingLogLines));
  if (lines < 0) {
    LogTypeMismatch(kMaxPendingLogLines);
    return kDefaultMaxPendingLogLines;
  }
  return static_cast<size_t>(lines);
}

std::string InstallationSettings::UpdatePublicKey() const {
  return GetString(kUpdatePublicKey, std::string());
}

}  // namespace qor
