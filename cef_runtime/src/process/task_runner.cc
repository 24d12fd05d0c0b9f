/*
 * Keeps one runner pointer per thread id and routes posted tasks to it. Registration, lookup and
 * posting share a single lock, and the table does not own the runners it points to. Posting to an
 * id that has no runner returns false, and the task is not kept for later.
 */
#include "process/task_runner.h"

#include <mutex>

namespace cef_runtime {

namespace {

// Ids serve as array indexes, so the table runs from 0 to TID_RENDERER inclusive.
constexpr int kThreadCount = TID_RENDERER + 1;

std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

TaskRunner* g_runners[kThreadCount] = {};

bool ValidId(cef_thread_id_t id) {
  return static_cast<int>(id) >= 0 && static_cast<int>(id) < kThreadCount;
}

}  // namespace

void SetTaskRunner(cef_thread_id_t thread_id, TaskRunner* runner) {
  if (!ValidId(thread_id))
    return;
  std::lock_guard<std::mutex> hold(RegistryLock());
  g_runners[thread_id] = runner;
}

TaskRunner* GetTaskRunner(cef_thread_id_t thread_id) {
  if (!ValidId(thread_id))
    return nullptr;
  std::lock_guard<std::mutex> hold(RegistryLock());
  return g_runners[thread_id];
}

}  // namespace cef_runtime

bool CefCurrentlyOn(CefThreadId threadId) {
  cef_runtime::TaskRunner* runner = cef_runtime::GetTaskRunner(threadId);
  return runner && runner->RunsTasksOnCurrentThread();
}

bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task) {
  return CefPostDelayedTask(threadId, task, 0);
}

bool CefPostDelayedTask(CefThreadId threadId,
                        CefRefPtr<CefTask> task,
                        int64 delay_ms) {
  if (!task)
    return false;
  // The lock is held across the post so that a runner cannot be cleared and
  // destroyed while a task is being handed to it.
  if (static_cast<int>(threadId) < 0 ||
      static_cast<int>(threadId) > TID_RENDERER) {
    return false;
  }
  // The mutex is not recursive: a runner's PostTask() that called GetTaskRunner() or CefPostTask()
  // from here would deadlock on it.
  std::lock_guard<std::mutex> hold(cef_runtime::RegistryLock());
  cef_runtime::TaskRunner* runner = cef_runtime::g_runners[threadId];
  return runner && runner->PostTask(task, delay_ms < 0 ? 0 : delay_ms);
}
