// The AppKit backend's translation of X11 input into the desktop's values:
// key codes the view's keypad and key-up tables rely on, modifier flags and
// wheel deltas.

#include "desktop/appkit/native_input_translation.h"

#include <cmath>
#include <iterator>
#include <limits>

#include "desktop/event.h"
#include "gtest/gtest.h"

namespace desktop {
namespace appkit {
namespace {

// The X11 codes are those of Linux keyboards, which are the kernel's key numbers plus 8: the
// letter a is 30 there and 38 here.
TEST(NativeInputTranslationTest, LettersAndEditingKeysGetDesktopKeyCodes) {
  // Zero is a valid result, so callers must compare with kUnknownVirtualKeyCode and not test for
  // zero.
  EXPECT_EQ(VirtualKeyCodeFromX11(38), 0);     // a
  EXPECT_EQ(VirtualKeyCodeFromX11(43), 4);     // h
  EXPECT_EQ(VirtualKeyCodeFromX11(31), 34);    // i
  EXPECT_EQ(VirtualKeyCodeFromX11(36), 36);    // Return
  EXPECT_EQ(VirtualKeyCodeFromX11(22), 51);    // BackSpace
  EXPECT_EQ(VirtualKeyCodeFromX11(23), 48);    // Tab
  EXPECT_EQ(VirtualKeyCodeFromX11(9), 53);     // Escape
  EXPECT_EQ(VirtualKeyCodeFromX11(119), 117);  // Delete (forward)
  EXPECT_EQ(VirtualKeyCodeFromX11(113), 123);  // Left
  EXPECT_EQ(VirtualKeyCodeFromX11(111), 126);  // Up
  EXPECT_EQ(VirtualKeyCodeFromX11(67), 122);   // F1
}

TEST(NativeInputTranslationTest, ModifierKeysDoNotAliasAcrossSystems) {
  // X 62 is Shift_R; on the desktop 62 is the right Control key.
  EXPECT_EQ(VirtualKeyCodeFromX11(62), 60);
  // This is the other half of the clash: 62 is a legitimate value on both sides, so a code passed
  // through untranslated would look like a different modifier without any error.
  EXPECT_EQ(VirtualKeyCodeFromX11(105), 62);  // Control_R
  EXPECT_EQ(VirtualKeyCodeFromX11(50), 56);   // Shift_L
  EXPECT_EQ(VirtualKeyCodeFromX11(37), 59);   // Control_L
  EXPECT_EQ(VirtualKeyCodeFromX11(64), 58);   // Alt_L -> Option
  EXPECT_EQ(VirtualKeyCodeFromX11(133), 55);  // Super_L -> Command
  EXPECT_EQ(VirtualKeyCodeFromX11(66), 57);   // Caps_Lock
}

TEST(NativeInputTranslationTest, KeypadKeysLandInTheKeypadRange) {
  // Index i in both arrays is the keypad digit i. The X11 codes follow the physical rows (79 to 81
  // are 7, 8, 9), while the desktop codes count upwards but skip 90 between 7 and 8. No constant
  // offset can therefore convert one into the other.
  const uint16_t keypad_x11[] = {90, 87, 88, 89, 83, 84, 85, 79, 80, 81};
  const uint16_t keypad_desktop[] = {82, 83, 84, 85, 86, 87, 88, 89, 91, 92};
  for (size_t i = 0; i < std::size(keypad_x11); ++i)
    EXPECT_EQ(VirtualKeyCodeFromX11(keypad_x11[i]), keypad_desktop[i]) << i;
  EXPECT_EQ(VirtualKeyCodeFromX11(104), 76);  // KP_Enter
}

TEST(NativeInputTranslationTest, UnknownKeyCodesAreMarkedUnknown) {
  EXPECT_EQ(VirtualKeyCodeFromX11(0), kUnknownVirtualKeyCode);
  EXPECT_EQ(VirtualKeyCodeFromX11(255), kUnknownVirtualKeyCode);
  // The parameter is 16 bits wide, so values far above the 0 to 255 range of X11 must be handled
  // as well.
  EXPECT_EQ(VirtualKeyCodeFromX11(0xFFFF), kUnknownVirtualKeyCode);
}

TEST(NativeInputTranslationTest, EveryKnownKeyCodeIsDistinct) {
  // One entry for each possible uint16_t value, so any returned code is a valid index.
  bool seen[0x10000] = {};
  for (int x11 = 0; x11 < 256; ++x11) {
    const uint16_t code = VirtualKeyCodeFromX11(static_cast<uint16_t>(x11));
    // Many X11 codes share the unknown marker, which would otherwise count as a duplicate.
    if (code == kUnknownVirtualKeyCode)
      continue;
    EXPECT_FALSE(seen[code])
        << "desktop code " << code << " twice (X " << x11 << ")";
    seen[code] = true;
  }
}

TEST(NativeInputTranslationTest, AltIsOptionAndSuperIsCommand) {
  EXPECT_EQ(ModifierFlagsFromGNUstep(NSCommandKeyMask), NSAlternateKeyMask);
  // Both mappings have to read the original flags. If they were applied one after the other to the
  // same value, the Command flag produced here could be turned into Option by the rule above.
  EXPECT_EQ(ModifierFlagsFromGNUstep(uint64_t{1} << 22), NSCommandKeyMask);
  EXPECT_EQ(ModifierFlagsFromGNUstep(NSShiftKeyMask | NSControlKeyMask),
            NSShiftKeyMask | NSControlKeyMask);
  // Only the Command bit is exchanged; Shift and Function pass through beside it.
  EXPECT_EQ(ModifierFlagsFromGNUstep(NSCommandKeyMask | NSShiftKeyMask |
                                     NSFunctionKeyMask),
            NSAlternateKeyMask | NSShiftKeyMask | NSFunctionKeyMask);
  EXPECT_EQ(ModifierFlagsFromGNUstep(0), 0u);
}

TEST(NativeInputTranslationTest, WheelNotchesBecomePixels) {
  EXPECT_EQ(PointDeltaFromNotches(1), kPixelsPerWheelNotch);
  EXPECT_EQ(PointDeltaFromNotches(-1), -kPixelsPerWheelNotch);
  EXPECT_EQ(PointDeltaFromNotches(0), 0);
  // Fractions of a notch count: 2.5 notches at 40 pixels each give 100.
  EXPECT_EQ(PointDeltaFromNotches(2.5), 100);
}

TEST(NativeInputTranslationTest, AbsurdWheelDeltasAreBounded) {
  // NaN and infinity have no usable size and count as no movement.
  EXPECT_EQ(PointDeltaFromNotches(std::nan("")), 0);
  EXPECT_EQ(PointDeltaFromNotches(std::numeric_limits<double>::infinity()), 0);
  // Finite values are limited to 1,000,000 notches, which at 40 pixels makes 40,000,000. The limit
  // must apply before the conversion, since casting an out-of-range double to an integer is
  // undefined in C++.
  EXPECT_EQ(PointDeltaFromNotches(1e300), int64_t{40000000});
  EXPECT_EQ(PointDeltaFromNotches(-1e300), int64_t{-40000000});
}

}  // namespace
}  // namespace appkit
}  // namespace desktop
