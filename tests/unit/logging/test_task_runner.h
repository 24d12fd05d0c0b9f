// A task runner that serves one runtime thread id for the constructing
// thread, without a message loop: posted tasks wait until RunPending() runs
// them on that thread. Lets tests check what code does on and off the
// browser's main thread.
#ifndef QOR_TESTS_UNIT_LOGGING_TEST_TASK_RUNNER_H_
#define QOR_TESTS_UNIT_LOGGING_TEST_TASK_RUNNER_H_

#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>

#include "include/cef_task.h"
#include "process/task_runner.h"

class TestTaskRunner : public cef_runtime::TaskRunner {
 public:
  explicit TestTaskRunner(cef_thread_id_t thread_id) : thread_id_(thread_id) {
    cef_runtime::SetTaskRunner(thread_id_, this);
  }
  ~TestTaskRunner() override {
    cef_runtime::SetTaskRunner(thread_id_, nullptr);
  }

  bool PostTask(CefRefPtr<CefTask> task, int64_t /* delay_ms */) override {
    std::lock_guard<std::mutex> lock(lock_);
    tasks_.push_back(task);
    ++posted_;
    return true;
  }
  bool RunsTasksOnCurrentThread() const override {
    return std::this_thread::get_id() == owner_;
  }

  // Runs the tasks posted so far and those they post; returns how many ran.
  int RunPending() {
    int ran = 0;
    for (;;) {
      CefRefPtr<CefTask> task;
      {
        std::lock_guard<std::mutex> lock(lock_);
        if (tasks_.empty())
          return ran;
        task = tasks_.front();
        tasks_.pop_front();
      }
      task->Execute();
      ++ran;
    }
  }
  int posted() const {
    std::lock_guard<std::mutex> lock(lock_);
    return posted_;
  }

 private:
  const cef_thread_id_t thread_id_;
  const std::thread::id owner_ = std::this_thread::get_id();
  mutable std::mutex lock_;
  std::deque<CefRefPtr<CefTask>> tasks_;
  int posted_ = 0;
};

#endif  // QOR_TESTS_UNIT_LOGGING_TEST_TASK_RUNNER_H_
