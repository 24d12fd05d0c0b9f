/*
 * Translates text and key names into key strokes made of a Windows key code, a character and
 * modifier flags. KeyStrokesForText maps each code point through StrokeForCharacter, which assumes
 * a US keyboard and adds shift where that layout needs it. ParseKeyName first lets TakeModifiers
 * strip the "ctrl+" style prefixes, then tries the named keys, F1 to F12, and single letters or
 * digits, in that order.
 */
#include "peer/key_strokes.h"

#include <cctype>
#include <cstring>

#include "include/internal/cef_string.h"
#include "include/internal/cef_types.h"

namespace peer {
namespace {

// tolower is undefined for negative values other than EOF, hence the cast to unsigned char for
// bytes above 0x7f.
std::string Lower(std::string text) {
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

struct NamedKey {
  const char* name;  // lower case
  int key_code;
  uint32_t character;
};

// Windows virtual key codes, with the control character Windows gives the
// keys that type one.
constexpr NamedKey kNamedKeys[] = {
    {"backspace", 0x08, 0x08}, {"tab", 0x09, 0x09},   {"enter", 0x0d, 0x0d},
    {"escape", 0x1b, 0x1b},    {"space", 0x20, 0x20}, {"pageup", 0x21, 0},
    {"pagedown", 0x22, 0},     {"end", 0x23, 0},      {"home", 0x24, 0},
    {"arrowleft", 0x25, 0},    {"arrowup", 0x26, 0},  {"arrowright", 0x27, 0},
    {"arrowdown", 0x28, 0},    {"insert", 0x2d, 0},   {"delete", 0x2e, 0},
};

// US layout punctuation: the character without and with shift, its key.
struct PunctuationKey {
  char plain;
  char shifted;
  int key_code;
};
constexpr PunctuationKey kPunctuation[] = {
    {';', ':', 0xba},  {'=', '+', 0xbb}, {',', '<', 0xbc},  {'-', '_', 0xbd},
    {'.', '>', 0xbe},  {'/', '?', 0xbf}, {'`', '~', 0xc0},  {'[', '{', 0xdb},
    {'\\', '|', 0xdc}, {']', '}', 0xdd}, {'\'', '"', 0xde},
};
// The position is the digit on the same key: '!' at 1 is shift with '1', and ')' at 0 is shift
// with '0'.
constexpr char kShiftedDigits[] = ")!@#$%^&*(";

// The stroke for one character typed on a US keyboard.
KeyStroke StrokeForCharacter(uint32_t c) {
  KeyStroke stroke;
  stroke.character = c;
  // Letter key codes equal the upper-case ASCII codes, so 'a' and 'A' both give 0x41 and differ
  // only in character and shift.
  if (c >= 'a' && c <= 'z') {
    stroke.windows_key_code = static_cast<int>(c - 'a' + 'A');
  } else if (c >= 'A' && c <= 'Z') {
    stroke.windows_key_code = static_cast<int>(c);
    stroke.modifiers = EVENTFLAG_SHIFT_DOWN;
  } else if (c >= '0' && c <= '9') {
    stroke.windows_key_code = static_cast<int>(c);
  } else if (c == ' ') {
    stroke.windows_key_code = 0x20;
  } else if (c == '\n' || c == '\r') {
    stroke.windows_key_code = 0x0d;
    // A line feed is sent as the carriage return that the Enter key types.
    stroke.character = 0x0d;
  } else if (c == '\t') {
    stroke.windows_key_code = 0x09;
  } else if (c < 0x80) {
    if (const char* digit = std::strchr(kShiftedDigits, static_cast<int>(c))) {
      stroke.windows_key_code = '0' + static_cast<int>(digit - kShiftedDigits);
      stroke.modifiers = EVENTFLAG_SHIFT_DOWN;
    }
    // No character is in both kShiftedDigits and this table, so a digit key found above is not
    // overwritten here.
    for (const PunctuationKey& key : kPunctuation) {
      if (c == static_cast<uint32_t>(key.plain)) {
        stroke.windows_key_code = key.key_code;
      } else if (c == static_cast<uint32_t>(key.shifted)) {
        stroke.windows_key_code = key.key_code;
        stroke.modifiers = EVENTFLAG_SHIFT_DOWN;
      }
    }
  }
  // A character outside ASCII reaches this point with only its character set; the key code and
  // modifiers keep KeyStroke's defaults.
  return stroke;
}

}  // namespace

// Strips leading "name+" parts from rest and collects their flags: "Ctrl+Shift+Tab" sets two flags
// and leaves "Tab". On an unknown name it stops with that name, in its given case, in unknown.
bool TakeModifiers(std::string* rest,
                   uint32_t* modifiers,
                   std::string* unknown) {
  *modifiers = 0;
  // A plus sign at position 0 has no name before it, so it ends the loop and stays in rest.
  for (size_t plus = rest->find('+'); plus != std::string::npos && plus > 0;
       plus = rest->find('+')) {
    const std::string modifier = Lower(rest->substr(0, plus));
    if (modifier == "shift") {
      *modifiers |= EVENTFLAG_SHIFT_DOWN;
    } else if (modifier == "ctrl" || modifier == "control") {
      *modifiers |= EVENTFLAG_CONTROL_DOWN;
    } else if (modifier == "alt") {
      *modifiers |= EVENTFLAG_ALT_DOWN;
    } else if (modifier == "meta" || modifier == "cmd") {
      *modifiers |= EVENTFLAG_COMMAND_DOWN;
    } else {
      *unknown = rest->substr(0, plus);
      return false;
    }
    *rest = rest->substr(plus + 1);
  }
  return true;
}

bool ParseKeyName(const std::string& spec,
                  KeyStroke* stroke,
                  std::string* error) {
  *stroke = KeyStroke();
  std::string rest = spec;
  uint32_t modifiers = 0;
  std::string unknown;
  if (!TakeModifiers(&rest, &modifiers, &unknown)) {
    *error = "--key: unknown modifier \"" + unknown + "\" in \"" + spec +
             "\" (shift, ctrl, alt, meta)";
    return false;
  }
  const std::string name = Lower(rest);
  for (const NamedKey& key : kNamedKeys) {
    if (name == key.name) {
      stroke->windows_key_code = key.key_code;
      stroke->character = key.character;
      stroke->modifiers = modifiers;
      return true;
    }
  }
  // The length check leaves a bare "f" to the letter branch below. "f0" and "f13" fail the range
  // check and end as unknown keys.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
      std::isdigit(static_cast<unsigned char>(name[1]))) {
    const int number = std::atoi(name.c_str() + 1);
    if (number >= 1 && number <= 12) {
      // Function key codes are consecutive from F1 at 0x70, so F5 gives 0x70 + 5 - 1 = 0x74.
      stroke->windows_key_code = 0x70 + number - 1;
      stroke->modifiers = modifiers;
      return true;
    }
  }
  if (rest.size() == 1 && std::isalnum(static_cast<unsigned char>(rest[0]))) {
    const char c = rest[0];
    // The shift modifier alone decides the letter's case: "A" types 'a', and "shift+a" types 'A'.
    const bool shift = (modifiers & EVENTFLAG_SHIFT_DOWN) != 0;
    *stroke = StrokeForCharacter(static_cast<unsigned char>(
        std::isalpha(static_cast<unsigned char>(c))
            ? (shift ? std::toupper(c) : std::tolower(c))
            : c));
    // Replaces the flags StrokeForCharacter chose with those given, so ctrl, alt and meta are kept
    // too.
    stroke->modifiers = modifiers;
    // With ctrl, a letter types its control character.
    if ((modifiers & EVENTFLAG_CONTROL_DOWN) && std::isalpha(c))
      stroke->character = static_cast<uint32_t>(std::tolower(c) - 'a' + 1);
    return true;
  }
  *error = "--key: unknown key \"" + rest + "\" in \"" + spec +
           "\" (Tab, Backspace, Delete, Enter, Escape, Space, ArrowLeft, "
           "ArrowRight, ArrowUp, ArrowDown, Home, End, PageUp, PageDown, "
           "Insert, F1-F12, a letter or a digit)";
  return false;
}

std::vector<KeyStroke> KeyStrokesForText(const std::string& utf8) {
  std::vector<KeyStroke> strokes;
  // wchar_t holds a whole code point on the platforms the peer runs on.
  static_assert(sizeof(wchar_t) == 4, "code points need 32-bit wchar_t");
  // Going through wide characters gives one stroke per code point, so a character beyond the basic
  // plane is not split into two halves.
  for (wchar_t c : CefString(utf8).ToWString())
    strokes.push_back(StrokeForCharacter(static_cast<uint32_t>(c)));
  return strokes;
}

}  // namespace peer
