// Alerts for terminal programs: the alert is written to a text stream and
// answered from another (a button number, Enter for the default button), or
// answered with the default button at once when the program runs unattended.

#ifndef QOR_DESKTOP_TERMINAL_TERMINAL_ALERT_PRESENTER_H_
#define QOR_DESKTOP_TERMINAL_TERMINAL_ALERT_PRESENTER_H_

#include <istream>
#include <ostream>

#include "desktop/alert.h"

namespace desktop {

class TerminalAlertPresenter : public AlertPresenter {
 public:
  TerminalAlertPresenter(std::istream& in,
                         std::ostream& out,
                         bool answer_with_default);

  AlertResponse RunModal(const Alert& alert) override;

 private:
  std::istream& in_;
  std::ostream& out_;
  const bool answer_with_default_;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_TERMINAL_TERMINAL_ALERT_PRESENTER_H_
