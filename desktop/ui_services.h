// The process-wide windowing facilities that views reach without a window:
// named pasteboards, local event monitors, the modifier keys held now, the
// current event's time stamp and the current graphics context. The platform
// installs its implementation; until then the headless one serves.

#ifndef QOR_DESKTOP_UI_SERVICES_H_
#define QOR_DESKTOP_UI_SERVICES_H_

#include <cstdint>
#include <string>

namespace desktop {

class EventMonitor;
class GraphicsContext;
class Pasteboard;

class UiServices {
 public:
  virtual ~UiServices() = default;

  // The installed services; never null.
  static UiServices* Get();
  // Installs |services| (not owned); null restores the built-in headless ones.
  static void Set(UiServices* services);

  // The pasteboard called |name|, created on first use.
  virtual Pasteboard* pasteboardWithName(const std::string& name) = 0;
  virtual EventMonitor* eventMonitor() = 0;
  // Modifier flags of the keys held at this moment.
  virtual uint64_t currentModifierFlags() const = 0;
  // Time stamp of the event being handled (seconds since start-up).
  virtual double currentEventTimestamp() const = 0;
  // Where drawing goes; may be null outside drawing.
  virtual GraphicsContext* currentContext() = 0;
};

// Installs services for the lifetime of the object, then restores the
// previous ones.
class ScopedUiServices {
 public:
  explicit ScopedUiServices(UiServices* services);
  ~ScopedUiServices();
  ScopedUiServices(const ScopedUiServices&) = delete;
  ScopedUiServices& operator=(const ScopedUiServices&) = delete;

 private:
  UiServices* previous_;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_UI_SERVICES_H_
