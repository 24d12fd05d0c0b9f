/*
 * Delivers notifications on the main thread, whichever thread posts them. Post() queues a task,
 * and that task calls Deliver(), which selects the matching observers and calls them in
 * registration order. Observers live in a Registry with its own mutex, separate from the centre,
 * so a delivery under way can outlast the centre. Callbacks run with the mutex released, so they
 * can use the centre themselves.
 */
#include "desktop/headless/headless_notification_center.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace desktop {
namespace headless {

struct HeadlessNotificationCenter::Registry {
  struct Observer {
    std::string name;
    // Shared so that Deliver() can keep a callback alive during its call even if the observer is
    // removed meanwhile.
    std::shared_ptr<NotificationCallback> callback;
  };
  std::mutex mutex;
  // Counting from 1 leaves 0 free as the result for an empty callback. Tokens only grow, which is
  // what makes the map's order the registration order.
  ObserverToken next_token = 1;
  std::map<ObserverToken, Observer> observers;  // ordered by registration
};

HeadlessNotificationCenter::HeadlessNotificationCenter(
    std::shared_ptr<MainThread> main_thread)
    : main_thread_(std::move(main_thread)),
      registry_(std::make_shared<Registry>()) {}

HeadlessNotificationCenter::~HeadlessNotificationCenter() {
  std::lock_guard<std::mutex> lock(registry_->mutex);
  // A delivery in progress holds a strong reference to the registry. Emptying it makes the
  // remaining lookups fail, so no further observers are called.
  registry_->observers.clear();
}

ObserverToken HeadlessNotificationCenter::AddObserver(
    const std::string& name,
    NotificationCallback callback) {
  if (!callback)
    return 0;
  std::lock_guard<std::mutex> lock(registry_->mutex);
  const ObserverToken token = registry_->next_token++;
  registry_->observers[token] = {
      name, std::make_shared<NotificationCallback>(std::move(callback))};
  return token;
}

// An unknown token, 0 included, is ignored. A callback that Deliver() has already fetched still
// runs.
void HeadlessNotificationCenter::RemoveObserver(ObserverToken token) {
  std::lock_guard<std::mutex> lock(registry_->mutex);
  registry_->observers.erase(token);
}

void HeadlessNotificationCenter::Post(const std::string& name,
                                      const std::string& object,
                                      const UserInfo& user_info) {
  // The task holds the registry only weakly, so a notification still queued
  // when the centre goes away is dropped.
  std::weak_ptr<Registry> weak_registry = registry_;
  // Everything is captured by value, because the caller's arguments may be gone when the task
  // runs.
  main_thread_->PostTask([weak_registry, name, object, user_info]() {
    if (std::shared_ptr<Registry> registry = weak_registry.lock())
      Deliver(registry, name, object, user_info);
  });
}

size_t HeadlessNotificationCenter::ObserverCount() const {
  std::lock_guard<std::mutex> lock(registry_->mutex);
  return registry_->observers.size();
}

// static
void HeadlessNotificationCenter::Deliver(
    const std::shared_ptr<Registry>& registry,
    const std::string& name,
    const std::string& object,
    const UserInfo& user_info) {
  std::vector<ObserverToken> tokens;
  {
    std::lock_guard<std::mutex> lock(registry->mutex);
    for (const auto& entry : registry->observers) {
      // An observer registered with an empty name receives notifications of every name.
      if (entry.second.name.empty() || entry.second.name == name)
        tokens.push_back(entry.first);
    }
  }
  // Observers may add or remove registrations while being called, so each
  // one is looked up again just before its call.
  for (ObserverToken token : tokens) {
    std::shared_ptr<NotificationCallback> callback;
    {
      std::lock_guard<std::mutex> lock(registry->mutex);
      auto it = registry->observers.find(token);
      if (it == registry->observers.end())
        continue;
      callback = it->second.callback;
    }
    (*callback)(name, object, user_info);
  }
}

}  // namespace headless
}  // namespace desktop
