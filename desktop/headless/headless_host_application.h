// A host application without a screen: the progress window, its text field
// and bar, the main window's presentation and termination are recorded for
// inspection. Calls that arrive off the main thread are counted, because the
// interface is for the main thread only.

#ifndef QOR_DESKTOP_HEADLESS_HEADLESS_HOST_APPLICATION_H_
#define QOR_DESKTOP_HEADLESS_HEADLESS_HOST_APPLICATION_H_

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "desktop/host_application.h"
#include "desktop/main_thread.h"

namespace desktop {
namespace headless {

class HeadlessHostApplication : public HostApplication,
                                private ProgressWindow,
                                private ProgressTextField,
                                private ProgressBar {
 public:
  // The main window starts in the locked-down state: full screen, with
  // restrictive presentation options at a raised level.
  static constexpr uint32_t kLockedPresentation = kPresentationLockdown;
  static constexpr int kLockedWindowLevel = kLockdownWindowLevel;

  struct State {
    bool progress_window_visible = false;
    bool progress_window_key = false;
    int progress_window_shown = 0;
    int progress_window_hidden = 0;
    std::vector<std::string> progress_texts;
    std::vector<double> progress_values;
    bool main_window_full_screen = true;
    uint32_t presentation_options = kLockedPresentation;
    int main_window_level = kLockedWindowLevel;
    int terminate_requests = 0;
    int calls_off_main_thread = 0;
  };

  HeadlessHostApplication(std::shared_ptr<MainThread> main_thread,
                          std::string bundle_path);

  // HostApplication:
  ProgressWindow& DownloadProgressWindow() override;
  ProgressTextField& DownloadProgressAmount() override;
  ProgressBar& DownloadProgressBar() override;
  void ExitMainWindowFullScreen() override;
  void EnterMainWindowFullScreen() override;
  void SetPresentationOptions(uint32_t options) override;
  void SetMainWindowLevel(int level) override;
  std::string BundlePath() const override;
  void Terminate() override;

  void set_bundle_path(const std::string& bundle_path);
  // Called on every Terminate(), after it has been recorded.
  void SetTerminateHandler(std::function<void()> handler);

  State state() const;

 private:
  // ProgressWindow:
  void MakeKeyAndOrderFront() override;
  void OrderOut() override;
  // ProgressTextField:
  void SetStringValue(const std::string& value) override;
  // ProgressBar:
  void SetDoubleValue(double value) override;

  // Counts a call that is not on the main thread. Called with |mutex_| held.
  void CheckThread();

  std::shared_ptr<MainThread> main_thread_;
  mutable std::mutex mutex_;
  std::string bundle_path_;
  State state_;
  std::function<void()> terminate_handler_;
};

}  // namespace headless
}  // namespace desktop

#endif  // QOR_DESKTOP_HEADLESS_HEADLESS_HOST_APPLICATION_H_
