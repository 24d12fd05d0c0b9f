// The application object that hosts browser-side client code: its download
// progress controls, its main window's presentation, its location on disk and
// its termination. Main thread only, except BundlePath().

#ifndef QOR_DESKTOP_HOST_APPLICATION_H_
#define QOR_DESKTOP_HOST_APPLICATION_H_

#include <cstdint>
#include <string>

#include "desktop/progress_window.h"

namespace desktop {

// Presentation options of the application; 0 lets the menu bar and the dock
// behave normally.
constexpr uint32_t kPresentationDefault = 0;

// The level of an ordinary window.
constexpr int kNormalWindowLevel = 0;

// The locked-down presentation of an assessment: restrictive presentation
// options (no dock, no menu bar, no process switching, no force quit) and a
// window level above every other application's windows.
constexpr uint32_t kPresentationLockdown = 0x2f;
constexpr int kLockdownWindowLevel = 1000;

class HostApplication {
 public:
  virtual ~HostApplication() = default;

  virtual ProgressWindow& DownloadProgressWindow() = 0;
  virtual ProgressTextField& DownloadProgressAmount() = 0;
  virtual ProgressBar& DownloadProgressBar() = 0;

  // Takes the main window's content view out of full-screen mode.
  virtual void ExitMainWindowFullScreen() = 0;
  // Puts the main window's content view back into full-screen mode.
  virtual void EnterMainWindowFullScreen() = 0;
  virtual void SetPresentationOptions(uint32_t options) = 0;
  virtual void SetMainWindowLevel(int level) = 0;

  // Path of the installed application (its bundle); any thread.
  virtual std::string BundlePath() const = 0;

  // Asks the application to end; the process ends once the main loop
  // returns to the host.
  virtual void Terminate() = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_HOST_APPLICATION_H_
