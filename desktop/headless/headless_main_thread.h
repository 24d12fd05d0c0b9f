// A main-thread run loop for Linux programs and tests. The thread that creates
// it is the main thread; that thread pumps the queue with RunUntilIdle(),
// RunUntil() or Run(), and other threads hand it work through PostTask() and
// RunSync().

#ifndef QOR_DESKTOP_HEADLESS_HEADLESS_MAIN_THREAD_H_
#define QOR_DESKTOP_HEADLESS_HEADLESS_MAIN_THREAD_H_

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "desktop/main_thread.h"

namespace desktop {
namespace headless {

class HeadlessMainThread : public MainThread {
 public:
  HeadlessMainThread();
  // Drops tasks that have not run; a thread blocked in RunSync() for one of
  // them returns without it having run.
  ~HeadlessMainThread() override;

  HeadlessMainThread(const HeadlessMainThread&) = delete;
  HeadlessMainThread& operator=(const HeadlessMainThread&) = delete;

  // MainThread:
  void PostTask(std::function<void()> task) override;
  void RunSync(std::function<void()> task) override;
  bool IsMainThread() const override;

  // Makes the calling thread the main thread (for a loop created elsewhere).
  void BindToCurrentThread();

  // Runs queued tasks, including those they post, until the queue is empty.
  // Returns how many ran. Main thread only.
  size_t RunUntilIdle();

  // Runs tasks as they arrive until |done| returns true (checked after every
  // task and at least every 10 ms) or |timeout| has passed. Returns the final
  // value of |done|. Main thread only.
  bool RunUntil(const std::function<bool()>& done,
                std::chrono::milliseconds timeout);

  // Runs tasks as they arrive until Quit() is called. Main thread only.
  void Run();

  // Makes Run() return after the task that is running; callable from any
  // thread. A Quit() before Run() makes the next Run() return at once.
  void Quit();

  // Number of queued tasks.
  size_t PendingTasks() const;

 private:
  // Waits up to |wait| for a task (or for Quit() when |wake_on_quit|) and
  // runs it; true when one ran.
  bool RunOneTask(std::chrono::milliseconds wait, bool wake_on_quit);

  mutable std::mutex mutex_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> tasks_;
  std::thread::id main_thread_id_;
  bool quit_requested_ = false;
};

}  // namespace headless
}  // namespace desktop

#endif  // QOR_DESKTOP_HEADLESS_HEADLESS_MAIN_THREAD_H_
