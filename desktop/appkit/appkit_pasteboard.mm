#include "desktop/appkit/appkit_pasteboard.h"

#import <AppKit/AppKit.h>

#include <utility>

#include "desktop/appkit/owned_helper.h"

namespace {

// Desktop names that differ from the native ones on some AppKit.
struct NameMapping {
  const char* desktop;
  NSString* const* native;
};

const NameMapping* Mappings(size_t* count) {
  static const NameMapping kMappings[] = {
      {desktop::NSDragPboard, &NSDragPboard},
      {desktop::NSGeneralPboard, &NSGeneralPboard},
      {desktop::NSStringPboardType, &NSStringPboardType},
      {desktop::NSFilenamesPboardType, &NSFilenamesPboardType},
      {desktop::NSURLPboardType, &NSURLPboardType},
      {desktop::NSFilesPromisePboardType, &NSFilesPromisePboardType},
  };
  *count = sizeof(kMappings) / sizeof(kMappings[0]);
  return kMappings;
}

NSString* NativeNameOf(const std::string& name) {
  size_t count = 0;
  const NameMapping* mappings = Mappings(&count);
  for (size_t i = 0; i < count; ++i) {
    if (name == mappings[i].desktop)
      return *mappings[i].native;
  }
  NSString* result = [NSString stringWithUTF8String:name.c_str()];
  return result ? result : @"";
}

NSArray* NativeNames(const std::vector<std::string>& names) {
  NSMutableArray* result = [NSMutableArray arrayWithCapacity:names.size()];
  for (const std::string& name : names)
    [result addObject:NativeNameOf(name)];
  return result;
}

std::string Utf8(NSString* text) {
  const char* utf8 = text ? [text UTF8String] : nullptr;
  return utf8 ? std::string(utf8) : std::string();
}

NSString* NSStringFromUtf8(const std::string& text) {
  NSString* result =
      [[[NSString alloc] initWithBytes:text.data()
                                length:text.size()
                              encoding:NSUTF8StringEncoding] autorelease];
  return result;  // nil for text that is not UTF-8
}

}  // namespace

// The native pasteboard owner: asks the C++ pasteboard's owner for data a
// reader wants.
@interface QORPasteboardOwner : QOROwnedHelper
@end

@implementation QORPasteboardOwner
- (void)pasteboard:(NSPasteboard*)sender provideDataForType:(NSString*)type {
  (void)sender;
  if (!owner_)
    return;
  try {
    static_cast<desktop::appkit::AppKitPasteboard*>(owner_)->nativeProvideData(
        desktop::appkit::DesktopTypeName(Utf8(type)));
  } catch (...) {
  }
}
@end

namespace desktop {
namespace appkit {

NSString* NativeTypeName(const std::string& desktop_name) {
  return NativeNameOf(desktop_name);
}

std::string DesktopTypeName(const std::string& native_name) {
  size_t count = 0;
  const NameMapping* mappings = Mappings(&count);
  for (size_t i = 0; i < count; ++i) {
    if (native_name == Utf8(*mappings[i].native))
      return mappings[i].desktop;
  }
  return native_name;
}

struct AppKitPasteboard::Native {
  NSPasteboard* pasteboard = nil;
  QORPasteboardOwner* owner = nil;
};

AppKitPasteboard::AppKitPasteboard(const std::string& name)
    : native_(std::make_unique<Native>()) {
  native_->pasteboard =
      [[NSPasteboard pasteboardWithName:NativeNameOf(name)] retain];
  native_->owner = [[QORPasteboardOwner alloc] initWithOwner:this];
}

AppKitPasteboard::~AppKitPasteboard() {
  [native_->owner detach];
  [native_->owner release];
  [native_->pasteboard release];
}

void* AppKitPasteboard::nativePasteboard() const {
  return native_->pasteboard;
}

int AppKitPasteboard::declareTypes(const std::vector<std::string>& types,
                                   PasteboardOwner* owner) {
  owner_ = owner;
  declared_ = std::set<std::string>(types.begin(), types.end());
  promised_ = owner ? declared_ : std::set<std::string>();
  return [native_->pasteboard declareTypes:NativeNames(types)
                                     owner:(owner ? native_->owner : nil)];
}

int AppKitPasteboard::addTypes(const std::vector<std::string>& types,
                               PasteboardOwner* owner) {
  if (owner)
    owner_ = owner;
  for (const std::string& type : types) {
    declared_.insert(type);
    if (owner)
      promised_.insert(type);
  }
  return [native_->pasteboard addTypes:NativeNames(types)
                                 owner:(owner ? native_->owner : nil)];
}

std::vector<std::string> AppKitPasteboard::types() const {
  std::vector<std::string> result;
  for (NSUInteger i = 0; i < [[native_->pasteboard types] count]; ++i)
    result.push_back(
        DesktopTypeName(Utf8([[native_->pasteboard types] objectAtIndex:i])));
  return result;
}

bool AppKitPasteboard::setData(const PasteboardData& data,
                               const std::string& type) {
  promised_.erase(type);
  NSData* bytes = [NSData dataWithBytes:data.data() length:data.size()];
  return [native_->pasteboard setData:bytes forType:NativeNameOf(type)];
}

bool AppKitPasteboard::setString(const std::string& value,
                                 const std::string& type) {
  NSString* text = NSStringFromUtf8(value);
  if (!text)
    return false;
  promised_.erase(type);
  return [native_->pasteboard setString:text forType:NativeNameOf(type)];
}

bool AppKitPasteboard::setPropertyList(const PropertyList& plist,
                                       const std::string& type) {
  id value = nil;
  if (const auto* text = std::get_if<std::string>(&plist)) {
    value = NSStringFromUtf8(*text);
  } else if (const auto* list = std::get_if<std::vector<std::string>>(&plist)) {
    NSMutableArray* array = [NSMutableArray arrayWithCapacity:list->size()];
    for (const std::string& item : *list) {
      NSString* element = NSStringFromUtf8(item);
      if (!element)
        return false;
      [array addObject:element];
    }
    value = array;
  }
  if (!value)
    return false;
  promised_.erase(type);
  return [native_->pasteboard setPropertyList:value forType:NativeNameOf(type)];
}

bool AppKitPasteboard::writeURL(const std::string& url) {
  NSString* text = NSStringFromUtf8(url);
  NSURL* native_url = text ? [NSURL URLWithString:text] : nil;
  if (!native_url || !declared_.count(NSURLPboardType))
    return false;
  promised_.erase(NSURLPboardType);
  [native_url writeToPasteboard:native_->pasteboard];
  return true;
}

void AppKitPasteboard::ProvideIfPromised(const std::string& type) {
  // In this process the owner is asked directly: a round trip through the
  // pasteboard service back into this process would wait for itself.
  if (owner_ && promised_.count(type)) {
    promised_.erase(type);
    owner_->pasteboardProvideDataForType(this, type);
  }
}

bool AppKitPasteboard::nativeProvideData(const std::string& type) {
  if (!owner_)
    return false;
  promised_.erase(type);
  owner_->pasteboardProvideDataForType(this, type);
  return true;
}

std::optional<PasteboardData> AppKitPasteboard::dataForType(
    const std::string& type) {
  ProvideIfPromised(type);
  NSData* data = [native_->pasteboard dataForType:NativeNameOf(type)];
  if (!data)
    return std::nullopt;
  const uint8_t* bytes = static_cast<const uint8_t*>([data bytes]);
  return PasteboardData(bytes, bytes + [data length]);
}

std::optional<std::string> AppKitPasteboard::stringForType(
    const std::string& type) {
  ProvideIfPromised(type);
  NSString* text = [native_->pasteboard stringForType:NativeNameOf(type)];
  if (!text)
    return std::nullopt;
  return Utf8(text);
}

PropertyList AppKitPasteboard::propertyListForType(const std::string& type) {
  ProvideIfPromised(type);
  id value = [native_->pasteboard propertyListForType:NativeNameOf(type)];
  if ([value isKindOfClass:[NSString class]])
    return Utf8(value);
  if ([value isKindOfClass:[NSArray class]]) {
    std::vector<std::string> items;
    for (NSUInteger i = 0; i < [value count]; ++i) {
      id item = [value objectAtIndex:i];
      if ([item isKindOfClass:[NSString class]])
        items.push_back(Utf8(item));
    }
    return items;
  }
  return std::monostate();
}

}  // namespace appkit
}  // namespace desktop
