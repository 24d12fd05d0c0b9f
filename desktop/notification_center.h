// Notifications by name, in the style of a system-wide (distributed)
// notification centre: a notification carries a name, an optional object
// (empty for none) and a user-info map of text values, and observers are
// called on the main thread.

#ifndef QOR_DESKTOP_NOTIFICATION_CENTER_H_
#define QOR_DESKTOP_NOTIFICATION_CENTER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace desktop {

using UserInfo = std::map<std::string, std::string>;

// Called with the notification's name, object and user info.
using NotificationCallback = std::function<
    void(const std::string& name, const std::string& object, const UserInfo&)>;

// Identifies one registration; 0 is never a valid token.
using ObserverToken = uint64_t;

class NotificationCenter {
 public:
  virtual ~NotificationCenter() = default;

  // Registers |callback| for notifications called |name|; an empty name
  // observes every notification.
  virtual ObserverToken AddObserver(const std::string& name,
                                    NotificationCallback callback) = 0;

  // Ends a registration. After it returns, the callback is not called again
  // for notifications that have not begun delivery. Unknown tokens are ignored.
  virtual void RemoveObserver(ObserverToken token) = 0;

  // Posts a notification from any thread. Delivery is asynchronous, as for a
  // notification from another process: observers run later on the main
  // thread, in registration order.
  virtual void Post(const std::string& name,
                    const std::string& object,
                    const UserInfo& user_info) = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_NOTIFICATION_CENTER_H_
