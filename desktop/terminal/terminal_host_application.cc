/*
 * Draws download progress as one text line that is rewritten in place. The object is its own
 * window, text field and bar: the three Download accessors return it under different interfaces,
 * and the setters store a value and call Draw. mutex_ guards the drawing state and is not
 * recursive, so Draw relies on its caller's lock. Values set while the window is hidden are kept
 * and appear when it is shown.
 */
#include "desktop/terminal/terminal_host_application.h"

#include <algorithm>
#include <utility>

namespace desktop {

namespace {
constexpr int kBarWidth = 40;
}  // namespace

TerminalHostApplication::TerminalHostApplication(
    std::ostream& out,
    std::string bundle_path,
    std::function<void()> terminate_handler)
    : out_(out),
      bundle_path_(std::move(bundle_path)),
      terminate_handler_(std::move(terminate_handler)) {}

ProgressWindow& TerminalHostApplication::DownloadProgressWindow() {
  return *this;
}

ProgressTextField& TerminalHostApplication::DownloadProgressAmount() {
  return *this;
}

ProgressBar& TerminalHostApplication::DownloadProgressBar() {
  return *this;
}

std::string TerminalHostApplication::BundlePath() const {
  return bundle_path_;
}

void TerminalHostApplication::Terminate() {
  if (terminate_handler_)
    terminate_handler_();
}

// static
std::string TerminalHostApplication::RenderBar(double value,
                                               const std::string& text) {
  // Clamping keeps both append counts between 0 and kBarWidth. A value of 0.42 gives 16.8, cut to
  // 16 marks and 24 spaces.
  const double clamped = std::clamp(value, 0.0, 1.0);
  const int filled = static_cast<int>(clamped * kBarWidth);
  std::string bar = "[";
  bar.append(filled, '#');
  bar.append(kBarWidth - filled, ' ');
  bar += "] ";
  bar += text;
  return bar;
}

void TerminalHostApplication::MakeKeyAndOrderFront() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (visible_)
    return;
  // Must be set before Draw, which does nothing while the window is hidden.
  visible_ = true;
  out_ << "Downloading update" << std::endl;
  Draw();
}

void TerminalHostApplication::OrderOut() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!visible_)
    return;
  visible_ = false;
  if (drawn_)
    out_ << std::endl;
  // Makes the next showing draw the bar even if its line equals last_line_.
  drawn_ = false;
}

void TerminalHostApplication::SetStringValue(const std::string& value) {
  std::lock_guard<std::mutex> lock(mutex_);
  text_ = value;
  Draw();
}

void TerminalHostApplication::SetDoubleValue(double value) {
  std::lock_guard<std::mutex> lock(mutex_);
  value_ = value;
  Draw();
}

void TerminalHostApplication::Draw() {
  if (!visible_)
    return;
  const std::string line = RenderBar(value_, text_);
  if (drawn_ && line == last_line_)
    return;
  out_ << '\r' << line << std::flush;
  last_line_ = line;
  drawn_ = true;
}

}  // namespace desktop
