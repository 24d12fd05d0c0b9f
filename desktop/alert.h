// Modal alerts: a message, an informative text and up to three buttons. The
// presenter shows the alert on the main thread and returns when it is closed.

#ifndef QOR_DESKTOP_ALERT_H_
#define QOR_DESKTOP_ALERT_H_

#include <string>

namespace desktop {

struct Alert {
  std::string message_text;
  // Shown literally; never interpreted as a format.
  std::string informative_text;
  std::string default_button;
  // Empty for no such button.
  std::string alternate_button;
  std::string other_button;
};

// Which button closed an alert.
enum class AlertResponse { kDefault, kAlternate, kOther };

class AlertPresenter {
 public:
  virtual ~AlertPresenter() = default;

  // Shows |alert| modally and returns the button that closed it. Main thread
  // only.
  virtual AlertResponse RunModal(const Alert& alert) = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_ALERT_H_
