#include "desktop/appkit/appkit_progress_window.h"

#import <AppKit/AppKit.h>

#include <cmath>

namespace desktop {
namespace appkit {

const char kProgressWindowTitle[] = "Downloading update";

namespace {

constexpr double kWidth = 360;
constexpr double kHeight = 96;

}  // namespace

struct AppKitProgressWindow::Native {
  NSWindow* window = nil;
  NSTextField* label = nil;
  NSProgressIndicator* bar = nil;
};

AppKitProgressWindow::AppKitProgressWindow()
    : native_(std::make_unique<Native>()) {}

AppKitProgressWindow::~AppKitProgressWindow() {
  [native_->window orderOut:nil];
  [native_->window release];
  [native_->label release];
  [native_->bar release];
}

void AppKitProgressWindow::MakeIfNeeded() {
  if (native_->window)
    return;
  NSRect screen = [[NSScreen mainScreen] frame];
  NSRect content = NSMakeRect(
      screen.origin.x + (screen.size.width - kWidth) / 2,
      screen.origin.y + (screen.size.height - kHeight) / 2, kWidth, kHeight);
  native_->window = [[NSWindow alloc] initWithContentRect:content
                                                styleMask:NSTitledWindowMask
                                                  backing:NSBackingStoreBuffered
                                                    defer:NO];
  [native_->window setReleasedWhenClosed:NO];
  [native_->window
      setTitle:[NSString stringWithUTF8String:kProgressWindowTitle]];
  native_->label =
      [[NSTextField alloc] initWithFrame:NSMakeRect(20, 56, kWidth - 40, 22)];
  [native_->label setEditable:NO];
  [native_->label setSelectable:NO];
  [native_->label setBezeled:NO];
  [native_->label setDrawsBackground:NO];
  [native_->label setStringValue:@"0%"];
  native_->bar = [[NSProgressIndicator alloc]
      initWithFrame:NSMakeRect(20, 24, kWidth - 40, 20)];
  [native_->bar setIndeterminate:NO];
  [native_->bar setMinValue:0.0];
  [native_->bar setMaxValue:1.0];
  [native_->bar setDoubleValue:0.0];
  [[native_->window contentView] addSubview:native_->label];
  [[native_->window contentView] addSubview:native_->bar];
}

void AppKitProgressWindow::MakeKeyAndOrderFront() {
  MakeIfNeeded();
  [native_->window makeKeyAndOrderFront:nil];
}

void AppKitProgressWindow::OrderOut() {
  [native_->window orderOut:nil];
}

void AppKitProgressWindow::SetStringValue(const std::string& value) {
  MakeIfNeeded();
  NSString* text = [NSString stringWithUTF8String:value.c_str()];
  [native_->label setStringValue:text ? text : @""];
  [native_->label setNeedsDisplay:YES];
}

void AppKitProgressWindow::SetDoubleValue(double value) {
  MakeIfNeeded();
  if (std::isnan(value))
    value = 0;
  [native_->bar setDoubleValue:std::min(1.0, std::max(0.0, value))];
  [native_->bar setNeedsDisplay:YES];
}

bool AppKitProgressWindow::isVisible() const {
  return native_->window && [native_->window isVisible];
}

std::string AppKitProgressWindow::stringValue() const {
  if (!native_->label)
    return std::string();
  const char* utf8 = [[native_->label stringValue] UTF8String];
  return utf8 ? utf8 : "";
}

double AppKitProgressWindow::doubleValue() const {
  return native_->bar ? [native_->bar doubleValue] : 0.0;
}

void* AppKitProgressWindow::nativeWindow() const {
  return native_->window;
}

}  // namespace appkit
}  // namespace desktop
