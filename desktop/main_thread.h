// Dispatch of work to the application's main (user-interface) thread: the
// stand-in for performing a selector on the main thread. Tasks posted from any
// thread run on the main thread one at a time, in the order they were posted.

#ifndef QOR_DESKTOP_MAIN_THREAD_H_
#define QOR_DESKTOP_MAIN_THREAD_H_

#include <functional>

namespace desktop {

class MainThread {
 public:
  virtual ~MainThread() = default;

  // Queues |task| to run on the main thread and returns at once, also when
  // called on the main thread itself (the task then runs on a later turn).
  virtual void PostTask(std::function<void()> task) = 0;

  // Runs |task| on the main thread and returns when it has finished. On the
  // main thread it runs at once, so it never waits for itself.
  virtual void RunSync(std::function<void()> task) = 0;

  // True when the caller is running on the main thread.
  virtual bool IsMainThread() const = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_MAIN_THREAD_H_
