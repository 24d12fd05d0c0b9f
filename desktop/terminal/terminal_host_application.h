// A host application for terminal programs: the download progress window is a
// progress bar drawn on a text stream (normally standard error), and
// termination calls a handler that ends the program's main loop.

#ifndef QOR_DESKTOP_TERMINAL_TERMINAL_HOST_APPLICATION_H_
#define QOR_DESKTOP_TERMINAL_TERMINAL_HOST_APPLICATION_H_

#include <functional>
#include <mutex>
#include <ostream>
#include <string>

#include "desktop/host_application.h"

namespace desktop {

class TerminalHostApplication : public HostApplication,
                                private ProgressWindow,
                                private ProgressTextField,
                                private ProgressBar {
 public:
  TerminalHostApplication(std::ostream& out,
                          std::string bundle_path,
                          std::function<void()> terminate_handler);

  // HostApplication:
  ProgressWindow& DownloadProgressWindow() override;
  ProgressTextField& DownloadProgressAmount() override;
  ProgressBar& DownloadProgressBar() override;
  void ExitMainWindowFullScreen() override {}
  void EnterMainWindowFullScreen() override {}
  void SetPresentationOptions(uint32_t) override {}
  void SetMainWindowLevel(int) override {}
  std::string BundlePath() const override;
  void Terminate() override;

  // The bar as drawn, without the carriage return: "[####      ]  42%".
  static std::string RenderBar(double value, const std::string& text);

 private:
  // ProgressWindow:
  void MakeKeyAndOrderFront() override;
  void OrderOut() override;
  // ProgressTextField:
  void SetStringValue(const std::string& value) override;
  // ProgressBar:
  void SetDoubleValue(double value) override;

  // Redraws the bar in place. Called with |mutex_| held.
  void Draw();

  std::ostream& out_;
  const std::string bundle_path_;
  std::function<void()> terminate_handler_;
  std::mutex mutex_;
  bool visible_ = false;
  bool drawn_ = false;
  double value_ = 0;
  std::string text_;
  std::string last_line_;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_TERMINAL_TERMINAL_HOST_APPLICATION_H_
