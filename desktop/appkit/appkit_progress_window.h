// The update's download progress window on AppKit: a small titled window
// with a label for the percentage and a determinate progress indicator
// running from 0 to 1, made when first shown. Main thread only.

#ifndef QOR_DESKTOP_APPKIT_APPKIT_PROGRESS_WINDOW_H_
#define QOR_DESKTOP_APPKIT_APPKIT_PROGRESS_WINDOW_H_

#include <memory>
#include <string>

#include "desktop/progress_window.h"

namespace desktop {
namespace appkit {

// The title the window shows (and other programs find it by).
extern const char kProgressWindowTitle[];

class AppKitProgressWindow : public ProgressWindow,
                             public ProgressTextField,
                             public ProgressBar {
 public:
  AppKitProgressWindow();
  ~AppKitProgressWindow() override;
  AppKitProgressWindow(const AppKitProgressWindow&) = delete;
  AppKitProgressWindow& operator=(const AppKitProgressWindow&) = delete;

  // ProgressWindow:
  void MakeKeyAndOrderFront() override;
  void OrderOut() override;
  // ProgressTextField:
  void SetStringValue(const std::string& value) override;
  // ProgressBar:
  void SetDoubleValue(double value) override;

  bool isVisible() const;
  std::string stringValue() const;
  double doubleValue() const;
  // The native window (an NSWindow), null before it is first needed.
  void* nativeWindow() const;

 private:
  void MakeIfNeeded();

  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_APPKIT_PROGRESS_WINDOW_H_
