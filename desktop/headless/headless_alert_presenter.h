// Alerts without a screen: every alert is recorded and answered at once with
// the next scripted response (the default button when none is scripted).

#ifndef QOR_DESKTOP_HEADLESS_HEADLESS_ALERT_PRESENTER_H_
#define QOR_DESKTOP_HEADLESS_HEADLESS_ALERT_PRESENTER_H_

#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "desktop/alert.h"

namespace desktop {
namespace headless {

class HeadlessAlertPresenter : public AlertPresenter {
 public:
  // AlertPresenter:
  AlertResponse RunModal(const Alert& alert) override;

  // Queues the answer for a later alert, in order.
  void ScriptResponse(AlertResponse response);

  // Called with each alert as it is shown (on the thread that shows it).
  void SetObserver(std::function<void(const Alert&)> observer);

  std::vector<Alert> shown() const;
  size_t shown_count() const;

 private:
  mutable std::mutex mutex_;
  std::deque<AlertResponse> scripted_;
  std::vector<Alert> shown_;
  std::function<void(const Alert&)> observer_;
};

}  // namespace headless
}  // namespace desktop

#endif  // QOR_DESKTOP_HEADLESS_HEADLESS_ALERT_PRESENTER_H_
