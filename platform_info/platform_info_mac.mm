// The operating-system facts of the platform information on macOS.
#include "platform_info/platform_info.h"

#import <Foundation/Foundation.h>

#include <vector>

#include "platform_info/interface_address.h"

namespace platform_info {

namespace {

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
  @autoreleasepool {
    return RamSizeFromBytes([[NSProcessInfo processInfo] physicalMemory]);
  }
}

std::string osVersion() {
  @autoreleasepool {
    NSDictionary* version =
        [NSDictionary dictionaryWithContentsOfFile:
                          @"/System/Library/CoreServices/SystemVersion.plist"];
    id product_version = [version objectForKey:@"ProductVersion"];
    NSLog(@"MacOS version = %@", product_version);
    return TextOf(product_version);
  }
}

std::string installPath() {
  @autoreleasepool {
    const std::string bundle = TextOf([[NSBundle mainBundle] bundlePath]);
    if (bundle == kUnknown)
      return kUnknown;
    return BundleInstallPath(bundle);
  }
}

std::string machineName() {
  @autoreleasepool {
    return TextOf([[NSHost currentHost] localizedName]);
  }
}

std::string username() {
  @autoreleasepool {
    return TextOf(NSUserName());
  }
}

std::string clientMinorVersion() {
  @autoreleasepool {
    // The running bundle itself, not the outer application bundle.
    NSDictionary* info = [[NSBundle mainBundle] infoDictionary];
    return TextOf([info objectForKey:@"CFBundleVersion"]);
  }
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
