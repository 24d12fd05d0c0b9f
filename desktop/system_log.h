// The system log: free-form lines for the administrator, outside the
// program's own logging. Callable from any thread.

#ifndef QOR_DESKTOP_SYSTEM_LOG_H_
#define QOR_DESKTOP_SYSTEM_LOG_H_

#include <string>

namespace desktop {

class SystemLog {
 public:
  virtual ~SystemLog() = default;
  // Writes |line| as it is; it is never interpreted as a format.
  virtual void Write(const std::string& line) = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_SYSTEM_LOG_H_
