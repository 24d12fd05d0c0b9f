// The AppKit application and its run loop as the window tests drive them:
// one application for the test process when a display is there, and the
// native loop run (timers and events) until what a test waits for happens.

#ifndef QOR_TESTS_INTEGRATION_WINDOW_APPKIT_TEST_LOOP_H_
#define QOR_TESTS_INTEGRATION_WINDOW_APPKIT_TEST_LOOP_H_

#include <functional>

#include "desktop/appkit/appkit_application.h"

namespace window_test {

// The test process's application, made on the first call; null when no
// display is available.
desktop::appkit::AppKitApplication* Application();

// Runs the native loop until |done| or a deadline of 10 seconds (reaching
// it is a failure, not a measure); returns |done()|.
bool RunUntil(const std::function<bool()>& done);

}  // namespace window_test

#endif  // QOR_TESTS_INTEGRATION_WINDOW_APPKIT_TEST_LOOP_H_
