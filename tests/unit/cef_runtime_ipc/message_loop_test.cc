// Browser main loop: tasks from other threads, delayed tasks in due order,
// watched descriptors, quitting, and CefPostTask routing to TID_UI.
#include "browser/message_loop.h"

#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "gtest/gtest.h"
#include "include/cef_task.h"

namespace cef_runtime {
namespace {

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
    loop.PostTask([&loop]() { loop.Quit(); });
  });
  loop.Run();
  poster.join();
  EXPECT_EQ(50, count.load());
}

TEST(MessageLoopTest, DelayedTasksRunInDueOrder) {
  MessageLoop loop;
  std::vector<int> order;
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

TEST(MessageLoopTest, CefPostTaskReachesTheRegisteredUiLoop) {
  std::atomic<int> count(0);
  EXPECT_FALSE(CefPostTask(TID_UI, new CountTask(&count)));
  MessageLoop loop;
  SetTaskRunner(TID_UI, &loop);
  EXPECT_TRUE(CefCurrentlyOn(TID_UI));
  EXPECT_TRUE(CefPostTask(TID_UI, new CountTask(&count)));
  EXPECT_TRUE(CefPostDelayedTask(TID_UI, new CountTask(&count), 5));
  EXPECT_FALSE(CefPostTask(TID_UI, nullptr));
  EXPECT_FALSE(CefPostTask(TID_FILE, new CountTask(&count)));
  std::thread other([&]() { EXPECT_FALSE(CefCurrentlyOn(TID_UI)); });
  other.join();
  loop.PostTask([&loop]() { loop.Quit(); }, 20);
  loop.Run();
  SetTaskRunner(TID_UI, nullptr);
  EXPECT_EQ(2, count.load());
}

}  // namespace
}  // namespace cef_runtime
