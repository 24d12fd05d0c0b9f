// Tasks posted to a runtime thread. The browser process runs TID_UI on its
// main thread (the thread of CefRunMessageLoop / CefDoMessageLoopWork); a
// renderer runs TID_RENDERER on its main thread (where every render process
// handler callback runs). Posting from any thread is allowed.
#ifndef CEF_INCLUDE_CEF_TASK_H_
#define CEF_INCLUDE_CEF_TASK_H_

#include "include/cef_base.h"

typedef cef_thread_id_t CefThreadId;

class CefTask : public virtual CefBaseRefCounted {
 public:
  virtual void Execute() = 0;
};

// True when called on the thread `threadId` names.
bool CefCurrentlyOn(CefThreadId threadId);

// Queues `task` to run on `threadId`. Returns false when that thread does
// not run tasks in this process (or has stopped).
bool CefPostTask(CefThreadId threadId, CefRefPtr<CefTask> task);

// As CefPostTask, after at least `delay_ms` milliseconds.
bool CefPostDelayedTask(CefThreadId threadId,
                        CefRefPtr<CefTask> task,
                        int64 delay_ms);

#endif  // CEF_INCLUDE_CEF_TASK_H_
