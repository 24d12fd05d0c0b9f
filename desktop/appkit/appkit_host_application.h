// The host application on AppKit: the shared application's presentation
// options, the main window's level and full-screen state, the download
// progress window, and termination. Main thread only, except BundlePath().

#ifndef QOR_DESKTOP_APPKIT_APPKIT_HOST_APPLICATION_H_
#define QOR_DESKTOP_APPKIT_APPKIT_HOST_APPLICATION_H_

#include <memory>
#include <string>

#include "desktop/appkit/appkit_progress_window.h"
#include "desktop/geometry.h"
#include "desktop/host_application.h"

namespace desktop {
namespace appkit {

class AppKitHostApplication : public HostApplication {
 public:
  explicit AppKitHostApplication(std::string bundle_path);
  ~AppKitHostApplication() override;

  // HostApplication:
  ProgressWindow& DownloadProgressWindow() override { return progress_; }
  ProgressTextField& DownloadProgressAmount() override { return progress_; }
  ProgressBar& DownloadProgressBar() override { return progress_; }
  // The main window (the shared application's main or key window, not the
  // progress window) leaves or takes the whole screen.
  void ExitMainWindowFullScreen() override;
  void EnterMainWindowFullScreen() override;
  void SetPresentationOptions(uint32_t options) override;
  void SetMainWindowLevel(int level) override;
  std::string BundlePath() const override { return bundle_path_; }
  // Stops the native event loop; Run() returns to its caller.
  void Terminate() override;

  uint32_t presentationOptions() const;
  int mainWindowLevel() const;
  AppKitProgressWindow& progressWindow() { return progress_; }

 private:
  // The main window (an NSWindow), or null.
  void* MainWindow() const;

  std::string bundle_path_;
  AppKitProgressWindow progress_;
  bool saved_frame_valid_ = false;
  Rect saved_frame_;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_APPKIT_HOST_APPLICATION_H_
