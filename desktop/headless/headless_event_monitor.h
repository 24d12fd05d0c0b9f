// Local event monitors kept in a list; Dispatch() runs an event through the
// matching ones as the application would before dispatching it.

#ifndef QOR_DESKTOP_HEADLESS_HEADLESS_EVENT_MONITOR_H_
#define QOR_DESKTOP_HEADLESS_HEADLESS_EVENT_MONITOR_H_

#include <vector>

#include "desktop/event_monitor.h"

namespace desktop {
namespace headless {

class HeadlessEventMonitor : public EventMonitor {
 public:
  EventMonitorId addLocalMonitorForEventsMatchingMask(
      uint64_t mask,
      LocalEventHandler handler) override;
  void removeMonitor(EventMonitorId id) override;

  // Passes |event| through the monitors whose mask matches, in the order they
  // were added; returns what the last one returned, nullopt once one
  // swallows it. Monitors may add or remove monitors meanwhile.
  std::optional<Event> Dispatch(const Event& event);
  size_t count() const { return monitors_.size(); }

 private:
  struct Monitor {
    EventMonitorId id;
    uint64_t mask;
    LocalEventHandler handler;
  };
  std::vector<Monitor> monitors_;
  EventMonitorId next_id_ = 1;
};

}  // namespace headless
}  // namespace desktop

#endif  // QOR_DESKTOP_HEADLESS_HEADLESS_EVENT_MONITOR_H_
