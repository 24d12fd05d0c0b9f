// The registry behind CefPostTask: each runtime thread that runs tasks (the
// browser's main loop for TID_UI, a renderer loop for TID_RENDERER)
// registers a TaskRunner for its thread id while it runs.
#ifndef CEF_RUNTIME_SRC_PROCESS_TASK_RUNNER_H_
#define CEF_RUNTIME_SRC_PROCESS_TASK_RUNNER_H_

#include <cstdint>

#include "include/cef_task.h"

namespace cef_runtime {

class TaskRunner {
 public:
  virtual ~TaskRunner() {}
  // Thread-safe. Returns false when the runner no longer accepts tasks.
  virtual bool PostTask(CefRefPtr<CefTask> task, int64_t delay_ms) = 0;
  virtual bool RunsTasksOnCurrentThread() const = 0;
};

// Makes `runner` serve `thread_id` (null clears it). The runner must outlive
// its registration.
void SetTaskRunner(cef_thread_id_t thread_id, TaskRunner* runner);
TaskRunner* GetTaskRunner(cef_thread_id_t thread_id);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_PROCESS_TASK_RUNNER_H_
