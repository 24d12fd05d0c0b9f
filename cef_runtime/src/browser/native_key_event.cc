/*
 * Turns a native key-down into the key events a page receives. The native key code is looked up in
 * a fixed table, the flag bits are translated one by one, and the result becomes a raw key-down
 * event. Character events are then copied from that event, so they share its key codes and
 * modifiers. A separate lookup fills in the Windows key code for events that arrive without one.
 * Nothing is kept between calls.
 */
#include "browser/native_key_event.h"

#include <cstdint>

#include "desktop/event.h"

namespace cef_runtime {

namespace {

// One row of the table below. Several native codes may share a Windows code: Return and keypad
// Enter both give 0x0D.
struct KeyCodePair {
  int native_key_code;  // Cocoa's kVK_* value
  int windows_key_code;
};

// Cocoa's virtual key codes of the ANSI layout and the function keys.
constexpr KeyCodePair kKeyCodes[] = {
    {0x00, 'A'},
    {0x01, 'S'},
    {0x02, 'D'},
    {0x03, 'F'},
    {0x04, 'H'},
    {0x05, 'G'},
    {0x06, 'Z'},
    {0x07, 'X'},
    {0x08, 'C'},
    {0x09, 'V'},
    {0x0B, 'B'},
    {0x0C, 'Q'},
    {0x0D, 'W'},
    {0x0E, 'E'},
    {0x0F, 'R'},
    {0x10, 'Y'},
    {0x11, 'T'},
    {0x12, '1'},
    {0x13, '2'},
    {0x14, '3'},
    {0x15, '4'},
    {0x16, '6'},
    {0x17, '5'},
    {0x18, 0xBB},  // =
    {0x19, '9'},
    {0x1A, '7'},
    {0x1B, 0xBD},  // -
    {0x1C, '8'},
    {0x1D, '0'},
    {0x1E, 0xDD},  // ]
    {0x1F, 'O'},
    {0x20, 'U'},
    {0x21, 0xDB},  // [
    {0x22, 'I'},
    {0x23, 'P'},
    {0x24, 0x0D},  // Return
    {0x25, 'L'},
    {0x26, 'J'},
    {0x27, 0xDE},  // '
    {0x28, 'K'},
    {0x29, 0xBA},  // ;
    {0x2A, 0xDC},  // backslash
    {0x2B, 0xBC},  // ,
    {0x2C, 0xBF},  // /
    {0x2D, 'N'},
    {0x2E, 'M'},
    {0x2F, 0xBE},  // .
    {0x30, 0x09},  // Tab
    {0x31, 0x20},  // Space
    {0x32, 0xC0},  // `
    {0x33, 0x08},  // Delete (back)
    {0x35, 0x1B},  // Escape
    {0x37, 0x5B},  // Command
    {0x38, 0x10},  // Shift
    {0x39, 0x14},  // Caps Lock
    {0x3A, 0x12},  // Option
    {0x3B, 0x11},  // Control
    {0x4C, 0x0D},  // keypad Enter
    {0x60, 0x74},
    {0x61, 0x75},
    {0x62, 0x76},
    {0x63, 0x72},  // F5 F6 F7 F3
    {0x64, 0x77},
    {0x65, 0x78},
    {0x67, 0x7A},
    {0x6D, 0x79},  // F8 F9 F11 F10
    {0x6F, 0x7B},
    {0x73, 0x24},
    {0x74, 0x21},
    {0x75, 0x2E},  // F12 Home PgUp
                   // Del
    {0x76, 0x73},
    {0x77, 0x23},
    {0x78, 0x71},
    {0x79, 0x22},  // F4 End F2 PgDn
    {0x7A, 0x70},
    {0x7B, 0x25},
    {0x7C, 0x27},
    {0x7D, 0x28},  // F1 ← → ↓
    {0x7E, 0x26},  // ↑
};

// Flag bits without a counterpart here are dropped. Shift and Command held together give
// EVENTFLAG_SHIFT_DOWN | EVENTFLAG_COMMAND_DOWN.
uint32_t ModifiersFromNativeFlags(uint64_t flags) {
  uint32_t modifiers = EVENTFLAG_NONE;
  if (flags & desktop::NSAlphaShiftKeyMask)
    modifiers |= EVENTFLAG_CAPS_LOCK_ON;
  if (flags & desktop::NSShiftKeyMask)
    modifiers |= EVENTFLAG_SHIFT_DOWN;
  if (flags & desktop::NSControlKeyMask)
    modifiers |= EVENTFLAG_CONTROL_DOWN;
  if (flags & desktop::NSAlternateKeyMask)
    modifiers |= EVENTFLAG_ALT_DOWN;
  if (flags & desktop::NSCommandKeyMask)
    modifiers |= EVENTFLAG_COMMAND_DOWN;
  if (flags & desktop::NSNumericPadKeyMask)
    modifiers |= EVENTFLAG_IS_KEY_PAD;
  return modifiers;
}

// Whether |c| is text a key types: not a control character and not one of
// the private-use characters Cocoa gives function keys (arrows, Home, F1...).
bool IsTypedCharacter(char16_t c) {
  // Return (0x0D) and Tab (0x09) lie below 0x20 and so count as untyped, while accented letters
  // and other text above 0x7F pass.
  return c >= 0x20 && c != 0x7F && !(c >= 0xF700 && c <= 0xF8FF);
}

}  // namespace

int WindowsKeyCodeFromNativeKeyCode(int native_key_code) {
  for (const KeyCodePair& pair : kKeyCodes) {
    if (pair.native_key_code == native_key_code)
      return pair.windows_key_code;
  }
  // No row maps to 0, so 0 clearly means unknown, even though 0 is a valid native code (the A
  // key).
  return 0;
}

int WindowsKeyCodeOf(const CefKeyEvent& event) {
  if (event.windows_key_code)
    return event.windows_key_code;
  // A native code of 0 may be the A key or a field left unset, and the unmodified character
  // decides. With 'a' the lookup below gives 'A'; with no character the result is 0.
  if (event.native_key_code == 0 && event.unmodified_character != 'a' &&
      event.unmodified_character != 'A') {
    return 0;
  }
  return WindowsKeyCodeFromNativeKeyCode(event.native_key_code);
}

std::vector<CefKeyEvent> KeyEventsFromNativeKeyDown(const desktop::Event& event,
                                                    bool composing) {
  std::vector<CefKeyEvent> events;
  if (event.type() != desktop::NSKeyDown)
    return events;
  CefKeyEvent down;
  down.type = KEYEVENT_RAWKEYDOWN;
  down.native_key_code = event.keyCode();
  down.windows_key_code = WindowsKeyCodeFromNativeKeyCode(event.keyCode());
  down.modifiers = ModifiersFromNativeFlags(event.modifierFlags());
  const std::u16string& characters = event.characters();
  const std::u16string& unmodified = event.charactersIgnoringModifiers();
  // The raw event has room for one UTF-16 unit, so it takes the first; the loop below goes through
  // the whole string.
  if (!characters.empty())
    down.character = characters[0];
  if (!unmodified.empty())
    down.unmodified_character = unmodified[0];
  events.push_back(down);

  // Option is left out of the test on purpose of the result: text typed with Option held still
  // yields character events.
  const bool chord =
      (down.modifiers & (EVENTFLAG_CONTROL_DOWN | EVENTFLAG_COMMAND_DOWN)) != 0;
  if (composing || chord)
    return events;
  // One event per UTF-16 unit, so a character outside the basic plane gives two. Shift+A with the
  // text "A" gives a RAWKEYDOWN and then a CHAR 'A', both with Windows code 'A'.
  for (char16_t c : characters) {
    if (!IsTypedCharacter(c))
      continue;
    CefKeyEvent typed = down;
    typed.type = KEYEVENT_CHAR;
    typed.character = c;
    typed.unmodified_character = c;
    events.push_back(typed);
  }
  return events;
}

}  // namespace cef_runtime
