// Keeps secrets out of log lines: configuration texts are logged with the
// value of their "secret" members replaced, and text that cannot be parsed
// (so cannot be redacted reliably) is logged only by its length.
#ifndef QOR_COMMON_SECRET_REDACTION_H_
#define QOR_COMMON_SECRET_REDACTION_H_

#include <string>

namespace Json {
class Value;
}

namespace qor {

// Parses configuration JSON text with the reader's default settings (the
// reader the configuration store uses). False for text that is not JSON,
// including text nested deeper than the reader allows; never throws.
bool ParseConfigurationJson(const std::string& text, Json::Value* root);

// The text logged in place of a secret value.
extern const char kRedactedValue[];  // "[redacted]"

// True when `key` names a secret configuration member ("secret" in any
// letter case).
bool IsSecretKey(const std::string& key);

// A loggable form of the JSON text `json_text`:
// - JSON text: the same document written compactly, with the value of every
//   "secret" member (at the top level, inside "config" or deeper) replaced
//   by "[redacted]" (other members unchanged);
// - anything else: "<N bytes>", N being the length of the text.
std::string RedactSecrets(const std::string& json_text);

// The same for a document already parsed (`root` as read from the text).
std::string RedactSecrets(const Json::Value& root);

// `value` itself, or "[redacted]" when `key` names a secret.
std::string RedactValue(const std::string& key, const std::string& value);

}  // namespace qor

#endif  // QOR_COMMON_SECRET_REDACTION_H_
