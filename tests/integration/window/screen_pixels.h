// Pixels of the X screen as the server holds them (what a screenshot
// shows), for tests that check what a window put on the screen.

#ifndef QOR_TESTS_INTEGRATION_WINDOW_SCREEN_PIXELS_H_
#define QOR_TESTS_INTEGRATION_WINDOW_SCREEN_PIXELS_H_

#include <cstdint>

namespace window_test {

// The 0xRRGGBB colour at (x, y) of the root window of $DISPLAY (origin top
// left), or 0xFFFFFFFF (not a colour) when it cannot be read.
uint32_t ScreenPixel(int x, int y);

}  // namespace window_test

#endif  // QOR_TESTS_INTEGRATION_WINDOW_SCREEN_PIXELS_H_
