/*
 * Appends lines under a mutex and returns a copy of the list, which later writes do not change.
 */
#include "desktop/headless/headless_system_log.h"

namespace desktop {
namespace headless {

void HeadlessSystemLog::Write(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.push_back(line);
}

std::vector<std::string> HeadlessSystemLog::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

}  // namespace headless
}  // namespace desktop
