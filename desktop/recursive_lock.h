// A recursive lock tied to one object: the owning thread may enter it again.
// Meets the Lockable requirements, so std::lock_guard and std::unique_lock
// work with it.

#ifndef QOR_DESKTOP_RECURSIVE_LOCK_H_
#define QOR_DESKTOP_RECURSIVE_LOCK_H_

#include <mutex>

namespace desktop {

class RecursiveLock {
 public:
  RecursiveLock() = default;
  RecursiveLock(const RecursiveLock&) = delete;
  RecursiveLock& operator=(const RecursiveLock&) = delete;

  void lock() { mutex_.lock(); }
  void unlock() { mutex_.unlock(); }
  bool try_lock() { return mutex_.try_lock(); }

 private:
  std::recursive_mutex mutex_;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_RECURSIVE_LOCK_H_
