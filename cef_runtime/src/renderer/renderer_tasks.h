// The tasks posted to TID_RENDERER: a renderer's main loop serves them while
// it runs. Posts may come from any thread; a post from another thread wakes
// the loop through wake_fd().
#ifndef CEF_RUNTIME_SRC_RENDERER_RENDERER_TASKS_H_
#define CEF_RUNTIME_SRC_RENDERER_RENDERER_TASKS_H_

#include <chrono>
#include <cstdint>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

#include "process/task_runner.h"

namespace cef_runtime {

class RendererTasks : public TaskRunner {
 public:
  // Serves TID_RENDERER for the constructing thread until destroyed.
  RendererTasks();
  ~RendererTasks() override;
  RendererTasks(const RendererTasks&) = delete;
  RendererTasks& operator=(const RendererTasks&) = delete;

  // TaskRunner:
  bool PostTask(CefRefPtr<CefTask> task, int64_t delay_ms) override;
  bool RunsTasksOnCurrentThread() const override;

  // Readable while a post from another thread is not yet handled (-1 when
  // the wake-up could not be made; posts then wait for other input).
  int wake_fd() const { return wake_fd_; }
  // Milliseconds until the next task is due (0 if one is), -1 without one.
  int NextDelay();
  // Runs the due tasks in the order they became due, then posting order.
  void RunDue();
  // Drops what is queued and stops taking posts.
  void Stop();

 private:
  typedef std::chrono::steady_clock Clock;
  struct Pending {
    Clock::time_point due;
    uint64_t sequence;
    CefRefPtr<CefTask> task;
    bool operator>(const Pending& other) const {
      return due != other.due ? due > other.due : sequence > other.sequence;
    }
  };

  const std::thread::id owner_;
  int wake_fd_ = -1;
  std::mutex lock_;  // guards everything below
  std::priority_queue<Pending, std::vector<Pending>, std::greater<Pending>>
      pending_;
  uint64_t sequence_ = 0;
  bool stopped_ = false;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_RENDERER_RENDERER_TASKS_H_
