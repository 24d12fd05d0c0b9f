#include "desktop/appkit/native_input_translation.h"

#include <cmath>
#include <iterator>

#include "desktop/event.h"

namespace desktop {
namespace appkit {

namespace {

// GNUstep's device-independent flag for the Help key (Super on X11).
constexpr uint64_t kGNUstepHelpKeyMask = 1 << 22;

struct KeyPair {
  uint16_t x11;
  uint16_t virtual_key;
};

// X11 (evdev) key code -> desktop virtual key code.
constexpr KeyPair kKeyTable[] = {
    {9, 53},     // Escape
    {10, 18},    // 1
    {11, 19},    // 2
    {12, 20},    // 3
    {13, 21},    // 4
    {14, 23},    // 5
    {15, 22},    // 6
    {16, 26},    // 7
    {17, 28},    // 8
    {18, 25},    // 9
    {19, 29},    // 0
    {20, 27},    // minus
    {21, 24},    // equal
    {22, 51},    // BackSpace
    {23, 48},    // Tab
    {24, 12},    // q
    {25, 13},    // w
    {26, 14},    // e
    {27, 15},    // r
    {28, 17},    // t
    {29, 16},    // y
    {30, 32},    // u
    {31, 34},    // i
    {32, 31},    // o
    {33, 35},    // p
    {34, 33},    // bracketleft
    {35, 30},    // bracketright
    {36, 36},    // Return
    {37, 59},    // Control_L
    {38, 0},     // a
    {39, 1},     // s
    {40, 2},     // d
    {41, 3},     // f
    {42, 5},     // g
    {43, 4},     // h
    {44, 38},    // j
    {45, 40},    // k
    {46, 37},    // l
    {47, 41},    // semicolon
    {48, 39},    // apostrophe
    {49, 50},    // grave
    {50, 56},    // Shift_L
    {51, 42},    // backslash
    {52, 6},     // z
    {53, 7},     // x
    {54, 8},     // c
    {55, 9},     // v
    {56, 11},    // b
    {57, 45},    // n
    {58, 46},    // m
    {59, 43},    // comma
    {60, 47},    // period
    {61, 44},    // slash
    {62, 60},    // Shift_R
    {63, 67},    // KP_Multiply
    {64, 58},    // Alt_L -> Option
    {65, 49},    // space
    {66, 57},    // Caps_Lock
    {67, 122},   // F1
    {68, 120},   // F2
    {69, 99},    // F3
    {70, 118},   // F4
    {71, 96},    // F5
    {72, 97},    // F6
    {73, 98},    // F7
    {74, 100},   // F8
    {75, 101},   // F9
    {76, 109},   // F10
    {77, 71},    // Num_Lock -> keypad Clear
    {79, 89},    // KP_7
    {80, 91},    // KP_8
    {81, 92},    // KP_9
    {82, 78},    // KP_Subtract
    {83, 86},    // KP_4
    {84, 87},    // KP_5
    {85, 88},    // KP_6
    {86, 69},    // KP_Add
    {87, 83},    // KP_1
    {88, 84},    // KP_2
    {89, 85},    // KP_3
    {90, 82},    // KP_0
    {91, 65},    // KP_Decimal
    {95, 103},   // F11
    {96, 111},   // F12
    {104, 76},   // KP_Enter
    {105, 62},   // Control_R
    {106, 75},   // KP_Divide
    {108, 61},   // Alt_R -> right Option
    {110, 115},  // Home
    {111, 126},  // Up
    {112, 116},  // Prior (Page Up)
    {113, 123},  // Left
    {114, 124},  // Right
    {115, 119},  // End
    {116, 125},  // Down
    {117, 121},  // Next (Page Down)
    {118, 114},  // Insert -> Help
    {119, 117},  // Delete (forward)
    {125, 81},   // KP_Equal
    {133, 55},   // Super_L -> Command
    {134, 54},   // Super_R -> right Command
};

}  // namespace

uint16_t VirtualKeyCodeFromX11(uint16_t x11_key_code) {
  for (const KeyPair& pair : kKeyTable) {
    if (pair.x11 == x11_key_code)
      return pair.virtual_key;
  }
  return kUnknownVirtualKeyCode;
}

uint64_t ModifierFlagsFromGNUstep(uint64_t gnustep_flags) {
  uint64_t flags = gnustep_flags & ~(NSCommandKeyMask | NSAlternateKeyMask |
                                     kGNUstepHelpKeyMask);
  if (gnustep_flags & (NSCommandKeyMask | NSAlternateKeyMask))
    flags |= NSAlternateKeyMask;
  if (gnustep_flags & kGNUstepHelpKeyMask)
    flags |= NSCommandKeyMask;
  return flags;
}

int64_t PointDeltaFromNotches(double notches) {
  if (!std::isfinite(notches))
    return 0;
  constexpr double kMaxNotches = 1e6;
  if (notches > kMaxNotches)
    notches = kMaxNotches;
  if (notches < -kMaxNotches)
    notches = -kMaxNotches;
  return static_cast<int64_t>(std::lround(notches * kPixelsPerWheelNotch));
}

}  // namespace appkit
}  // namespace desktop
