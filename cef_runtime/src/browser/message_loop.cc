#include "browser/message_loop.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace cef_runtime {

MessageLoop::MessageLoop() : owner_(std::this_thread::get_id()) {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
    wake_read_ = fds[0];
    wake_write_ = fds[1];
  }
}

MessageLoop::~MessageLoop() {
  if (wake_read_ >= 0)
    close(wake_read_);
  if (wake_write_ >= 0)
    close(wake_write_);
}

void MessageLoop::Watch(int fd, FdCallback callback) {
  watches_[fd] = std::move(callback);
}

void MessageLoop::Unwatch(int fd) {
  watches_.erase(fd);
}

void MessageLoop::PostTask(std::function<void()> task, int64_t delay_ms) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    timers_.push(Timer{
        Clock::now() + std::chrono::milliseconds(delay_ms > 0 ? delay_ms : 0),
        sequence_++, std::move(task)});
  }
  posted_.fetch_add(1, std::memory_order_release);
  Wake();
}

bool MessageLoop::PostTask(CefRefPtr<CefTask> task, int64_t delay_ms) {
  if (!task)
    return false;
  PostTask([task]() { task->Execute(); }, delay_ms);
  return true;
}

bool MessageLoop::RunsTasksOnCurrentThread() const {
  return std::this_thread::get_id() == owner_;
}

void MessageLoop::Wake() {
  // On the loop's own thread the next pass sees new tasks and the quit flag
  // without being woken.
  if (wake_write_ < 0 || RunsTasksOnCurrentThread())
    return;
  char b = 1;
  // A full pipe already guarantees a wake-up.
  while (write(wake_write_, &b, 1) < 0 && errno == EINTR) {
  }
}

void MessageLoop::DrainWakePipe() {
  char buf[256];
  for (;;) {
    ssize_t n = read(wake_read_, buf, sizeof(buf));
    if (n > 0)
      continue;
    if (n < 0 && errno == EINTR)
      continue;
    break;
  }
}

int MessageLoop::CollectDueTasks(std::vector<std::function<void()>>* ready) {
  std::lock_guard<std::mutex> hold(lock_);
  Clock::time_point now = Clock::now();
  while (!timers_.empty() && timers_.top().due <= now) {
    ready->push_back(std::move(const_cast<Timer&>(timers_.top()).task));
    timers_.pop();
  }
  if (timers_.empty())
    return -1;
  auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                  timers_.top().due - now)
                  .count();
  return static_cast<int>(wait) + 1;
}

void MessageLoop::RunOnce(int timeout_ms) {
  // Output left by a pass that did not finish (a nested one) goes before the
  // wait.
  if (flush_hook_)
    flush_hook_();
  std::vector<std::function<void()>> ready;
  const uint64_t posted_before = posted_.load(std::memory_order_acquire);
  int next_timer = CollectDueTasks(&ready);
  int wait = timeout_ms;
  if (!ready.empty())
    wait = 0;
  else if (next_timer >= 0 && (wait < 0 || next_timer < wait))
    wait = next_timer;

  // A callback may run a nested pass, which must not reuse this pass's set.
  std::vector<pollfd> nested_fds;
  std::vector<pollfd>& fds = callback_depth_ == 0 ? poll_fds_ : nested_fds;
  fds.clear();
  fds.push_back(pollfd{wake_read_, POLLIN, 0});
  for (const auto& w : watches_)
    fds.push_back(pollfd{w.first, POLLIN, 0});
  int r = poll(fds.data(), fds.size(), wait);
  ++callback_depth_;
  if (r > 0) {
    if (fds[0].revents)
      DrainWakePipe();
    for (size_t i = 1; i < fds.size(); ++i) {
      if (!fds[i].revents)
        continue;
      // A callback may unwatch other fds; look each one up again.
      auto it = watches_.find(fds[i].fd);
      if (it == watches_.end())
        continue;
      FdCallback callback = it->second;
      callback(fds[i].revents);
    }
  }
  // Tasks posted meanwhile, or timers the wait ran out for, run in this pass.
  if (ready.empty() &&
      (r == 0 || posted_.load(std::memory_order_acquire) != posted_before))
    CollectDueTasks(&ready);
  for (auto& task : ready)
    task();
  --callback_depth_;
  if (flush_hook_)
    flush_hook_();
}

void MessageLoop::Run() {
  while (!quit_)
    RunOnce(-1);
  quit_ = false;
}

void MessageLoop::Quit() {
  if (RunsTasksOnCurrentThread()) {
    quit_ = true;
    return;
  }
  PostTask([this]() { quit_ = true; });
}

}  // namespace cef_runtime
