#include "desktop/background_threads.h"

#include <utility>

namespace desktop {

BackgroundThreads::~BackgroundThreads() {
  JoinAll();
}

void BackgroundThreads::Start(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(mutex_);
  threads_.emplace_back([work = std::move(work)]() {
    try {
      work();
    } catch (...) {
      // A background failure must not take the application down.
    }
  });
}

void BackgroundThreads::JoinAll() {
  for (;;) {
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      threads.swap(threads_);
    }
    if (threads.empty())
      return;
    // Threads started by the joined ones are picked up on the next round.
    for (std::thread& thread : threads) {
      if (thread.joinable())
        thread.join();
    }
  }
}

bool BackgroundThreads::IsBackgroundThread() const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const std::thread& thread : threads_) {
    if (thread.get_id() == std::this_thread::get_id())
      return true;
  }
  return false;
}

}  // namespace desktop
