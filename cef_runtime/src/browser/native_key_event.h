// Key events from the platform's native key event, as the framework makes
// them on a desktop whose events carry Cocoa's virtual key codes: the key
// code the page sees (Windows' VKEY_* values) from the native key code, the
// modifiers from the native flags, and the character event a key press
// types.
#ifndef CEF_RUNTIME_SRC_BROWSER_NATIVE_KEY_EVENT_H_
#define CEF_RUNTIME_SRC_BROWSER_NATIVE_KEY_EVENT_H_

#include <vector>

#include "include/internal/cef_types_wrappers.h"

namespace desktop {
class Event;
}

namespace cef_runtime {

// The Windows key code of a native (Cocoa) key code; 0 when unknown.
int WindowsKeyCodeFromNativeKeyCode(int native_key_code);

// The Windows key code of |event|: its own, or when the client left it out,
// the one its native key code stands for (Cocoa's code 0 is the A key, so a
// zero native code counts only with an "a" as its character).
int WindowsKeyCodeOf(const CefKeyEvent& event);

// The key events one native key-down stands for: RAWKEYDOWN, then a CHAR for
// the character it types (none for function keys, control characters,
// Control or Command chords, or while |composing| text, which the input
// method delivers). Empty for anything that is not a key-down.
std::vector<CefKeyEvent> KeyEventsFromNativeKeyDown(const desktop::Event& event,
                                                    bool composing);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_BROWSER_NATIVE_KEY_EVENT_H_
