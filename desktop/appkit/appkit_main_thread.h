// Dispatch to the main thread of an AppKit application: tasks are performed
// on the main thread's run loop (in every run-loop mode, so they also run
// during modal panels and drags), in the order they were posted.

#ifndef QOR_DESKTOP_APPKIT_APPKIT_MAIN_THREAD_H_
#define QOR_DESKTOP_APPKIT_APPKIT_MAIN_THREAD_H_

#include <functional>
#include <thread>

#include "desktop/main_thread.h"

namespace desktop {
namespace appkit {

class AppKitMainThread : public MainThread {
 public:
  // The calling thread is the main thread.
  AppKitMainThread();

  void PostTask(std::function<void()> task) override;
  void RunSync(std::function<void()> task) override;
  bool IsMainThread() const override;

 private:
  std::thread::id main_id_;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_APPKIT_MAIN_THREAD_H_
