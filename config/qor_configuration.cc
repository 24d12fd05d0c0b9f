/*
 * Turns JSON configuration into process-wide state: values reading true or false become
 * permissions, other scalars become text settings, and arrays supply the unit ids or the URL
 * prefixes. Texts and already parsed roots meet in applyParsed, which passes members one by one
 * through the name filters before anything is saved. Change callbacks run from the save step, once
 * the new value is in place. The cross-origin whitelist is derived state, cleared and rebuilt from
 * the base URL and the last prefix list, so the base URL has to be stored before the prefixes are
 * applied.
 */
#include "config/qor_configuration.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "common/install_location.h"
#include "common/qor_helpers.h"
#include "common/secret_redaction.h"
#include "common/string_util.h"
#include "config/default_permissions.h"
#include "config/installation_settings.h"
#include "include/base/cef_logging.h"
#include "include/cef_origin_whitelist.h"
#include "include/cef_parser.h"
#include "logging/loggers.h"
#include "logging/relay_setup.h"

// The store's diagnostics go to the runtime's log at ERROR, with this unit as
// their source. The message is built only when that log admits ERROR, so
// filtered-out lines cost nothing.
#define STORE_LOG                                                              \
  LAZY_STREAM(::cef::logging::LogMessage("config/qor_configuration", __LINE__, \
                                         ::cef::logging::LOG_ERROR)            \
                  .stream(),                                                   \
              LOG_IS_ON(ERROR))

namespace {

const char kReadError[] = "Failed to read config file";
const char kConfigKey[] = "config";
const char kOuIdsKey[] = "ouIds";
const char kNestedPrefix[] = "config.";
const char kBaseUrlKey[] = "baseUrl";
const char kUpdateUrlKey[] = "updateUrl";

// Dotted entries name members of the nested "config" object. "config" itself must be listed too,
// or an enforced whitelist drops the whole object before its members are looked at.
const char* const kKeyWhitelist[] = {
    "toolkitUrl",
    "ouIds",
    "deviceId",
    "secret",
    "config",
    "updateDate",
    "config.autoUpdate",
    "config.baseUrl",
    "config.contentCache",
    "config.contentCacheEnable",
    "config.deviceId",
    "config.districtId",
    "config.districtName",
    "config.groupKey",
    "config.httpsProxy",
    "config.lcsUrl",
    "config.loadSimulationEnable",
    "config.orgUnitId",
    "config.orgUnitName",
    "config.schoolId",
    "config.schoolName",
    "config.startupUrl",
    "config.updateDate",
    "config.updateFile",
};

// Top-level members with these names are dropped without a log line, whether or not the whitelist
// is enforced.
const char* const kIgnoredKeys[] = {
    "createDate",   "internalIp",        "externalIp", "joinType",
    "lastSeenDate", "latitude",          "longitude",  "computerDetails",
    "groupIds",     "createdFromLoader", "client",
};

bool IsPrefixListKey(const std::string& key) {
  return ToLower(key) == ToLower("ValidURLPrefix");
}

// Null counts as a scalar, so a null member is applied as an empty text.
bool IsScalar(const Json::Value& v) {
  return !v.isArray() && !v.isObject();
}

// A real converts to a signed 32-bit integer only inside that range (NaN
// never does).
bool RealFitsInt32(double d) {
  // The bounds are tested before truncation: 2147483647.5 is refused although it would truncate to
  // a value in range. Converting a real that does not fit is undefined behaviour, so this test has
  // to come before the cast.
  return d >= -2147483648.0 && d <= 2147483647.0;
}

std::string ThreadIdHex() {
  char buffer[16];
  // A 32-bit id needs at most 8 hex digits plus the terminator, well inside the buffer.
  std::snprintf(buffer, sizeof(buffer), "%x", QORHelpers::getThreadId());
  return buffer;
}

// Text of a URL part.
std::string PartText(const cef_string_t& part) {
  // The CefString only refers to the part's own storage; ToString makes the copy that outlives it.
  return CefString(&part).ToString();
}

}  // namespace

QORConfiguration* QORConfiguration::instance = nullptr;

// static
QORConfiguration* QORConfiguration::get() {
  // The pointer is set only after the constructor returns, so nothing the constructor calls may go
  // through get(): it would start building another store, without end.
  if (!instance)
    instance = new QORConfiguration();
  return instance;
}

// static
void QORConfiguration::ResetForTesting() {
  delete instance;
  instance = nullptr;
}

QORConfiguration::QORConfiguration()
    : logger(qor::logging::GetLogger(qor::logging::kQORConfiguration)),
      keyWhitelist(std::begin(kKeyWhitelist), std::end(kKeyWhitelist)),
      ignoredKeys(std::begin(kIgnoredKeys), std::end(kIgnoredKeys)) {
  AddLogAppender();
  setupDefaultPermissions();
}

// static
void QORConfiguration::AddLogAppender() {
  qor::logging::AttachRelayAppender(
      qor::InstallationSettings::Load().MaxPendingLogLines());
}

void QORConfiguration::ApplyConfiguration(std::string text) {
  // Recorded before parsing, so the text is kept even when the call ends in an exception.
  configText = text;

  Json::Value root;
  const bool parsed = qor::ParseConfigurationJson(text, &root);
  // The document as the log shows it is written out once for both of the
  // lines that show it.
  std::string redacted;
  if (LOG_IS_ON(ERROR))
    redacted = parsed ? qor::RedactSecrets(root) : qor::RedactSecrets(text);
  STORE_LOG << "Applying configuration: " << redacted;
  if (parsed) {
    if (root.isObject()) {
      // The merge is one level deep and takes place before any filtering: a later "config" object
      // replaces the earlier one whole, and ignored or unlisted names are kept here as well.
      for (const std::string& name : root.getMemberNames())
        mergedConfig[name] = root[name];
    }
  } else {
    STORE_LOG << "Error reading config file: " << qor::ConfigFilePath() << " : "
              << text.size();
  }
  // The redacted form is handed on only when it was written from the parsed root. With the log off
  // it is empty, and a null pointer is passed instead.
  applyParsed(text, parsed ? &root : nullptr, true,
              parsed && LOG_IS_ON(ERROR) ? &redacted : nullptr);
}

void QORConfiguration::parseJSONConfiguration(std::string text,
                                              bool enforceWhitelist) {
  Json::Value root;
  const bool parsed = qor::ParseConfigurationJson(text, &root);
  // Unlike ApplyConfiguration, this leaves the recorded text and the merged document untouched.
  applyParsed(text, parsed ? &root : nullptr, enforceWhitelist);
}

void QORConfiguration::applyParsedConfiguration(Json::Value& root,
                                                bool enforceWhitelist) {
  // The empty text is never shown, because applyParsed reads it only when the root is null.
  applyParsed(std::string(), &root, enforceWhitelist);
}

void QORConfiguration::applyParsed(const std::string& text,
                                   Json::Value* root,
                                   bool enforceWhitelist,
                                   const std::string* redacted_root) {
  const auto shown = [&]() {
    return redacted_root ? *redacted_root : qor::RedactSecrets(*root);
  };
  // An array has no member names to apply: treated like text that is not
  // JSON, before anything is stored.
  if (!root || root->isArray()) {
    STORE_LOG << "Couldn't read config: ["
              << (root ? shown() : qor::RedactSecrets(text)) << "]";
    throw std::runtime_error(kReadError);
  }

  STORE_LOG << "Parsing: " << (enforceWhitelist ? "0" : "1") << " config: ["
            << shown() << "]";

  // Member names exist only on objects; a scalar or null root passes through with nothing stored.
  if (root->isObject()) {
    // The whitelist built from "ValidURLPrefix" depends on "baseUrl" (and
    // "updateUrl"): the prefix lists go last, whatever the key order, and
    // a text that changes either without a prefix list of its own rebuilds
    // the whitelist from the prefixes configured before. So the whitelist
    // follows whichever arrives last, the prefixes (usually from the page)
    // or the base URL (usually from the browser process).
    const std::string base_before = GetConfig(kBaseUrlKey);
    const std::string update_before = GetConfig(kUpdateUrlKey);
    const int prefix_lists_before = prefixListsApplied;
    std::vector<std::string> prefix_keys;
    for (const std::string& key : root->getMemberNames()) {
      if (IsPrefixListKey(key))
        prefix_keys.push_back(key);
      else
        applyMember(key, (*root)[key], enforceWhitelist);
    }
    for (const std::string& key : prefix_keys)
      applyMember(key, (*root)[key], enforceWhitelist);
    const bool base_changed = GetConfig(kBaseUrlKey) != base_before ||
                              GetConfig(kUpdateUrlKey) != update_before;
    // An unchanged count means no list was applied from this document, either because it had none
    // or because the whitelist filter skipped it. If one was applied, it ran after the new base
    // URL was stored and the whitelist is already current.
    if (base_changed && prefixListsApplied > 0 &&
        prefixListsApplied == prefix_lists_before) {
      STORE_LOG << "Base or update URL changed: rebuilding the whitelist";
      // The list is passed by value, which matters because the callee assigns to the same member
      // and then appends to its own copy.
      SetValidURLPrefix(configuredUrlPrefixes);
    }
  }

  STORE_LOG << "Read QOR configuration, pid=" << QORHelpers::getPid()
            << ", thread=" << ThreadIdHex();
}

void QORConfiguration::applyMember(const std::string& key,
                                   Json::Value& v,
                                   bool enforceWhitelist) {
  if (isIgnored(key))
    return;
  if (enforceWhitelist && !keyWhitelist.empty() && !isWhitelisted(key)) {
    STORE_LOG << "Skipped non-whitelist key: " << key;
    return;
  }
  STORE_LOG << "Setting config variable: " << key;

  // Top-level and nested members share one key space: "deviceId" and "config.deviceId" are both
  // saved as "deviceId", and the one applied later stands.
  if (IsScalar(v)) {
    if (hasTextForm(v, key))
      SaveConfigurationSetting(key, getValueAsString(v));
  } else if (key == kOuIdsKey && v.isArray()) {
    // Replaces the previous ids instead of adding to them. A scalar under this key has already
    // gone to the text settings above.
    ouIdList = getValueAsVector(v);
  } else if (v.isArray()) {
    SaveConfigurationSetting(key, getValueAsVector(v));
  } else if (key == kConfigKey) {
    for (const std::string& m : v.getMemberNames()) {
      Json::Value& member = v[m];
      const bool scalar = IsScalar(member);
      // Nested members are checked against the list even when the caller did not ask for
      // enforcement. For example, "baseUrl" inside "config" is looked up as "config.baseUrl" but
      // saved without the prefix.
      const bool listed =
          keyWhitelist.empty() || isWhitelisted(kNestedPrefix + m);
      if (scalar && listed) {
        if (!hasTextForm(member, kNestedPrefix + m))
          continue;
        STORE_LOG << "Setting nested config object variable: config." << m;
        SaveConfigurationSetting(m, getValueAsString(member));
      } else {
        STORE_LOG << "Unable to set config variable [" << m
                  << "] String/Whitelist: " << (scalar ? 1 : 0) << "/"
                  << (listed ? 1 : 0);
      }
    }
  }
}

// Asked before getValueAsString, whose empty result for an unconvertible value would otherwise
// overwrite a good stored setting.
bool QORConfiguration::hasTextForm(const Json::Value& v,
                                   const std::string& key) {
  if (IsScalar(v) &&
      !(v.type() == Json::realValue && !RealFitsInt32(v.asDouble()))) {
    return true;
  }
  STORE_LOG << "Type is not a valid string: " << static_cast<int>(v.type())
            << ", skipped: " << key;
  return false;
}

void QORConfiguration::SaveConfigurationSetting(std::string key,
                                                std::string value) {
  STORE_LOG << "Setting config " << key << " to "
            << qor::RedactValue(key, value);

  // The text decides the destination, so the string "TRUE" and the boolean true both become
  // permissions, where GetConfig does not look.
  const std::string lowered = ToLower(value);
  bool changed;
  if (lowered == "true")
    changed = setSecurity(key, true);
  else if (lowered == "false")
    changed = setSecurity(key, false);
  else
    changed = SetStringConfig(key, value);

  // Lookup is by exact key, without the "config." prefix for nested members. Saving an equal value
  // again triggers nothing.
  auto callback = changeCallbacks.find(key);
  if (callback != changeCallbacks.end() && callback->second && changed) {
    STORE_LOG << "Found a callback for changed key: " << key << ", calling it.";
    callback->second(key, value);
  }
}

void QORConfiguration::SaveConfigurationSetting(
    std::string key,
    std::vector<std::string> values) {
  if (ToLower(key) != ToLower("ValidURLPrefix"))
    return;
  STORE_LOG << "Setting URL Prefix, length: " << values.size();
  SetValidURLPrefix(values);
}

bool QORConfiguration::SetStringConfig(std::string key, std::string value) {
  // Indexing creates an empty entry for a new key, so storing "" under an absent key reports no
  // change.
  std::string& stored = configValues[key];
  if (stored == value)
    return false;
  stored = std::move(value);
  return true;
}

std::string QORConfiguration::GetConfig(std::string key) {
  auto found = configValues.find(key);
  return found == configValues.end() ? std::string() : found->second;
}

std::string QORConfiguration::getValueAsString(Json::Value& v) {
  switch (v.type()) {
    case Json::nullValue:
      return std::string();
    case Json::stringValue:
      return v.asString();
    case Json::booleanValue:
      return v.asBool() ? "true" : "false";
    case Json::intValue:
      // Integers are not held to the 32-bit range: 3000000000 is written in full, while the real
      // 3.9 becomes "3" and -3.9 becomes "-3".
      return std::to_string(v.asLargestInt());
    case Json::uintValue:
      return std::to_string(v.asLargestUInt());
    case Json::realValue:
      if (RealFitsInt32(v.asDouble()))
        return std::to_string(static_cast<int32_t>(v.asDouble()));
      break;
    case Json::arrayValue:
    case Json::objectValue:
      break;
  }
  STORE_LOG << "Type is not a valid string: " << static_cast<int>(v.type());
  return std::string();
}

// Null elements keep their place as empty texts: ["a", null, 2.7, 3e10] gives "a", "" and "2",
// with the last element left out.
std::vector<std::string> QORConfiguration::getValueAsVector(Json::Value& v) {
  std::vector<std::string> texts;
  if (!v.isArray())
    return texts;
  for (Json::Value& element : v) {
    // A real outside the 32-bit range is left out; the rest still counts.
    if (element.type() == Json::realValue &&
        !RealFitsInt32(element.asDouble())) {
      STORE_LOG << "Type is not a valid string: "
                << static_cast<int>(element.type()) << ", skipped element";
      continue;
    }
    texts.push_back(getValueAsString(element));
  }
  return texts;
}

// static
bool QORConfiguration::checkPermission(std::string key) {
  return get()->getPermission(key);
}

bool QORConfiguration::getPermission(std::string key) {
  auto found = permissions.find(ToLower(key));
  return found != permissions.end() && found->second;
}

bool QORConfiguration::setSecurity(std::string key, bool value) {
  const std::string lowered = ToLower(key);
  auto found = permissions.find(lowered);
  // An absent flag counts as false, so setting false on an unknown key adds no entry and reports
  // no change.
  const bool current = found != permissions.end() && found->second;
  if (current == value)
    return false;
  permissions[lowered] = value;
  return true;
}

void QORConfiguration::setupDefaultPermissions() {
  Json::Value defaults;
  if (qor::ParseConfigurationJson(qor::kDefaultPermissionsJson, &defaults) &&
      defaults.isObject()) {
    // Existing entries are overwritten by name and others are kept, so calling this again does not
    // clear permissions added since.
    for (const std::string& name : defaults.getMemberNames())
      permissions[ToLower(name)] = defaults[name].asBool();
    return;
  }
  // When the defaults cannot be read, every known permission is denied.
  for (size_t i = 0; i < qor::kDefaultPermissionCount; ++i)
    permissions[ToLower(qor::kDefaultPermissionNames[i])] = false;
}

void QORConfiguration::SetValidURLPrefix(std::vector<std::string> prefixes) {
  // List and count are updated before the handle is checked, so prefixes that arrive early can
  // still be used when the base URL changes later.
  configuredUrlPrefixes = prefixes;
  ++prefixListsApplied;
  if (!crossOriginHandle)
    return;
  STORE_LOG << "Setting CORS whitelist";
  // Clearing comes first: if the base URL is empty or does not parse, the returns below leave no
  // entries in force.
  CefClearCrossOriginWhitelist();

  const std::string base_url = GetConfig(kBaseUrlKey);
  if (base_url.empty())
    return;
  CefURLParts base_parts;
  if (!CefParseURL(base_url, base_parts))
    return;
  std::string origin =
      PartText(base_parts.scheme) + "://" + PartText(base_parts.host);
  // The port is added only when the URL spells one out: port 8443 makes the origin end in ":8443".
  const std::string port = PartText(base_parts.port);
  if (!port.empty())
    origin += ":" + port;

  // An empty list opens the origin to every host over http and https, since an empty domain with
  // subdomains allowed matches all of them.
  if (prefixes.empty()) {
    CefAddCrossOriginWhitelistEntry(origin, "https", "", true);
    CefAddCrossOriginWhitelistEntry(origin, "http", "", true);
  } else {
    // These go only into the local copy. The configured list stays without them, so repeated
    // rebuilds do not pile up duplicates. An unset update URL adds "", which the loop skips.
    prefixes.push_back(GetConfig(kUpdateUrlKey));
    prefixes.push_back("blob:");
  }
  validUrlPrefixes = prefixes;

  for (const std::string& prefix : prefixes) {
    if (prefix.find(origin) != std::string::npos)
      continue;
    STORE_LOG << "Adding whitelist entry for: " << prefix
              << " size: " << prefix.size();
    CefURLParts parts;
    if (prefix.empty() || !CefParseURL(prefix, parts))
      continue;
    const std::string scheme = PartText(parts.scheme);
    const std::string host = PartText(parts.host);
    // Only scheme and host reach the entry, so prefixes differing just in path give the same one.
    // The final false limits the match to that exact host, without subdomains.
    const bool added =
        CefAddCrossOriginWhitelistEntry(origin, scheme, host, false);
    STORE_LOG << "Added whitelist entry for:" << scheme << "//" << host
              << " to : " << origin << " : " << (added ? 1 : 0);
  }
}

void QORConfiguration::SetCrossOriginHandle(void* handle) {
  // Setting the handle does not rebuild anything; the whitelist follows with the next prefix list
  // or base or update URL change. Here the pointer is only tested for null.
  crossOriginHandle = handle;
}

void* QORConfiguration::GetCrossOriginHandle() const {
  return crossOriginHandle;
}

void QORConfiguration::RegisterChangeCallback(std::string key,
                                              ChangeCallback callback) {
  // Each key has one callback, and a later registration replaces the earlier one.
  if (callback)
    changeCallbacks[key] = callback;
  else
    changeCallbacks.erase(key);
}

bool QORConfiguration::isWhitelisted(const std::string& key) const {
  for (const std::string& listed : keyWhitelist) {
    // The comparison is case-sensitive, unlike permission lookups.
    if (listed == key)
      return true;
  }
  return false;
}

bool QORConfiguration::isIgnored(const std::string& key) const {
  for (const std::string& ignored : ignoredKeys) {
    if (ignored == key)
      return true;
  }
  return false;
}
