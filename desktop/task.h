// Child processes: a program started by path with an argument vector (never
// through a shell), whose exit can be waited for and examined.

#ifndef QOR_DESKTOP_TASK_H_
#define QOR_DESKTOP_TASK_H_

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

namespace desktop {

// Why a task ended.
enum class TerminationReason { kExit = 1, kUncaughtSignal = 2 };

class Task {
 public:
  // Starts the program at |path| with |arguments| after the program name, in
  // the caller's environment, with only the standard streams inherited, in
  // |working_directory| (empty: the caller's). Returns null and describes the
  // cause in |error| (may be null) when the program cannot be started.
  static std::unique_ptr<Task> Launch(
      const std::string& path,
      const std::vector<std::string>& arguments,
      std::string* error,
      const std::string& working_directory = std::string());

  // A task that was not waited for is reaped in the background, so it never
  // stays behind as a zombie.
  ~Task();

  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  // Blocks until the program has ended.
  void WaitUntilExit();

  // True until the program has ended (checks without blocking).
  bool IsRunning();

  pid_t pid() const { return pid_; }

  // Valid after the program has ended.
  TerminationReason termination_reason() const { return reason_; }
  // The exit status, or the number of the signal that ended the program.
  int termination_status() const { return status_; }

 private:
  explicit Task(pid_t pid);
  void Record(int wait_status);

  const pid_t pid_;
  bool finished_ = false;
  TerminationReason reason_ = TerminationReason::kExit;
  int status_ = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_TASK_H_
