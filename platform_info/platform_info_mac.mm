// The operating-system facts of the platform information on macOS.
#include "platform_info/platform_info.h"

#import <Foundation/Foundation.h>
#ifndef GNUSTEP
// The runtime's pool entry points (exported by libobjc, not in its public
// headers).
extern "C" void* objc_autoreleasePoolPush(void);
extern "C" void objc_autoreleasePoolPop(void* pool);
#endif

#include <vector>

#include "platform_info/interface_address.h"

namespace platform_info {

namespace {

// An autorelease pool for the lifetime of the object. GCC's Objective-C++
// (which builds this file against GNUstep's Foundation) has no
// @autoreleasepool; the runtime's pool functions are what that statement
// compiles to on macOS, with or without ARC.
class ScopedAutoreleasePool {
 public:
#ifdef GNUSTEP
  ScopedAutoreleasePool() : pool_([[NSAutoreleasePool alloc] init]) {}
  ~ScopedAutoreleasePool() {
    [pool_ drain];
  }
#else
  ScopedAutoreleasePool() : pool_(objc_autoreleasePoolPush()) {}
  ~ScopedAutoreleasePool() {
    objc_autoreleasePoolPop(pool_);
  }
#endif
  ScopedAutoreleasePool(const ScopedAutoreleasePool&) = delete;
  ScopedAutoreleasePool& operator=(const ScopedAutoreleasePool&) = delete;

 private:
#ifdef GNUSTEP
  NSAutoreleasePool* pool_;
#else
  void* pool_;
#endif
};

// UTF-8 text of an NSString, "unknown" for nil, another class or "".
std::string TextOf(id value) {
  if (![value isKindOfClass:[NSString class]])
    return kUnknown;
  const char* text = [static_cast<NSString*>(value) UTF8String];
  if (!text || !*text)
    return kUnknown;
  return text;
}

}  // namespace

int64_t getRamSize() {
  ScopedAutoreleasePool pool;
  return RamSizeFromBytes([[NSProcessInfo processInfo] physicalMemory]);
}

std::string osVersion() {
  ScopedAutoreleasePool pool;
  NSDictionary* version =
      [NSDictionary dictionaryWithContentsOfFile:
                        @"/System/Library/CoreServices/SystemVersion.plist"];
  id product_version = [version objectForKey:@"ProductVersion"];
  NSLog(@"MacOS version = %@", product_version);
  return TextOf(product_version);
}

std::string installPath() {
  ScopedAutoreleasePool pool;
  const std::string bundle = TextOf([[NSBundle mainBundle] bundlePath]);
  if (bundle == kUnknown)
    return kUnknown;
  return BundleInstallPath(bundle);
}

std::string machineName() {
  ScopedAutoreleasePool pool;
  return TextOf([[NSHost currentHost] localizedName]);
}

std::string username() {
  ScopedAutoreleasePool pool;
  return TextOf(NSUserName());
}

std::string clientMinorVersion() {
  ScopedAutoreleasePool pool;
  // The running bundle itself, not the outer application bundle.
  NSDictionary* info = [[NSBundle mainBundle] infoDictionary];
  return TextOf([info objectForKey:@"CFBundleVersion"]);
}

bool IsPrimaryInterfaceName(const std::string& name) {
  // Wired and wireless interfaces are both named "en<N>" on macOS.
  return name.compare(0, 2, "en") == 0;
}

std::string getIpAddress() {
  std::vector<InterfaceRecord> records;
  if (!EnumerateInterfaces(&records))
    return kNoAddress;
  return SelectIpAddress(records, IsPrimaryInterfaceName, kNoAddress);
}

}  // namespace platform_info
