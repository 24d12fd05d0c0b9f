// Browser main loop: tasks from other threads, delayed tasks in due order,
// watched descriptors, quitting, the flush hook after each pass, and
// CefPostTask routing to TID_UI.
#include "browser/message_loop.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "include/cef_task.h"

namespace cef_runtime {
namespace {

// Run blocks the test's own thread until a task or callback calls Quit, so each test arranges for
// a Quit beforehand and checks its results afterwards. Input comes from posted tasks, pipes and
// helper threads, which are joined before the locals they use go away. CountTask carries a counter
// into the CefPostTask calls; it holds only a pointer, so the counter must outlive the task.
class CountTask : public CefTask {
 public:
  explicit CountTask(std::atomic<int>* count) : count_(count) {}
  void Execute() override { ++*count_; }

 private:
  std::atomic<int>* count_;
  IMPLEMENT_REFCOUNTING(CountTask);
};

TEST(MessageLoopTest, RunsTasksFromOtherThreadsAndQuits) {
  MessageLoop loop;
  ASSERT_TRUE(loop.ok());
  std::atomic<int> count(0);
  std::thread poster([&]() {
    for (int i = 0; i < 50; ++i)
      loop.PostTask([&count]() { ++count; });
    // Posted last by the same thread, so a count of 50 also shows that tasks due at once run in
    // the order they were posted.
    loop.PostTask([&loop]() { loop.Quit(); });
  });
  loop.Run();
  poster.join();
  EXPECT_EQ(50, count.load());
}

TEST(MessageLoopTest, DelayedTasksRunInDueOrder) {
  MessageLoop loop;
  std::vector<int> order;
  // Posted out of order on purpose: only the delays 0, 10 and 30 can produce 1, 2, 3. Quit at 40
  // comes after all of them.
  loop.PostTask([&]() { order.push_back(3); }, 30);
  loop.PostTask([&]() { order.push_back(1); }, 0);
  loop.PostTask([&]() { order.push_back(2); }, 10);
  loop.PostTask([&]() { loop.Quit(); }, 40);
  loop.Run();
  EXPECT_EQ((std::vector<int>{1, 2, 3}), order);
}

TEST(MessageLoopTest, WatchedDescriptorWakesTheLoop) {
  MessageLoop loop;
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  int seen = 0;
  loop.Watch(fds[0], [&](short) {
    char c;
    ASSERT_EQ(1, read(fds[0], &c, 1));
    ++seen;
    // A callback may remove its own watch while it is running.
    loop.Unwatch(fds[0]);
    loop.Quit();
  });
  std::thread writer([&]() { ASSERT_EQ(1, write(fds[1], "x", 1)); });
  loop.Run();
  writer.join();
  EXPECT_EQ(1, seen);
  close(fds[0]);
  close(fds[1]);
}

TEST(MessageLoopTest, FlushHookRunsAfterEveryPassOutsideCallbacks) {
  // Output buffered by a callback or task must leave before the loop waits
  // again, and the hook itself is not inside a callback.
  MessageLoop loop;
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  std::vector<std::string> log;
  std::atomic<bool> first_handled(false);
  loop.SetFlushHook([&]() {
    EXPECT_FALSE(loop.in_callback());
    // Logs a run of flushes once, since the number of idle passes is not fixed.
    if (log.empty() || log.back() != "flush")
      log.push_back("flush");
  });
  loop.Watch(fds[0], [&](short) {
    char c;
    ASSERT_EQ(1, read(fds[0], &c, 1));
    EXPECT_TRUE(loop.in_callback());
    log.push_back(std::string("fd ") + c);
    if (c == '1')
      first_handled = true;
    if (c == '2') {
      loop.Unwatch(fds[0]);
      loop.Quit();
    }
  });
  loop.PostTask([&]() {
    log.push_back("task");
    ASSERT_EQ(1, write(fds[1], "1", 1));
  });
  std::thread writer([&]() {
    // Only once the first byte was handled.
    while (!first_handled)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(1, write(fds[1], "2", 1));
  });
  loop.Run();
  writer.join();
  // The leading flush shows that the hook runs even before the first task.
  EXPECT_EQ((std::vector<std::string>{"flush", "task", "flush", "fd 1", "flush",
                                      "fd 2", "flush"}),
            log);
  close(fds[0]);
  close(fds[1]);
}

TEST(MessageLoopTest, CefPostTaskReachesTheRegisteredUiLoop) {
  std::atomic<int> count(0);
  EXPECT_FALSE(CefPostTask(TID_UI, new CountTask(&count)));
  MessageLoop loop;
  SetTaskRunner(TID_UI, &loop);
  // Holds before Run is called, so registering the loop is what ties TID_UI to this thread.
  EXPECT_TRUE(CefCurrentlyOn(TID_UI));
  EXPECT_TRUE(CefPostTask(TID_UI, new CountTask(&count)));
  EXPECT_TRUE(CefPostDelayedTask(TID_UI, new CountTask(&count), 5));
  EXPECT_FALSE(CefPostTask(TID_UI, nullptr));
  EXPECT_FALSE(CefPostTask(TID_RENDERER, new CountTask(&count)));
  std::thread other([&]() { EXPECT_FALSE(CefCurrentlyOn(TID_UI)); });
  other.join();
  loop.PostTask([&loop]() { loop.Quit(); }, 20);
  loop.Run();
  // The registration points to a local loop and must end before the loop is destroyed.
  SetTaskRunner(TID_UI, nullptr);
  // Only the immediate task and the one delayed by 5 were accepted, and both are due before Quit
  // at 20.
  EXPECT_EQ(2, count.load());
}

}  // namespace
}  // namespace cef_runtime
