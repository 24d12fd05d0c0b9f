#include "renderer/renderer_tasks.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>

namespace cef_runtime {

RendererTasks::RendererTasks() : owner_(std::this_thread::get_id()) {
  wake_fd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  SetTaskRunner(TID_RENDERER, this);
}

RendererTasks::~RendererTasks() {
  if (GetTaskRunner(TID_RENDERER) == this)
    SetTaskRunner(TID_RENDERER, nullptr);
  Stop();
  if (wake_fd_ >= 0)
    close(wake_fd_);
}

bool RendererTasks::PostTask(CefRefPtr<CefTask> task, int64_t delay_ms) {
  if (!task)
    return false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (stopped_)
      return false;
    pending_.push(Pending{Clock::now() + std::chrono::milliseconds(
                                             std::max<int64_t>(delay_ms, 0)),
                          sequence_++, task});
  }
  if (!RunsTasksOnCurrentThread() && wake_fd_ >= 0) {
    const uint64_t one = 1;
    ssize_t written = write(wake_fd_, &one, sizeof(one));
    (void)written;  // A full counter already wakes the loop.
  }
  return true;
}

bool RendererTasks::RunsTasksOnCurrentThread() const {
  return std::this_thread::get_id() == owner_;
}

int RendererTasks::NextDelay() {
  std::lock_guard<std::mutex> hold(lock_);
  if (pending_.empty())
    return -1;
  const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                        pending_.top().due - Clock::now())
                        .count();
  if (wait <= 0)
    return 0;
  return static_cast<int>(std::min<int64_t>(wait, 60 * 1000));
}

void RendererTasks::RunDue() {
  if (wake_fd_ >= 0) {
    uint64_t count = 0;
    ssize_t drained = read(wake_fd_, &count, sizeof(count));
    (void)drained;  // Nothing to read is fine: the fd is non-blocking.
  }
  // Only what is due now runs: a task that posts another leaves it for the
  // next pass.
  std::vector<CefRefPtr<CefTask>> ready;
  {
    std::lock_guard<std::mutex> hold(lock_);
    const Clock::time_point now = Clock::now();
    while (!pending_.empty() && pending_.top().due <= now) {
      ready.push_back(pending_.top().task);
      pending_.pop();
    }
  }
  for (const CefRefPtr<CefTask>& task : ready)
    task->Execute();
}

void RendererTasks::Stop() {
  std::priority_queue<Pending, std::vector<Pending>, std::greater<Pending>>
      dropped;
  {
    std::lock_guard<std::mutex> hold(lock_);
    stopped_ = true;
    std::swap(dropped, pending_);
  }
  // Tasks are released outside the lock: their destructors may post.
}

}  // namespace cef_runtime
