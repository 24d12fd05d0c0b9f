// Local event monitors: handlers that see the application's events of chosen
// types before they are dispatched to windows and views.

#ifndef QOR_DESKTOP_EVENT_MONITOR_H_
#define QOR_DESKTOP_EVENT_MONITOR_H_

#include <cstdint>
#include <functional>
#include <optional>

#include "desktop/event.h"

namespace desktop {

// Returns the event to dispatch (possibly changed), or nullopt to swallow it.
using LocalEventHandler = std::function<std::optional<Event>(const Event&)>;

// Identifies one monitor; 0 is never a valid id.
using EventMonitorId = uint64_t;

class EventMonitor {
 public:
  virtual ~EventMonitor() = default;
  // Installs |handler| for events whose type is in |mask|.
  virtual EventMonitorId addLocalMonitorForEventsMatchingMask(
      uint64_t mask,
      LocalEventHandler handler) = 0;
  // Removes a monitor; unknown ids are ignored.
  virtual void removeMonitor(EventMonitorId id) = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_EVENT_MONITOR_H_
