// Copies the scalar members of a JSON object onto a V8 object: how the
// platform information reaches the page object of getPlatformInfo.
#ifndef QOR_BRIDGE_JSON_TO_V8_H_
#define QOR_BRIDGE_JSON_TO_V8_H_

#include <json/value.h>
#include <log4cxx/logger.h>

#include "include/cef_v8.h"

namespace bridge {

// Sets every member of |json| (an object; anything else sets nothing) on
// |object| in jsoncpp's member order, as ordinary writable properties that
// replace existing ones: a signed integer as a V8 int (a number when it does
// not fit 32 bits), an unsigned integer or a real as a double, a string as a
// string, a boolean as a bool. Null, array and object members are skipped
// with one ERROR line each on |logger|:
// "Invalid JSON PlatformInfo Key: <name> -> <styled value>(<type number>)".
void SetJsonMembers(const Json::Value& json,
                    CefRefPtr<CefV8Value> object,
                    const log4cxx::LoggerPtr& logger);

}  // namespace bridge

#endif  // QOR_BRIDGE_JSON_TO_V8_H_
