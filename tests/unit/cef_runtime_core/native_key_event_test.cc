// Key events made from the platform's native key-down: the page's key code,
// the modifiers, and the character event only where a key types text.
#include "browser/native_key_event.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/event.h"

namespace cef_runtime {
namespace {

// Checks how a native key-down becomes the events a page receives. KeyDown builds the native
// event, with the same text as its plain and its modifier-free characters, and
// KeyEventsFromNativeKeyDown turns it into a list: the raw key-down first, then the CHAR events.
// The table test joins the characters of those later events and compares them with the text the
// key should type. The last test covers WindowsKeyCodeOf, which finds a key code for events that
// arrive without one.
desktop::Event KeyDown(uint16_t code,
                       const std::u16string& characters,
                       uint64_t flags = 0) {
  desktop::Event event(desktop::NSKeyDown);
  event.set_key_code(code)
      .set_modifier_flags(flags)
      .set_characters(characters)
      .set_characters_ignoring_modifiers(characters);
  return event;
}

// An empty typed text means that the raw key-down must be the only event.
struct Case {
  const char* what;
  desktop::Event event;
  bool composing;
  // Names the key and not its text, so letters are upper case here: both "h" and "H" expect 'H'.
  int windows_key_code;
  uint32_t modifiers;
  std::u16string typed;  // the characters of the CHAR events
};

TEST(NativeKeyEventTest, KeyDownGivesTheKeyAndTheTextItTypes) {
  const Case cases[] = {
      {"a letter", KeyDown(0x04, u"h"), false, 'H', EVENTFLAG_NONE, u"h"},
      {"a shifted letter", KeyDown(0x04, u"H", desktop::NSShiftKeyMask), false,
       'H', EVENTFLAG_SHIFT_DOWN, u"H"},
      {"the A key (code 0)", KeyDown(0x00, u"a"), false, 'A', EVENTFLAG_NONE,
       u"a"},
      {"space", KeyDown(0x31, u" "), false, 0x20, EVENTFLAG_NONE, u" "},
      {"an arrow types nothing", KeyDown(0x7B, u"\uF702"), false, 0x25,
       EVENTFLAG_NONE, u""},
      {"backspace types nothing", KeyDown(0x33, u"\x7F"), false, 0x08,
       EVENTFLAG_NONE, u""},
      {"return types nothing", KeyDown(0x24, u"\r"), false, 0x0D,
       EVENTFLAG_NONE, u""},
      {"a control chord types nothing",
       KeyDown(0x00, u"\x01", desktop::NSControlKeyMask), false, 'A',
       EVENTFLAG_CONTROL_DOWN, u""},
      {"a command chord types nothing",
       KeyDown(0x08, u"c", desktop::NSCommandKeyMask), false, 'C',
       EVENTFLAG_COMMAND_DOWN, u""},
      {"the input method takes text being composed", KeyDown(0x04, u"h"), true,
       'H', EVENTFLAG_NONE, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CefKeyEvent> events =
        KeyEventsFromNativeKeyDown(c.event, c.composing);
    // Has to be fatal, since events[0] is read next.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(KEYEVENT_RAWKEYDOWN, events[0].type);
    EXPECT_EQ(c.windows_key_code, events[0].windows_key_code);
    EXPECT_EQ(c.modifiers, events[0].modifiers);
    std::u16string typed;
    // Starts at 1 because entry 0 is the raw key-down. Each CHAR event adds one UTF-16 unit and
    // must repeat the modifiers of the key-down.
    for (size_t i = 1; i < events.size(); ++i) {
      EXPECT_EQ(KEYEVENT_CHAR, events[i].type);
      EXPECT_EQ(c.modifiers, events[i].modifiers);
      typed += static_cast<char16_t>(events[i].character);
    }
    EXPECT_EQ(c.typed, typed);
  }
}

TEST(NativeKeyEventTest, OnlyKeyDownsMakeEvents) {
  // Takes an event that would give a key and changes only its type, so the empty result can only
  // be due to the type.
  desktop::Event up = KeyDown(0x04, u"h");
  up.set_type(desktop::NSKeyUp);
  EXPECT_TRUE(KeyEventsFromNativeKeyDown(up, false).empty());
  desktop::Event flags(desktop::NSFlagsChanged);
  EXPECT_TRUE(KeyEventsFromNativeKeyDown(flags, false).empty());
}

TEST(NativeKeyEventTest, AMissingWindowsKeyCodeComesFromTheNativeCode) {
  CefKeyEvent given;
  // The two codes disagree on purpose: 0x41 is 'A', while native code 0x04 is the H key, so the
  // result shows which one was used.
  given.windows_key_code = 0x41;
  given.native_key_code = 0x04;
  EXPECT_EQ(0x41, WindowsKeyCodeOf(given)) << "the client's own code wins";
  CefKeyEvent h;
  h.native_key_code = 0x04;
  EXPECT_EQ('H', WindowsKeyCodeOf(h));
  CefKeyEvent a;
  a.unmodified_character = 'a';
  EXPECT_EQ('A', WindowsKeyCodeOf(a));
  // Native code 0 is also the A key, yet an event holding only zeros must give 0. The 'A' of the
  // event before this one therefore comes from its character.
  CefKeyEvent nothing;  // no codes and no character: no key
  EXPECT_EQ(0, WindowsKeyCodeOf(nothing));
  CefKeyEvent unknown;
  unknown.native_key_code = 0x3F;
  EXPECT_EQ(0, WindowsKeyCodeOf(unknown));
}

}  // namespace
}  // namespace cef_runtime
