/*
 * Walks a JSON object and converts each member by its jsoncpp type, with a null result telling the
 * loop to log the member instead of setting it.
 */
#include "bridge/json_to_v8.h"

#include <json/writer.h>

#include <string>

#include "logging/log_macros.h"

namespace bridge {

namespace {

CefRefPtr<CefV8Value> V8ValueFromJson(const Json::Value& member) {
  switch (member.type()) {
    case Json::intValue:
      // A 64-bit value beyond int32 cannot be an int; keep it as a number.
      if (member.isInt())
        return CefV8Value::CreateInt(member.asInt());
      // 3000000000, for example, takes this path. A double is exact for whole numbers only up to
      // 2^53, so larger values may be rounded.
      return CefV8Value::CreateDouble(member.asDouble());
    case Json::uintValue:
    case Json::realValue:
      return CefV8Value::CreateDouble(member.asDouble());
    case Json::stringValue:
      return CefV8Value::CreateString(member.asString());
    case Json::booleanValue:
      return CefV8Value::CreateBool(member.asBool());
    default:
      return nullptr;
  }
}

}  // namespace

void SetJsonMembers(const Json::Value& json,
                    CefRefPtr<CefV8Value> object,
                    const log4cxx::LoggerPtr& logger) {
  if (!json.isObject() || !object)
    return;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string key = it.name();
    const Json::Value& member = *it;
    CefRefPtr<CefV8Value> value = V8ValueFromJson(member);
    // A member that cannot be converted leaves a property already stored under its name untouched,
    // and the loop carries on with the next.
    if (value) {
      object->SetValue(key, value, V8_PROPERTY_ATTRIBUTE_NONE);
    } else {
      QOR_LOG_ERROR(logger, "Invalid JSON PlatformInfo Key: "
                                << key << " -> " << member << "("
                                << static_cast<int>(member.type()) << ")");
    }
  }
}

}  // namespace bridge
