#include "desktop/appkit/appkit_application.h"

#import <AppKit/AppKit.h>

#include <csignal>
#include <cstdlib>
#include <exception>

namespace {

// GNUstep's process class installs a SIGCHLD handler (whenever the
// application starts one of its helper daemons: at start-up, and again when a
// drag or a pasteboard first needs the pasteboard server) that reaps every
// child, so the owner of a sub-process would never see its exit status. The
// processes this application starts are waited for by their owners: take the
// default back, at start-up and on every pump tick.
void LeaveChildrenToTheirOwners() {
#ifdef GNUSTEP
  struct sigaction current;
  if (sigaction(SIGCHLD, nullptr, &current) == 0 &&
      current.sa_handler != SIG_DFL) {
    std::signal(SIGCHLD, SIG_DFL);
  }
#endif
}

}  // namespace

// The application delegate: takes document arguments without opening them
// (GNUstep opens every bare argument and shows an alert for each).
@interface QORApplicationDelegate : NSObject
@end

@implementation QORApplicationDelegate
- (BOOL)application:(NSApplication*)application openFile:(NSString*)file {
  (void)application;
  (void)file;
  return YES;
}
- (BOOL)applicationShouldTerminateAfterLastWindowClosed:(NSApplication*)app {
  (void)app;
  return NO;
}
@end

// Target of the pump timer. The pump is a std::function owned by the
// application; method signatures carry it as an untyped pointer (C++ types
// have no Objective-C type encoding).
@interface QORPumpTarget : NSObject {
  void* pump_;
}
- (id)initWithPump:(void*)pump;
- (void)fire:(NSTimer*)timer;
@end

@implementation QORPumpTarget
- (id)initWithPump:(void*)pump {
  self = [super init];
  if (self)
    pump_ = pump;
  return self;
}
- (void)fire:(NSTimer*)timer {
  (void)timer;
  std::function<void()>* pump = static_cast<std::function<void()>*>(pump_);
  if (!pump || !*pump)
    return;
  LeaveChildrenToTheirOwners();
  NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
  try {
    (*pump)();
  } catch (const std::exception&) {
  }
  [pool drain];
}
@end

namespace desktop {
namespace appkit {

struct AppKitApplication::Native {
  NSAutoreleasePool* pool = nil;
  QORApplicationDelegate* delegate = nil;
  QORPumpTarget* target = nil;
  NSTimer* timer = nil;
  std::function<void()> pump;
};

// static
bool AppKitApplication::DisplayAvailable() {
#ifdef GNUSTEP
  const char* display = std::getenv("DISPLAY");
  return display && *display;
#else
  return true;
#endif
}

AppKitApplication::AppKitApplication() : native_(std::make_unique<Native>()) {
  native_->pool = [[NSAutoreleasePool alloc] init];
#ifdef GNUSTEP
  // Window frames are drawn by the application itself, so windows look the
  // same with or without a window manager (a registered default: the
  // user's own setting wins).
  [[NSUserDefaults standardUserDefaults]
      registerDefaults:
          [NSDictionary dictionaryWithObject:@"NO"
                                      forKey:@"GSX11HandlesWindowDecorations"]];
#endif
  [NSApplication sharedApplication];
  native_->delegate = [[QORApplicationDelegate alloc] init];
  [NSApp setDelegate:native_->delegate];
  LeaveChildrenToTheirOwners();
}

AppKitApplication::~AppKitApplication() {
  if (native_->timer) {
    [native_->timer invalidate];
    [native_->timer release];
  }
  [native_->target release];
  [NSApp setDelegate:nil];
  [native_->delegate release];
  [native_->pool drain];
}

void AppKitApplication::SetPump(std::function<void()> pump, int interval_ms) {
  if (native_->timer) {
    [native_->timer invalidate];
    [native_->timer release];
    native_->timer = nil;
  }
  native_->pump = std::move(pump);
  if (!native_->target)
    native_->target = [[QORPumpTarget alloc] initWithPump:&native_->pump];
  const double interval = (interval_ms > 0 ? interval_ms : 1) / 1000.0;
  native_->timer = [[NSTimer timerWithTimeInterval:interval
                                            target:native_->target
                                          selector:@selector(fire:)
                                          userInfo:nil
                                           repeats:YES] retain];
  NSRunLoop* loop = [NSRunLoop currentRunLoop];
  [loop addTimer:native_->timer forMode:NSDefaultRunLoopMode];
  [loop addTimer:native_->timer forMode:NSModalPanelRunLoopMode];
  [loop addTimer:native_->timer forMode:NSEventTrackingRunLoopMode];
}

void AppKitApplication::Run() {
  LeaveChildrenToTheirOwners();
  [NSApp run];
}

void AppKitApplication::Stop() {
  StopNativeLoop();
}

void AppKitApplication::StopNativeLoop() {
  // -stop: takes effect once the loop has handled one more event: post one.
  [NSApp stop:nil];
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
