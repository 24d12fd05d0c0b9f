#include "common/secret_redaction.h"

#include <json/json.h>

#include <exception>
#include <memory>

namespace qor {

const char kRedactedValue[] = "[redacted]";

namespace {

bool IsAsciiSecret(const std::string& key) {
  static const char kSecret[] = "secret";
  if (key.size() != sizeof(kSecret) - 1)
    return false;
  for (size_t i = 0; i < key.size(); ++i) {
    char c = key[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != kSecret[i])
      return false;
  }
  return true;
}

// Replaces the value of every secret member, at any depth: a secret is
// never worth a log line, wherever it sits.
void RedactAll(Json::Value& value) {
  if (value.isObject()) {
    for (const std::string& name : value.getMemberNames()) {
      if (IsAsciiSecret(name))
        value[name] = kRedactedValue;
      else
        RedactAll(value[name]);
    }
  } else if (value.isArray()) {
    for (Json::Value& element : value)
      RedactAll(element);
  }
}

std::string LengthOnly(const std::string& text) {
  return "<" + std::to_string(text.size()) + " bytes>";
}

}  // namespace

bool ParseConfigurationJson(const std::string& text, Json::Value* root) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  const char* begin = text.data();
  try {
    return reader->parse(begin, begin + text.size(), root, &errors);
  } catch (const std::exception&) {
    // The reader throws past its nesting limit.
    return false;
  }
}

bool IsSecretKey(const std::string& key) {
  return IsAsciiSecret(key);
}

std::string RedactSecrets(const std::string& json_text) {
  // Same reader as the configuration store, so that whatever the store reads
  // is redacted the same way.
  Json::Value root;
  if (!ParseConfigurationJson(json_text, &root))
    return LengthOnly(json_text);
  return RedactSecrets(root);
}

std::string RedactSecrets(const Json::Value& parsed) {
  // The document is always written out again rather than echoed: text after
  // the parsed value (which the reader ignores) never reaches the log.
  Json::Value root = parsed;
  RedactAll(root);
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  return Json::writeString(writer, root);
}

std::string RedactValue(const std::string& key, const std::string& value) {
  return IsSecretKey(key) ? std::string(kRedactedValue) : value;
}

}  // namespace qor
