// Background threads, one new thread per call, as a desktop program detaches
// them for long work. The threads are kept so that their owner can wait for
// them before it goes away. (Desktop platforms wrap each thread's work in an
// autorelease pool; Linux has none, so there is nothing to set up.)

#ifndef QOR_DESKTOP_BACKGROUND_THREADS_H_
#define QOR_DESKTOP_BACKGROUND_THREADS_H_

#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace desktop {

class BackgroundThreads {
 public:
  BackgroundThreads() = default;
  // Waits for every thread that was started.
  ~BackgroundThreads();

  BackgroundThreads(const BackgroundThreads&) = delete;
  BackgroundThreads& operator=(const BackgroundThreads&) = delete;

  // Runs |work| on a new thread. Exceptions that escape |work| are caught
  // and dropped so that they cannot end the process.
  void Start(std::function<void()> work);

  // Waits for every thread started so far. Not from one of these threads.
  void JoinAll();

  // True when the caller is one of the threads started here.
  bool IsBackgroundThread() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::thread> threads_;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_BACKGROUND_THREADS_H_
