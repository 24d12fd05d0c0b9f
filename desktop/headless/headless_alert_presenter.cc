/*
 * Stands in for a modal dialog by recording the alert, choosing a response and notifying the
 * observer without waiting for a user. One mutex guards the script queue, the record and the
 * observer.
 */
#include "desktop/headless/headless_alert_presenter.h"

#include <utility>

namespace desktop {
namespace headless {

AlertResponse HeadlessAlertPresenter::RunModal(const Alert& alert) {
  AlertResponse response = AlertResponse::kDefault;
  std::function<void(const Alert&)> observer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.push_back(alert);
    // The response is taken before the observer runs, so one scripted from inside the observer
    // answers a later alert.
    if (!scripted_.empty()) {
      response = scripted_.front();
      scripted_.pop_front();
    }
    // Copied so it can be called unlocked; an observer that calls shown() would otherwise deadlock
    // on this mutex.
    observer = observer_;
  }
  if (observer)
    observer(alert);
  return response;
}

void HeadlessAlertPresenter::ScriptResponse(AlertResponse response) {
  std::lock_guard<std::mutex> lock(mutex_);
  scripted_.push_back(response);
}

void HeadlessAlertPresenter::SetObserver(
    std::function<void(const Alert&)> observer) {
  std::lock_guard<std::mutex> lock(mutex_);
  observer_ = std::move(observer);
}

std::vector<Alert> HeadlessAlertPresenter::shown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_;
}

size_t HeadlessAlertPresenter::shown_count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_.size();
}

}  // namespace headless
}  // namespace desktop
