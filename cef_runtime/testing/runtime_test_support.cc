/*
 * Lets tests redirect logging, read the cross-origin whitelist as plain strings, and take over the
 * task runner registered for one CEF thread id. TestTaskRunner registers its Runner on
 * construction; posted tasks then wait in a locked queue until the test calls RunPending, which
 * executes them on the calling thread. Destruction clears the registration.
 */
#include "include/test/runtime_test_support.h"

#include <deque>
#include <mutex>
#include <thread>

#include "common/logging_setup.h"
#include "common/origin_whitelist_table.h"
#include "process/task_runner.h"

namespace cef_runtime_test {

void SetLogDestination(const std::string& log_file,
                       cef_log_severity_t severity) {
  cef_runtime::LoggingSettings settings;
  settings.log_file = log_file;
  settings.severity = severity;
  cef_runtime::InitLogging(settings);
}

void ResetLogDestination() {
  cef_runtime::InitLogging(cef_runtime::LoggingSettings());
}

std::vector<CrossOriginWhitelistEntry> GetCrossOriginWhitelist() {
  std::vector<CrossOriginWhitelistEntry> out;
  for (const auto& entry : cef_runtime::GetCrossOriginWhitelistEntries()) {
    out.push_back(
        {entry.source_origin.ToString(), entry.target_protocol.ToString(),
         entry.target_domain.ToString(), entry.allow_target_subdomains});
  }
  return out;
}

class TestTaskRunner::Runner : public cef_runtime::TaskRunner {
 public:
  // The delay is ignored: a delayed task is due at the next RunPending, in posting order like the
  // rest.
  bool PostTask(CefRefPtr<CefTask> task, int64_t /* delay_ms */) override {
    std::lock_guard<std::mutex> lock(lock_);
    tasks_.push_back(task);
    ++posted_;
    return true;
  }
  bool RunsTasksOnCurrentThread() const override {
    // The owner is the thread that constructed the runner, whichever thread calls RunPending.
    return std::this_thread::get_id() == owner_;
  }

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
      // Executed with the lock released, because a task may call PostTask, which takes the same
      // non-recursive mutex. A task posted this way runs in the same loop: one task that posts
      // another makes RunPending return 2.
      task->Execute();
      ++ran;
    }
  }
  int posted() const {
    std::lock_guard<std::mutex> lock(lock_);
    return posted_;
  }

 private:
  const std::thread::id owner_ = std::this_thread::get_id();
  mutable std::mutex lock_;
  std::deque<CefRefPtr<CefTask>> tasks_;
  int posted_ = 0;
};

TestTaskRunner::TestTaskRunner(cef_thread_id_t thread_id)
    : runner_(std::make_unique<Runner>()), thread_id_(thread_id) {
  cef_runtime::SetTaskRunner(thread_id_, runner_.get());
}

TestTaskRunner::~TestTaskRunner() {
  // Runs before runner_ is destroyed, so the registration does not outlive the object it points
  // to. It is set to null; an earlier runner is not restored.
  cef_runtime::SetTaskRunner(thread_id_, nullptr);
}

int TestTaskRunner::RunPending() {
  return runner_->RunPending();
}

int TestTaskRunner::posted() const {
  return runner_->posted();
}

}  // namespace cef_runtime_test
