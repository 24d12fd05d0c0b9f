#include "desktop/appkit/appkit_host_application.h"

#import <AppKit/AppKit.h>

#include <utility>

namespace desktop {
namespace appkit {

AppKitHostApplication::AppKitHostApplication(std::string bundle_path)
    : bundle_path_(std::move(bundle_path)) {}

AppKitHostApplication::~AppKitHostApplication() = default;

void* AppKitHostApplication::MainWindow() const {
  NSWindow* progress = static_cast<NSWindow*>(progress_.nativeWindow());
  NSWindow* candidates[] = {[NSApp mainWindow], [NSApp keyWindow]};
  for (NSWindow* window : candidates) {
    if (window && window != progress)
      return window;
  }
  // Without a window manager neither may be set: the first visible window.
  NSArray* windows = [NSApp windows];
  for (NSUInteger i = 0; i < [windows count]; ++i) {
    NSWindow* window = [windows objectAtIndex:i];
    if (window != progress && [window isVisible] &&
        [window canBecomeMainWindow])
      return window;
  }
  return nullptr;
}

void AppKitHostApplication::ExitMainWindowFullScreen() {
  NSWindow* window = static_cast<NSWindow*>(MainWindow());
  if (!window || !saved_frame_valid_)
    return;
  [window setFrame:NSMakeRect(saved_frame_.origin.x, saved_frame_.origin.y,
                              saved_frame_.size.width, saved_frame_.size.height)
           display:YES];
  saved_frame_valid_ = false;
}

void AppKitHostApplication::EnterMainWindowFullScreen() {
  NSWindow* window = static_cast<NSWindow*>(MainWindow());
  if (!window)
    return;
  const NSRect frame = [window frame];
  NSScreen* on = [window screen] ? [window screen] : [NSScreen mainScreen];
  const NSRect screen = [on frame];
  if (NSEqualRects(frame, screen))
    return;
  saved_frame_ = MakeRect(frame.origin.x, frame.origin.y, frame.size.width,
                          frame.size.height);
  saved_frame_valid_ = true;
  [window setFrame:screen display:YES];
}

void AppKitHostApplication::SetPresentationOptions(uint32_t options) {
  // GNUstep keeps the options without acting on them (X11 has no dock or
  // process switcher to hide); the window level does the locking there.
  [NSApp setPresentationOptions:static_cast<NSApplicationPresentationOptions>(
                                    options)];
}

uint32_t AppKitHostApplication::presentationOptions() const {
  return static_cast<uint32_t>([NSApp presentationOptions]);
}

void AppKitHostApplication::SetMainWindowLevel(int level) {
  if (NSWindow* window = static_cast<NSWindow*>(MainWindow()))
    [window setLevel:level];
}

int AppKitHostApplication::mainWindowLevel() const {
  NSWindow* window = static_cast<NSWindow*>(MainWindow());
  return window ? static_cast<int>([window level]) : kNormalWindowLevel;
}

void AppKitHostApplication::Terminate() {
  [NSApp stop:nil];
  // stop: takes effect after the next event: post one.
  NSEvent* wake = [NSEvent otherEventWithType:NSApplicationDefined
                                     location:NSMakePoint(0, 0)
                                modifierFlags:0
                                    timestamp:0
                                 windowNumber:0
                                      context:nil
                                      subtype:0
                                        data1:0
                                        data2:0];
  [NSApp postEvent:wake atStart:NO];
}

}  // namespace appkit
}  // namespace desktop
