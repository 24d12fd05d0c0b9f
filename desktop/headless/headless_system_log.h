// A system log that keeps its lines in memory for inspection.

#ifndef QOR_DESKTOP_HEADLESS_HEADLESS_SYSTEM_LOG_H_
#define QOR_DESKTOP_HEADLESS_HEADLESS_SYSTEM_LOG_H_

#include <mutex>
#include <string>
#include <vector>

#include "desktop/system_log.h"

namespace desktop {
namespace headless {

class HeadlessSystemLog : public SystemLog {
 public:
  void Write(const std::string& line) override;
  std::vector<std::string> lines() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace headless
}  // namespace desktop

#endif  // QOR_DESKTOP_HEADLESS_HEADLESS_SYSTEM_LOG_H_
