// The host application's download progress display: a window with a text
// field for the percentage and a progress bar whose range is 0 to 1. Main
// thread only.

#ifndef QOR_DESKTOP_PROGRESS_WINDOW_H_
#define QOR_DESKTOP_PROGRESS_WINDOW_H_

#include <string>

namespace desktop {

class ProgressWindow {
 public:
  virtual ~ProgressWindow() = default;
  // Brings the window to the front and makes it the key window.
  virtual void MakeKeyAndOrderFront() = 0;
  // Hides the window.
  virtual void OrderOut() = 0;
};

class ProgressTextField {
 public:
  virtual ~ProgressTextField() = default;
  virtual void SetStringValue(const std::string& value) = 0;
};

class ProgressBar {
 public:
  virtual ~ProgressBar() = default;
  // |value| runs from 0 (nothing) to 1 (complete).
  virtual void SetDoubleValue(double value) = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_PROGRESS_WINDOW_H_
