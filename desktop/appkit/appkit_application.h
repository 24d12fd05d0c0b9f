// The AppKit application of a process that shows windows: starts the shared
// application object, pumps a caller's message loop from a timer that also
// fires during modal panels, event tracking and drags, and runs the native
// event loop until Stop(). Main thread only.

#ifndef QOR_DESKTOP_APPKIT_APPKIT_APPLICATION_H_
#define QOR_DESKTOP_APPKIT_APPKIT_APPLICATION_H_

#include <functional>
#include <memory>

namespace desktop {
namespace appkit {

class AppKitApplication {
 public:
  // Whether a window server can be reached (on X11: DISPLAY is set).
  static bool DisplayAvailable();

  // Starts the shared application. Command-line words are not opened as
  // documents.
  AppKitApplication();
  ~AppKitApplication();
  AppKitApplication(const AppKitApplication&) = delete;
  AppKitApplication& operator=(const AppKitApplication&) = delete;

  // Calls |pump| every |interval_ms| while the loop runs; replaces an
  // earlier pump. Exceptions thrown by |pump| are caught and dropped.
  void SetPump(std::function<void()> pump, int interval_ms);
  // Runs the native event loop until Stop().
  void Run();
  // Makes Run() return; callable from within the loop.
  void Stop();
  // Makes the shared application's running event loop return, whoever
  // started it.
  static void StopNativeLoop();

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_APPKIT_APPLICATION_H_
