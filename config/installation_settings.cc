/*
 * Reads the installer's JSON settings and answers typed questions about them. Load finds the file,
 * LoadFromFile reads it through one descriptor and judges the write permissions, and FromText
 * parses it. The named settings go through the typed getters, which consult Has first, so a key
 * that Has hides behaves like an absent one. Failures along the way produce an object with no
 * values, from which the getters return their fallbacks.
 */
#include "config/installation_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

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

// No write permission for group or others: only the owner (and root) can
// change it.
bool OnlyOwnerCanWrite(const struct stat& info) {
  // Mode 0644 passes; 0664 fails because the group write bit remains after masking.
  return (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Settings that open the system up; they count only from a protected file.
bool WeakensSecurity(const std::string& key) {
  // A new setting that lowers protection must be listed here, or it will be honoured from a file
  // that others can write.
  return key == InstallationSettings::kRemoteDebugging ||
         key == InstallationSettings::kRemoteDebuggingPort ||
         key == InstallationSettings::kIgnoreCertificateErrors ||
         key == InstallationSettings::kUpdatePublicKey;
}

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
  // Never through a link, and only a regular file: the checks below are made
  // on the open file, so it cannot be swapped after them.
  const int fd =
      open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0)
    return InstallationSettings();  // No file: every setting off.
  struct stat file_info;
  std::string text;
  // O_NONBLOCK lets the open of a FIFO return without waiting for a writer, so that it reaches
  // this check and is turned away as not regular.
  bool readable = fstat(fd, &file_info) == 0 && S_ISREG(file_info.st_mode);
  char buffer[8192];
  while (readable) {
    // A read may deliver less than the buffer holds, so pieces are appended until it returns 0. An
    // interrupted read is retried; another error discards the text collected so far, so half a
    // file is never parsed.
    const ssize_t n = read(fd, buffer, sizeof(buffer));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      readable = false;
    if (n <= 0)
      break;
    text.append(buffer, static_cast<size_t>(n));
  }
  // Closed before the result is examined, so both outcomes release the descriptor. The modes stay
  // available in file_info.
  close(fd);
  if (!readable) {
    LOG(ERROR) << "Ignoring unreadable installation settings " << path;
    return InstallationSettings();
  }
  InstallationSettings settings = FromText(text, path);
  struct stat folder_info;
  const std::string folder = std::filesystem::path(path).parent_path().string();
  // FromText leaves protected_ true, so it has to be set after parsing. The folder counts as well,
  // since anyone who can write to it could replace the file. lstat does not follow a link, so a
  // linked folder fails S_ISDIR; a bare file name checks the current directory.
  settings.protected_ =
      OnlyOwnerCanWrite(file_info) &&
      lstat(folder.empty() ? "." : folder.c_str(), &folder_info) == 0 &&
      S_ISDIR(folder_info.st_mode) && OnlyOwnerCanWrite(folder_info);
  if (!settings.protected_) {
    LOG(ERROR) << "Installation settings " << path
               << " or their folder can be written by others; the settings "
                  "that weaken security are ignored";
  }
  return settings;
}

// static
InstallationSettings InstallationSettings::FromText(const std::string& text,
                                                    const std::string& origin) {
  Json::Value root;
  // Valid JSON whose top level is an array or a plain value is refused too, because the getters
  // look up members by name.
  if (!ParseConfigurationJson(text, &root) || !root.isObject()) {
    LOG(ERROR) << "Ignoring malformed installation settings " << origin;
    return InstallationSettings();
  }
  return InstallationSettings(std::move(root));
}

bool InstallationSettings::Has(const std::string& key) const {
  // Hiding the key here covers every typed getter at once: each returns its fallback without
  // logging a mismatch.
  if (!protected_ && WeakensSecurity(key))
    return false;
  // A default-constructed object holds JSON null, for which no key is present.
  return values_.isObject() && values_.isMember(key);
}

bool InstallationSettings::GetBool(const std::string& key,
                                   bool fallback) const {
  if (!Has(key))
    return fallback;
  const Json::Value& value = values_[key];
  // No conversion is attempted: the number 1 or the string "true" gives the fallback.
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
  // JsonCpp also accepts a real number with a whole value in range, so 8088.0 reads as 8088 while
  // 8088.5 gives the fallback.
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
  // The fallback 0 lies outside the port range, so an absent key also takes the default branch.
  // Has then keeps that case silent, while a configured 70000 is logged before "8088" is returned.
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
  // Must come before the cast: -1 converted to size_t would become the largest possible bound.
  // Zero is let through, as it means unbounded.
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
