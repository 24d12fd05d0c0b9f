#include "desktop/appkit/appkit_notification_center.h"

#import <AppKit/AppKit.h>

#include <utility>

#include "desktop/appkit/owned_helper.h"

namespace {

std::string Utf8(NSString* text) {
  const char* utf8 = text ? [text UTF8String] : nullptr;
  return utf8 ? std::string(utf8) : std::string();
}

NSString* NSStringFromUtf8(const std::string& text) {
  NSString* result =
      [[[NSString alloc] initWithBytes:text.data()
                                length:text.size()
                              encoding:NSUTF8StringEncoding] autorelease];
  return result ? result : @"";
}

// How an object is named to desktop observers.
std::string ObjectName(id object) {
  if (!object)
    return std::string();
  if ([object isKindOfClass:[NSString class]])
    return Utf8(object);
  if ([object isKindOfClass:[NSWindow class]])
    return std::to_string(static_cast<long>([object windowNumber]));
  return Utf8([object description]);
}

}  // namespace

// Observes every notification of the default centre for one desktop centre.
@interface QORNotificationObserver : QOROwnedHelper
- (void)notified:(NSNotification*)notification;
@end

@implementation QORNotificationObserver
- (void)notified:(NSNotification*)notification {
  if (!owner_)
    return;
  desktop::UserInfo user_info;
  NSDictionary* info = [notification userInfo];
  NSArray* keys = [info allKeys];
  for (NSUInteger i = 0; i < [keys count]; ++i) {
    id key = [keys objectAtIndex:i];
    id value = [info objectForKey:key];
    user_info[ObjectName(key)] = [value isKindOfClass:[NSString class]]
                                     ? Utf8(value)
                                     : Utf8([value description]);
  }
  try {
    static_cast<desktop::appkit::AppKitNotificationCenter*>(owner_)
        ->nativeDeliver(Utf8([notification name]),
                        ObjectName([notification object]), user_info);
  } catch (...) {
  }
}
@end

namespace desktop {
namespace appkit {

struct AppKitNotificationCenter::Native {
  QORNotificationObserver* observer = nil;
};

AppKitNotificationCenter::AppKitNotificationCenter(
    std::shared_ptr<MainThread> main_thread)
    : main_thread_(std::move(main_thread)),
      native_(std::make_unique<Native>()),
      alive_(std::make_shared<bool>(true)) {
  native_->observer = [[QORNotificationObserver alloc] initWithOwner:this];
  [[NSNotificationCenter defaultCenter] addObserver:native_->observer
                                           selector:@selector(notified:)
                                               name:nil
                                             object:nil];
}

AppKitNotificationCenter::~AppKitNotificationCenter() {
  *alive_ = false;
  [[NSNotificationCenter defaultCenter] removeObserver:native_->observer];
  [native_->observer detach];
  [native_->observer release];
}

ObserverToken AppKitNotificationCenter::AddObserver(
    const std::string& name,
    NotificationCallback callback) {
  std::lock_guard<std::mutex> lock(mutex_);
  const ObserverToken token = next_token_++;
  observers_.push_back(Observer{token, name, std::move(callback)});
  return token;
}

void AppKitNotificationCenter::RemoveObserver(ObserverToken token) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto it = observers_.begin(); it != observers_.end(); ++it) {
    if (it->token == token) {
      observers_.erase(it);
      return;
    }
  }
}

void AppKitNotificationCenter::Post(const std::string& name,
                                    const std::string& object,
                                    const UserInfo& user_info) {
  // Always later on the main thread, as a notification from elsewhere.
  // A capture list of names would read as a message send in Objective-C++.
  std::weak_ptr<bool> alive = alive_;
  main_thread_->PostTask([=]() {
    std::shared_ptr<bool> still = alive.lock();
    if (!still || !*still)
      return;
    NSAutoreleasePool* pool = [[NSAutoreleasePool alloc] init];
    NSMutableDictionary* info = [NSMutableDictionary dictionary];
    for (const auto& entry : user_info)
      [info setObject:NSStringFromUtf8(entry.second)
               forKey:NSStringFromUtf8(entry.first)];
    [[NSNotificationCenter defaultCenter]
        postNotificationName:NSStringFromUtf8(name)
                      object:(object.empty() ? nil
                                             : NSStringFromUtf8(object))userInfo
                            :info];
    [pool drain];
  });
}

void AppKitNotificationCenter::nativeDeliver(const std::string& name,
                                             const std::string& object,
                                             const UserInfo& user_info) {
  std::vector<ObserverToken> tokens;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const Observer& o : observers_) {
      if (o.name.empty() || o.name == name)
        tokens.push_back(o.token);
    }
  }
  // Each observer is looked up again: one removed by an earlier callback is
  // not called.
  for (ObserverToken token : tokens) {
    NotificationCallback callback;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      for (const Observer& o : observers_) {
        if (o.token == token)
          callback = o.callback;
      }
    }
    if (callback)
      callback(name, object, user_info);
  }
}

}  // namespace appkit
}  // namespace desktop
