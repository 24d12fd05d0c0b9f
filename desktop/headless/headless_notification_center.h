// In-process notification centre: notifications posted from any thread are
// delivered to the registered observers on the main thread of a MainThread.

#ifndef QOR_DESKTOP_HEADLESS_HEADLESS_NOTIFICATION_CENTER_H_
#define QOR_DESKTOP_HEADLESS_HEADLESS_NOTIFICATION_CENTER_H_

#include <memory>
#include <string>

#include "desktop/main_thread.h"
#include "desktop/notification_center.h"

namespace desktop {
namespace headless {

class HeadlessNotificationCenter : public NotificationCenter {
 public:
  explicit HeadlessNotificationCenter(std::shared_ptr<MainThread> main_thread);
  ~HeadlessNotificationCenter() override;

  HeadlessNotificationCenter(const HeadlessNotificationCenter&) = delete;
  HeadlessNotificationCenter& operator=(const HeadlessNotificationCenter&) =
      delete;

  // NotificationCenter:
  ObserverToken AddObserver(const std::string& name,
                            NotificationCallback callback) override;
  void RemoveObserver(ObserverToken token) override;
  void Post(const std::string& name,
            const std::string& object,
            const UserInfo& user_info) override;

  // Number of registered observers.
  size_t ObserverCount() const;

 private:
  struct Registry;

  // Calls the observers of |name| on the calling thread.
  static void Deliver(const std::shared_ptr<Registry>& registry,
                      const std::string& name,
                      const std::string& object,
                      const UserInfo& user_info);

  std::shared_ptr<MainThread> main_thread_;
  std::shared_ptr<Registry> registry_;
};

}  // namespace headless
}  // namespace desktop

#endif  // QOR_DESKTOP_HEADLESS_HEADLESS_NOTIFICATION_CENTER_H_
