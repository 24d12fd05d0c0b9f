/*
 * Records what client code asks of the host application in a single State guarded by mutex_, which
 * state() copies out for inspection. The progress window, text field and bar handed to clients are
 * this same object seen through its private bases, so calls on them land in the same record. Calls
 * that change the window or progress state are checked for their thread under the lock; one made
 * off the main thread is counted and still takes effect.
 */
#include "desktop/headless/headless_host_application.h"

#include <utility>

namespace desktop {
namespace headless {

HeadlessHostApplication::HeadlessHostApplication(
    std::shared_ptr<MainThread> main_thread,
    std::string bundle_path)
    : main_thread_(std::move(main_thread)),
      bundle_path_(std::move(bundle_path)) {}

// The conversion to a private base is allowed inside the class, so this accessor and the two below
// are how clients reach those interfaces. The reference is valid as long as this object lives.
ProgressWindow& HeadlessHostApplication::DownloadProgressWindow() {
  return *this;
}

ProgressTextField& HeadlessHostApplication::DownloadProgressAmount() {
  return *this;
}

ProgressBar& HeadlessHostApplication::DownloadProgressBar() {
  return *this;
}

void HeadlessHostApplication::ExitMainWindowFullScreen() {
  std::lock_guard<std::mutex> lock(mutex_);
  CheckThread();
  state_.main_window_full_screen = false;
}

void HeadlessHostApplication::EnterMainWindowFullScreen() {
  std::lock_guard<std::mutex> lock(mutex_);
  CheckThread();
  state_.main_window_full_screen = true;
}

void HeadlessHostApplication::SetPresentationOptions(uint32_t options) {
  std::lock_guard<std::mutex> lock(mutex_);
  CheckThread();
  state_.presentation_options = options;
}

void HeadlessHostApplication::SetMainWindowLevel(int level) {
  std::lock_guard<std::mutex> lock(mutex_);
  CheckThread();
  state_.main_window_level = level;
}

std::string HeadlessHostApplication::BundlePath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bundle_path_;
}

// Unlike the window calls, this one does not check the thread, so it leaves calls_off_main_thread
// alone.
void HeadlessHostApplication::Terminate() {
  std::function<void()> handler;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++state_.terminate_requests;
    // The handler is copied under the lock and called after its release. It can therefore call
    // state() or SetTerminateHandler(), which would deadlock on this non-recursive mutex if it
    // were still held.
    handler = terminate_handler_;
  }
  if (handler)
    handler();
}

void HeadlessHostApplication::set_bundle_path(const std::string& bundle_path) {
  std::lock_guard<std::mutex> lock(mutex_);
  bundle_path_ = bundle_path;
}

void HeadlessHostApplication::SetTerminateHandler(
    std::function<void()> handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  terminate_handler_ = std::move(handler);
}

HeadlessHostApplication::State HeadlessHostApplication::state() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

void HeadlessHostApplication::MakeKeyAndOrderFront() {
  std::lock_guard<std::mutex> lock(mutex_);
  CheckThread();
  state_.progress_window_visible = true;
  state_.progress_window_key = true;
  // Counts calls rather than changes: showing a window that is already visible raises it again.
  ++state_.progress_window_shown;
}

void HeadlessHostApplication::OrderOut() {
  std::lock_guard<std::mutex> lock(mutex_);
  CheckThread();
  state_.progress_window_visible = false;
  state_.progress_window_key = false;
  ++state_.progress_window_hidden;
}

void HeadlessHostApplication::SetStringValue(const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  CheckThread();
  state_.progress_texts.push_back(value);
}

void HeadlessHostApplication::SetDoubleValue(double value) {
  std::lock_guard<std::mutex> lock(mutex_);
  CheckThread();
  state_.progress_values.push_back(value);
}

void HeadlessHostApplication::CheckThread() {
  // Without a main thread object the check is off. IsMainThread() runs while mutex_ is held, so an
  // implementation must not call back into this object.
  if (main_thread_ && !main_thread_->IsMainThread())
    ++state_.calls_off_main_thread;
}

}  // namespace headless
}  // namespace desktop
