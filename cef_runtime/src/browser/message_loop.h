// MessageLoop: the browser process's main-thread loop. It waits in poll() on
// the watched file descriptors (the sub-process channels) and a wake-up
// pipe, runs tasks posted from any thread and timers, and serves TID_UI for
// CefPostTask while it exists.
#ifndef CEF_RUNTIME_SRC_BROWSER_MESSAGE_LOOP_H_
#define CEF_RUNTIME_SRC_BROWSER_MESSAGE_LOOP_H_

#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "process/task_runner.h"

namespace cef_runtime {

class MessageLoop : public TaskRunner {
 public:
  // Called with poll()'s revents when `fd` is readable or hung up.
  typedef std::function<void(short revents)> FdCallback;

  // The loop belongs to the constructing thread.
  MessageLoop();
  ~MessageLoop() override;
  MessageLoop(const MessageLoop&) = delete;
  MessageLoop& operator=(const MessageLoop&) = delete;

  bool ok() const { return wake_read_ >= 0; }

  // Main thread only. Replaces an earlier watch of the same fd.
  void Watch(int fd, FdCallback callback);
  void Unwatch(int fd);

  // Thread-safe.
  void PostTask(std::function<void()> task, int64_t delay_ms = 0);
  bool PostTask(CefRefPtr<CefTask> task, int64_t delay_ms) override;
  bool RunsTasksOnCurrentThread() const override;
  // True while a callback or task of this loop runs.
  bool in_callback() const { return callback_depth_ > 0; }
  // Main thread only. Runs after every pass's callbacks and tasks and before
  // every wait: output buffered during a pass leaves here.
  void SetFlushHook(std::function<void()> hook) {
    flush_hook_ = std::move(hook);
  }

  // Runs until Quit(); a Quit() before Run() makes that Run() return at once.
  void Run();
  void Quit();
  // One pass: waits up to `timeout_ms` (0: not at all) for events, then
  // handles what is ready and the due tasks.
  void RunOnce(int timeout_ms);

 private:
  typedef std::chrono::steady_clock Clock;
  struct Timer {
    Clock::time_point due;
    uint64_t sequence;
    std::function<void()> task;
    bool operator>(const Timer& o) const {
      return due != o.due ? due > o.due : sequence > o.sequence;
    }
  };

  void Wake();
  void DrainWakePipe();
  // Moves due timers into the ready list and returns the wait until the
  // next one (-1 when none).
  int CollectDueTasks(std::vector<std::function<void()>>* ready);

  std::thread::id owner_;
  int wake_read_ = -1;
  int wake_write_ = -1;
  std::map<int, FdCallback> watches_;
  // The outermost pass's poll set, kept between passes; nested passes use
  // their own.
  std::vector<pollfd> poll_fds_;
  std::function<void()> flush_hook_;
  bool quit_ = false;
  int callback_depth_ = 0;

  // Counts posts, so that a pass looks for new tasks again only when there
  // were any.
  std::atomic<uint64_t> posted_{0};
  std::mutex lock_;  // guards timers_ and sequence_
  std::priority_queue<Timer, std::vector<Timer>, std::greater<Timer>> timers_;
  uint64_t sequence_ = 0;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_BROWSER_MESSAGE_LOOP_H_
