/*
 * Gathers facts about the client, machine and configuration into one JSON object and derives file
 * locations from the installation path. toJSON calls the single getters and the configuration. The
 * path functions work on text alone without touching the disk, and configFilePath and
 * storedChecksPath feed them installPath.
 */
#include "platform_info/platform_info.h"

#include <boost/filesystem/path.hpp>

#include "config/qor_configuration.h"
#include "qor_build_info.h"

namespace platform_info {

// Also a marker that SiblingOfInstallation compares with, so an unknown installation path never
// becomes part of a file path.
const char kUnknown[] = "unknown";
const char kNoAddress[] = "error";
const char kClientVersion[] = "6.0.0";

namespace {

const char kOsDescription[] = "MacOS";
const char kSecureClientOsName[] = "SecureClientVersion.Mac";

// `text` when it is a full commit identifier (40 lower-case hexadecimal
// digits), else "".
std::string CommitIdentifier(const std::string& text) {
  // The text is taken whole or not at all: a shortened hash, upper-case digits or an added suffix
  // all give "".
  if (text.size() != 40)
    return std::string();
  for (char c : text) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
    if (!hex)
      return std::string();
  }
  return text;
}

}  // namespace

Json::Value toJSON() {
  QORConfiguration* config = QORConfiguration::get();
  const uint64_t ram = static_cast<uint64_t>(getRamSize());

  // Members are computed in this order, so the system facts are read in it.
  Json::Value info;
  // Json::UInt has 32 bits, so larger values are held at 4294967295 instead of wrapping to a small
  // number.
  info["RAM"] = static_cast<Json::UInt>(ram > 0xffffffffu ? 0xffffffffu : ram);
  info["os_description"] = osDescription();
  info["os_version"] = osVersion();
  info["client_version"] = kClientVersion;
  info["LCS_url"] = config->GetConfig("lcsUrl");
  // The same setting under a second key; a change to one has to be made to both.
  info["lcsUrl"] = config->GetConfig("lcsUrl");
  info["contentCache"] = config->GetConfig("contentCache");
  info["httpsProxy"] = config->GetConfig("httpsProxy");
  info["autoUpdate"] = QORConfiguration::checkPermission("autoUpdate");
  info["startupUrl"] = config->GetConfig("startupUrl");
  info["sb_os"] = sbOSName();
  info["installPath"] = installPath();
  info["machineName"] = machineName();
  info["machine"] = machineName();
  info["sysname"] = osName();
  info["username"] = username();
  info["clientCommitHash"] = clientCommitHash();
  info["commonCommitHash"] = commonCommitHash();
  info["clientLibCommitHash"] = clientLibCommitHash();
  info["updateUrl"] = config->GetConfig("updateUrl");
  info["sbOSArchName"] = sbOSArchName();
  info["minorVersion"] = clientMinorVersion();
  info["schoolId"] = config->GetConfig("schoolId");
  info["schoolName"] = config->GetConfig("schoolName");
  info["districtId"] = config->GetConfig("districtId");
  info["districtName"] = config->GetConfig("districtName");
  info["contentCacheEnable"] = config->getPermission("contentCacheEnable");
  info["loadSimulationEnable"] = config->getPermission("loadSimulationEnable");
  info["ipAddress"] = getIpAddress();
  info["internalIp"] = getIpAddress();
  info["orgUnitId"] = config->GetConfig("orgUnitId");
  info["orgUnitName"] = config->GetConfig("orgUnitName");
  info["deviceId"] = config->GetConfig("deviceId");
  return info;
}

int64_t RamSizeFromBytes(uint64_t bytes) {
  // Bytes to whole MiB, rounded down: 8589934592 gives 8192, and anything below 1048576 gives 0.
  return static_cast<int64_t>(bytes >> 20);
}

std::string osDescription() {
  return kOsDescription;
}

std::string osName() {
  return kSecureClientOsName;
}

std::string sbOSName() {
  return kSecureClientOsName;
}

std::string sbOSArchName() {
  return kSecureClientOsName;
}

std::string SiblingOfInstallation(const std::string& install_path,
                                  const std::string& name) {
  // Callers get "" when there is no usable installation path and have to check for it before
  // opening a file.
  if (install_path.empty() || install_path == kUnknown)
    return std::string();
  std::string trimmed = install_path;
  // With a trailing slash, parent_path would only strip the slash: "/opt/app/" must become
  // "/opt/app" for the parent to be "/opt". The size check keeps "/" itself.
  while (trimmed.size() > 1 && trimmed.back() == '/')
    trimmed.pop_back();
  boost::filesystem::path parent =
      boost::filesystem::path(trimmed).parent_path();
  // The root directory is its own parent.
  if (parent.empty() && trimmed == "/")
    parent = trimmed;
  // A bare relative name such as "app" has an empty parent, so the result is just `name`.
  return (parent / name).string();
}

std::string BundleInstallPath(const std::string& bundle_path) {
  const boost::filesystem::path bundle(bundle_path);
  const std::string container = bundle.parent_path().string();
  const std::string frameworks = "Frameworks";
  if (container.size() >= frameworks.size() &&
      container.compare(container.size() - frameworks.size(), frameworks.size(),
                        frameworks) == 0) {
    // For "/A/X.app/Contents/Frameworks/Y.app" the three steps give Frameworks, Contents and then
    // "/A/X.app", the outer bundle. Other paths are returned unchanged.
    return bundle.parent_path().parent_path().parent_path().string();
  }
  return bundle_path;
}

std::string configFilePath() {
  return SiblingOfInstallation(installPath(), "QORConfiguration.json");
}

std::string storedChecksPath() {
  return SiblingOfInstallation(installPath(), "auditsummary");
}

std::string clientCommitHash() {
  return CommitIdentifier(QOR_GIT_COMMIT);
}

std::string commonCommitHash() {
  // The shared code lives in the same repository as the client.
  return CommitIdentifier(QOR_GIT_COMMIT);
}

std::string clientLibCommitHash() {
  // Always empty, the same answer CommitIdentifier gives for text it rejects.
  return std::string();
}

}  // namespace platform_info
