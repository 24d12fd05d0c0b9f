/*
 * Passes an event through the monitors in registration order, each matching one receiving what the
 * previous one returned, over a copy of the list, so that monitors added or removed by a handler
 * take effect from the next Dispatch().
 */
#include "desktop/headless/headless_event_monitor.h"

#include <algorithm>
#include <utility>

namespace desktop {
namespace headless {

EventMonitorId HeadlessEventMonitor::addLocalMonitorForEventsMatchingMask(
    uint64_t mask,
    LocalEventHandler handler) {
  EventMonitorId id = next_id_++;
  monitors_.push_back(Monitor{id, mask, std::move(handler)});
  return id;
}

void HeadlessEventMonitor::removeMonitor(EventMonitorId id) {
  monitors_.erase(std::remove_if(monitors_.begin(), monitors_.end(),
                                 [id](const Monitor& m) { return m.id == id; }),
                  monitors_.end());
}

std::optional<Event> HeadlessEventMonitor::Dispatch(const Event& event) {
  std::optional<Event> current = event;
  // Copies, since a handler may remove its own monitor.
  std::vector<Monitor> snapshot = monitors_;
  for (const Monitor& m : snapshot) {
    // The mask is tested against the current event, not the original, so a handler that returns an
    // event of another type changes which later monitors are called.
    if (!(m.mask & EventMaskFromType(current->type())))
      continue;
    current = m.handler(*current);
    if (!current)
      break;
  }
  return current;
}

}  // namespace headless
}  // namespace desktop
