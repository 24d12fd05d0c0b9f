// Headless windowing facilities: in-memory pasteboards, a list of local
// event monitors, settable modifier state and event time, and a recording
// graphics context.

#ifndef QOR_DESKTOP_HEADLESS_HEADLESS_UI_SERVICES_H_
#define QOR_DESKTOP_HEADLESS_HEADLESS_UI_SERVICES_H_

#include <map>
#include <memory>
#include <string>

#include "desktop/headless/headless_event_monitor.h"
#include "desktop/headless/headless_pasteboard.h"
#include "desktop/headless/recording_graphics_context.h"
#include "desktop/ui_services.h"

namespace desktop {
namespace headless {

// Owns the facilities it hands out, so the pointers and references it returns are valid until it
// is destroyed and callers must not delete them. Nothing here takes a lock, so calls from several
// threads need outside synchronisation.
class HeadlessUiServices : public UiServices {
 public:
  HeadlessUiServices();
  ~HeadlessUiServices() override;

  Pasteboard* pasteboardWithName(const std::string& name) override;
  EventMonitor* eventMonitor() override { return &event_monitor_; }
  uint64_t currentModifierFlags() const override { return modifier_flags_; }
  double currentEventTimestamp() const override { return timestamp_; }
  GraphicsContext* currentContext() override { return &context_; }

  // Returns the object that pasteboardWithName() gives for the same name, but with its concrete
  // type, so that changeCount() and provideRequests() can be read.
  HeadlessPasteboard* headlessPasteboard(const std::string& name);
  HeadlessEventMonitor& headlessEventMonitor() { return event_monitor_; }
  RecordingGraphicsContext& recordingContext() { return context_; }
  // The flags stay in force until set again; dispatching an event through the monitor does not
  // update them.
  void setCurrentModifierFlags(uint64_t flags) { modifier_flags_ = flags; }
  void setCurrentEventTimestamp(double ts) { timestamp_ = ts; }

 private:
  // Entries are not removed, and each pasteboard is allocated separately, so its address stays the
  // same as the map grows.
  std::map<std::string, std::unique_ptr<HeadlessPasteboard>> pasteboards_;
  HeadlessEventMonitor event_monitor_;
  RecordingGraphicsContext context_;
  uint64_t modifier_flags_ = 0;
  double timestamp_ = 0;
};

}  // namespace headless
}  // namespace desktop

#endif  // QOR_DESKTOP_HEADLESS_HEADLESS_UI_SERVICES_H_
