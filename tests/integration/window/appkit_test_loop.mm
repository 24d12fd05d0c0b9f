#include "tests/integration/window/appkit_test_loop.h"

#import <AppKit/AppKit.h>

#include <chrono>

namespace window_test {

namespace {

// Deadline for something the run loop must deliver.
constexpr auto kDeadline = std::chrono::seconds(10);

}  // namespace

desktop::appkit::AppKitApplication* Application() {
  static desktop::appkit::AppKitApplication* application =
      desktop::appkit::AppKitApplication::DisplayAvailable()
          ? new desktop::appkit::AppKitApplication()
          : nullptr;
  return application;
}

bool RunUntil(const std::function<bool()>& done) {
  const auto end = std::chrono::steady_clock::now() + kDeadline;
  while (!done() && std::chrono::steady_clock::now() < end) {
    [[NSRunLoop currentRunLoop]
           runMode:NSDefaultRunLoopMode
        beforeDate:[NSDate dateWithTimeIntervalSinceNow:0.02]];
    NSEvent* event = [NSApp nextEventMatchingMask:NSAnyEventMask
                                        untilDate:[NSDate date]
                                           inMode:NSDefaultRunLoopMode
                                          dequeue:YES];
    if (event)
      [NSApp sendEvent:event];
  }
  return done();
}

}  // namespace window_test
