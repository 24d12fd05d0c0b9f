// Key strokes as a keyboard gives them to a browser: the Windows key code,
// the character the key types (0 for none) and the modifiers held, for the
// peer's --type TEXT (one stroke per character) and --key NAME (a named
// key with modifiers such as "shift+Tab" or "ctrl+a").
#ifndef QOR_PEER_KEY_STROKES_H_
#define QOR_PEER_KEY_STROKES_H_

#include <cstdint>
#include <string>
#include <vector>

namespace peer {

struct KeyStroke {
  int windows_key_code = 0;
  uint32_t character = 0;  // a Unicode code point; 0: the key types nothing
  uint32_t modifiers = 0;  // cef_event_flags_t
};

// Takes the leading "MODIFIER+" parts (shift, ctrl, alt, meta, any letter
// case) off `rest` into `modifiers` (cef_event_flags_t); false, with the
// part in `unknown`, for an unknown modifier.
bool TakeModifiers(std::string* rest,
                   uint32_t* modifiers,
                   std::string* unknown);

// Parses "[MODIFIER+]...KEY": modifiers shift, ctrl, alt, meta (any letter
// case); keys Tab, Backspace, Delete, Enter, Escape, Space, ArrowLeft,
// ArrowRight, ArrowUp, ArrowDown, Home, End, PageUp, PageDown, Insert,
// F1-F12, a single letter or digit.
bool ParseKeyName(const std::string& spec,
                  KeyStroke* stroke,
                  std::string* error);

// The strokes that type `utf8` on a US keyboard (characters it does not
// have come with key code 0, as an input method would give them; bytes
// that are not UTF-8 type U+FFFD).
std::vector<KeyStroke> KeyStrokesForText(const std::string& utf8);

}  // namespace peer

#endif  // QOR_PEER_KEY_STROKES_H_
