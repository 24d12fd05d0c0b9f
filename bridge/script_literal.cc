#include "bridge/script_literal.h"

namespace bridge {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Bytes written as \xNN: the six characters the log relay escapes as well
// (backslash, both quotes, line feed, carriage return, tab), every other
// control character, and the angle brackets.
bool NeedsHexEscape(unsigned char c) {
  return c < 0x20 || c == 0x7f || c == '\\' || c == '"' || c == '\'' ||
         c == '<' || c == '>';
}

void AppendHexEscape(unsigned char c, std::string* out) {
  out->append("\\x");
  out->push_back(kHexDigits[c >> 4]);
  out->push_back(kHexDigits[c & 0x0f]);
}

}  // namespace

std::string EscapeScriptLiteral(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (NeedsHexEscape(c)) {
      AppendHexEscape(c, &out);
      continue;
    }
    // U+2028 LINE SEPARATOR and U+2029 PARAGRAPH SEPARATOR (E2 80 A8/A9)
    // ended string literals before ES2019; escape them for any engine.
    if (c == 0xe2 && i + 2 < text.size() &&
        static_cast<unsigned char>(text[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(text[i + 2]) == 0xa8 ||
         static_cast<unsigned char>(text[i + 2]) == 0xa9)) {
      out.append(static_cast<unsigned char>(text[i + 2]) == 0xa8 ? "\\u2028"
                                                                 : "\\u2029");
      i += 2;
      continue;
    }
    out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string SendEventStatement(const std::string& event,
                               const std::string& payload) {
  std::string statement = "QOR_native.sendEvent('";
  statement += EscapeScriptLiteral(event);
  statement += "'";
  if (!payload.empty()) {
    statement += ",'";
    statement += EscapeScriptLiteral(payload);
    statement += "'";
  }
  statement += ");";
  return statement;
}

}  // namespace bridge
