// Translation of what GNUstep's AppKit reports on X11 into the values
// AppKit reports on macOS, so that the views above the desktop interfaces
// see one set of key codes, modifier flags and scroll deltas
// whatever AppKit they run on. Plain C++: the tables are tested without a
// display.

#ifndef QOR_DESKTOP_APPKIT_NATIVE_INPUT_TRANSLATION_H_
#define QOR_DESKTOP_APPKIT_NATIVE_INPUT_TRANSLATION_H_

#include <cstdint>

namespace desktop {
namespace appkit {

// The virtual key code of the key that has X11 key code |x11_key_code|
// (evdev numbering), or kUnknownVirtualKeyCode.
constexpr uint16_t kUnknownVirtualKeyCode = 0xFFFF;
uint16_t VirtualKeyCodeFromX11(uint16_t x11_key_code);

// Modifier flags as AppKit sets them for the same keys: GNUstep reports the
// Alt key as Command and the Super key as Help; on the desktop they are
// Option and Command.
uint64_t ModifierFlagsFromGNUstep(uint64_t gnustep_flags);

// Pixels a page scrolls for one wheel notch.
constexpr int kPixelsPerWheelNotch = 40;

// The point deltas of a scroll-wheel event from GNUstep's per-notch deltas
// (+1 or -1 for each notch). Out-of-range values are clamped so the product
// never overflows.
int64_t PointDeltaFromNotches(double notches);

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_NATIVE_INPUT_TRANSLATION_H_
