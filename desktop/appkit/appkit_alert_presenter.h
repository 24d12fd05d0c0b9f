// Modal alerts shown as AppKit alert panels.

#ifndef QOR_DESKTOP_APPKIT_APPKIT_ALERT_PRESENTER_H_
#define QOR_DESKTOP_APPKIT_APPKIT_ALERT_PRESENTER_H_

#include "desktop/alert.h"

namespace desktop {
namespace appkit {

class AppKitAlertPresenter : public AlertPresenter {
 public:
  AlertResponse RunModal(const Alert& alert) override;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_APPKIT_ALERT_PRESENTER_H_
