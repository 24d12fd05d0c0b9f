// Desktop notifications carried by AppKit's notification centre
// (NSNotificationCenter): posts from any thread are posted natively on the
// main thread, and every native notification, AppKit's own included
// (a window's NSWindowDidChangeBackingPropertiesNotification, ...), reaches
// the observers registered for its name, in registration order. Objects
// that are not strings are named by their description (windows by number).

#ifndef QOR_DESKTOP_APPKIT_APPKIT_NOTIFICATION_CENTER_H_
#define QOR_DESKTOP_APPKIT_APPKIT_NOTIFICATION_CENTER_H_

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/main_thread.h"
#include "desktop/notification_center.h"

namespace desktop {
namespace appkit {

class AppKitNotificationCenter : public NotificationCenter {
 public:
  explicit AppKitNotificationCenter(std::shared_ptr<MainThread> main_thread);
  ~AppKitNotificationCenter() override;
  AppKitNotificationCenter(const AppKitNotificationCenter&) = delete;
  AppKitNotificationCenter& operator=(const AppKitNotificationCenter&) = delete;

  // NotificationCenter:
  ObserverToken AddObserver(const std::string& name,
                            NotificationCallback callback) override;
  void RemoveObserver(ObserverToken token) override;
  void Post(const std::string& name,
            const std::string& object,
            const UserInfo& user_info) override;

  // Native callback: a notification arrived (main thread).
  void nativeDeliver(const std::string& name,
                     const std::string& object,
                     const UserInfo& user_info);

 private:
  struct Observer {
    ObserverToken token;
    std::string name;
    NotificationCallback callback;
  };
  struct Native;

  std::shared_ptr<MainThread> main_thread_;
  std::unique_ptr<Native> native_;
  // Shared with queued posts, which find the centre gone through it.
  std::shared_ptr<bool> alive_;
  mutable std::mutex mutex_;
  std::vector<Observer> observers_;
  ObserverToken next_token_ = 1;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_APPKIT_NOTIFICATION_CENTER_H_
