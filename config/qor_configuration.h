// The process-wide configuration store: text settings, security permissions,
// valid URL prefixes with the cross-origin whitelist built from them, and the
// organisational-unit ids. Filled from JSON configuration texts; its own
// diagnostics go to the runtime's log at ERROR, with secrets redacted.
// Used from one thread at a time; takes no locks.
#ifndef QOR_CONFIG_QOR_CONFIGURATION_H_
#define QOR_CONFIG_QOR_CONFIGURATION_H_

#include <json/json.h>
#include <log4cxx/logger.h>

#include <map>
#include <string>
#include <vector>

class QORConfiguration {
 public:
  // Called with the key and the new value (as received) when the value
  // stored under a key changes.
  typedef void (*ChangeCallback)(std::string key, std::string value);

  // The store, created on first use (key lists, relay appender, default
  // permissions). Never destroyed.
  static QORConfiguration* get();

  // Records and merges `text`, then applies it with the key whitelist
  // enforced. Throws std::runtime_error("Failed to read config file") when
  // the text is not a JSON object; callers inside callbacks must catch it.
  void ApplyConfiguration(std::string text);

  // Applies the members of the JSON object `text`; with `enforceWhitelist`
  // only whitelisted top-level keys are taken. Throws
  // std::runtime_error("Failed to read config file") for text that is not
  // JSON or whose top level is an array; nothing is stored then.
  void parseJSONConfiguration(std::string text, bool enforceWhitelist);

  // Applies the members of an already parsed JSON object, as
  // parseJSONConfiguration does after reading its text. Throws
  // std::runtime_error("Failed to read config file") for an array; a
  // scalar at the top stores nothing.
  void applyParsedConfiguration(Json::Value& root, bool enforceWhitelist);

  // Stores `value` as a permission when it reads "true"/"false" in any
  // letter case, else as a text setting; runs the key's change callback when
  // the stored value changed.
  void SaveConfigurationSetting(std::string key, std::string value);
  // List settings: only "ValidURLPrefix" (any letter case) has an effect.
  void SaveConfigurationSetting(std::string key,
                                std::vector<std::string> values);

  // Stores a text setting; true when the stored text changed.
  bool SetStringConfig(std::string key, std::string value);
  // The text setting under `key` (exact match), "" when absent.
  std::string GetConfig(std::string key);

  // Text form of a scalar: "" for null, the text of a string, "true"/"false",
  // integers in plain decimal, reals truncated toward zero to a 32-bit
  // integer. Arrays, objects and reals outside the 32-bit range are logged
  // ("Type is not a valid string: ") and give "".
  std::string getValueAsString(Json::Value& v);
  // The texts of the elements of an array (empty for anything else);
  // elements that have no text form are logged and left out.
  std::vector<std::string> getValueAsVector(Json::Value& v);

  // Permissions (keys are case-insensitive; absent keys read false).
  static bool checkPermission(std::string key);
  bool getPermission(std::string key);
  // True when the stored flag changed.
  bool setSecurity(std::string key, bool value);
  void setupDefaultPermissions();

  // Rebuilds the cross-origin whitelist from the prefixes and "baseUrl";
  // does nothing while the cross-origin handle is null (the prefixes are
  // kept for the trust of frames and for a later rebuild). A configuration
  // text that later changes "baseUrl" or "updateUrl" rebuilds the whitelist
  // from the prefixes last given.
  void SetValidURLPrefix(std::vector<std::string> prefixes);

  // Enables (non-null) or disables (null) the cross-origin whitelist
  // rebuild. The helper sets it in renderer processes once WebKit is up.
  void SetCrossOriginHandle(void* handle);
  void* GetCrossOriginHandle() const;

  // Calls `callback` whenever the value under `key` (exact match) changes;
  // a null callback removes the registration.
  void RegisterChangeCallback(std::string key, ChangeCallback callback);

  // Builds the log relay appender and attaches it to the root logger.
  static void AddLogAppender();

  // Read access for callers and tests.
  const std::string& GetConfigText() const { return configText; }
  const Json::Value& GetMergedConfig() const { return mergedConfig; }
  const std::vector<std::string>& GetValidURLPrefixes() const {
    return validUrlPrefixes;
  }
  // The prefixes exactly as last configured (without the entries the
  // whitelist adds), kept even while no whitelist can be built.
  const std::vector<std::string>& GetConfiguredURLPrefixes() const {
    return configuredUrlPrefixes;
  }
  const std::vector<std::string>& GetOuIdList() const { return ouIdList; }
  const std::vector<std::string>& GetKeyWhitelist() const {
    return keyWhitelist;
  }
  const std::vector<std::string>& GetIgnoredKeys() const { return ignoredKeys; }

  // Replaces the store with a freshly constructed one on the next get().
  // For tests only: pointers obtained earlier become invalid.
  static void ResetForTesting();

 private:
  QORConfiguration();
  ~QORConfiguration() = default;
  QORConfiguration(const QORConfiguration&) = delete;
  QORConfiguration& operator=(const QORConfiguration&) = delete;

  // Applies a parsed text (`root` null when it did not parse).
  // `redacted_root`, when given, is `root` as the log shows it, already
  // written out, so that it is not written out again.
  void applyParsed(const std::string& text,
                   Json::Value* root,
                   bool enforceWhitelist,
                   const std::string* redacted_root = nullptr);
  void applyMember(const std::string& key,
                   Json::Value& v,
                   bool enforceWhitelist);
  bool isWhitelisted(const std::string& key) const;
  bool isIgnored(const std::string& key) const;
  // False (and logged) for values that have no text form: arrays, objects
  // and reals outside the signed 32-bit range.
  bool hasTextForm(const Json::Value& v, const std::string& key);

  static QORConfiguration* instance;

  std::string configText;
  Json::Value mergedConfig;
  log4cxx::LoggerPtr logger;
  std::map<std::string, bool> permissions;
  std::map<std::string, std::string> configValues;
  std::vector<std::string> validUrlPrefixes;
  std::vector<std::string> configuredUrlPrefixes;
  // How many prefix lists were given (0: none yet, so a new base URL has no
  // whitelist to rebuild).
  int prefixListsApplied = 0;
  std::vector<std::string> ouIdList;
  std::vector<std::string> keyWhitelist;
  std::vector<std::string> ignoredKeys;
  void* crossOriginHandle = nullptr;
  std::map<std::string, ChangeCallback> changeCallbacks;
};

#endif  // QOR_CONFIG_QOR_CONFIGURATION_H_
