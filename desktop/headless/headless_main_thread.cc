/*
 * Runs posted closures in order on the thread that pumps the queue. PostTask() appends and wakes
 * the pump, while RunUntilIdle(), RunUntil() and Run() all take their tasks through RunOneTask().
 * RunSync() adds a promise to a posted task to block its caller, so the main thread has to be
 * pumping meanwhile. The mutex guards the queue, the main thread's id and the quit flag, and is
 * released while a task runs.
 */
#include "desktop/headless/headless_main_thread.h"

#include <algorithm>
#include <future>
#include <memory>
#include <utility>

namespace desktop {
namespace headless {

HeadlessMainThread::HeadlessMainThread()
    : main_thread_id_(std::this_thread::get_id()) {}

HeadlessMainThread::~HeadlessMainThread() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    dropped.swap(tasks_);
  }
  // Destroying the tasks outside the lock breaks the promises of waiting
  // RunSync() callers, which then return.
}

void HeadlessMainThread::PostTask(std::function<void()> task) {
  if (!task)
    return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  cv_.notify_all();
}

void HeadlessMainThread::RunSync(std::function<void()> task) {
  if (!task)
    return;
  // On the main thread the task runs inline, ahead of anything queued. Posting it and waiting
  // would block the very thread that has to run it.
  if (IsMainThread()) {
    task();
    return;
  }
  auto done = std::make_shared<std::promise<void>>();
  std::future<void> finished = done->get_future();
  // The task is the promise's only owner, so dropping it unblocks the wait.
  PostTask([task = std::move(task), done = std::move(done)]() {
    task();
    done->set_value();
  });
  try {
    finished.get();
  } catch (const std::future_error&) {
    // The loop was destroyed before the task ran.
  }
}

bool HeadlessMainThread::IsMainThread() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return std::this_thread::get_id() == main_thread_id_;
}

void HeadlessMainThread::BindToCurrentThread() {
  std::lock_guard<std::mutex> lock(mutex_);
  main_thread_id_ = std::this_thread::get_id();
}

bool HeadlessMainThread::RunOneTask(std::chrono::milliseconds wait,
                                    bool wake_on_quit) {
  std::function<void()> task;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (tasks_.empty() && wait.count() > 0) {
      // The predicate is tested before the first wait and after each wake-up, so spurious wake-ups
      // do not end the wait and a quit requested just before it is not missed.
      cv_.wait_for(lock, wait, [this, wake_on_quit] {
        return !tasks_.empty() || (wake_on_quit && quit_requested_);
      });
    }
    if (tasks_.empty())
      return false;
    task = std::move(tasks_.front());
    tasks_.pop_front();
  }
  // Called without the lock, so the task can itself post tasks, call Quit() or pump the queue.
  task();
  return true;
}

size_t HeadlessMainThread::RunUntilIdle() {
  size_t count = 0;
  while (RunOneTask(std::chrono::milliseconds(0), false))
    ++count;
  return count;
}

bool HeadlessMainThread::RunUntil(const std::function<bool()>& done,
                                  std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    const auto now = std::chrono::steady_clock::now();
    // Since the condition is tested first, a zero timeout still returns true when it already
    // holds, but runs no task. A task that is running is not cut short by the deadline.
    if (now >= deadline)
      return false;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
    // Waiting in slices of at most 10 ms lets a condition changed by another thread be noticed
    // without a task. With 25 ms to go and an empty queue, the waits are about 10, 10 and under 5
    // ms.
    RunOneTask(std::min(left, std::chrono::milliseconds(10)), false);
  }
  return true;
}

void HeadlessMainThread::Run() {
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (quit_requested_) {
        // Clearing the flag uses up the request, so Run() can be called again. Tasks still queued
        // stay there for the next pump.
        quit_requested_ = false;
        return;
      }
    }
    RunOneTask(std::chrono::milliseconds(100), true);
  }
}

void HeadlessMainThread::Quit() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_requested_ = true;
  }
  cv_.notify_all();
}

size_t HeadlessMainThread::PendingTasks() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return tasks_.size();
}

}  // namespace headless
}  // namespace desktop
