// Builds the one JavaScript statement through which native code raises an
// event in the page: QOR_native.sendEvent('event','payload'); with every
// argument written as a single-quoted literal that can never end early.
#ifndef QOR_BRIDGE_SCRIPT_LITERAL_H_
#define QOR_BRIDGE_SCRIPT_LITERAL_H_

#include <string>

namespace bridge {

// The text as the content of a single-quoted JavaScript string literal: the
// page receives exactly |text|. Backslash, both quotes, line feed, carriage
// return and tab are written as \xNN escapes, as are the other control
// characters and '<' and '>' (so "</script>" stays harmless wherever the
// statement ends up); U+2028 and U+2029 become \u2028 and \u2029.
std::string EscapeScriptLiteral(const std::string& text);

// "QOR_native.sendEvent('<event>');" or, with a non-empty payload,
// "QOR_native.sendEvent('<event>','<payload>');".
std::string SendEventStatement(const std::string& event,
                               const std::string& payload);

}  // namespace bridge

#endif  // QOR_BRIDGE_SCRIPT_LITERAL_H_
