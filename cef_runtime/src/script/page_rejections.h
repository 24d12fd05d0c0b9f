// Promises of page script rejected with no handler: V8 reports each one as
// it happens (and takes it back when a handler is added later); after each
// task the renderer takes those still unhandled and shows them on the
// frame's console, as browsers do.
#ifndef CEF_RUNTIME_SRC_SCRIPT_PAGE_REJECTIONS_H_
#define CEF_RUNTIME_SRC_SCRIPT_PAGE_REJECTIONS_H_

#include <string>
#include <vector>

#include "include/cef_frame.h"

namespace cef_runtime {

struct UnhandledRejection {
  CefRefPtr<CefFrame> frame;
  std::string text;    // "Uncaught (in promise) Error: ..."
  std::string source;  // script of the rejection, may be empty
  int line = 0;
};

// Starts watching the isolate's promises (once per process; later calls do
// nothing). Call after V8 has started.
void WatchPromiseRejections();

// The rejections still unhandled since the last call, oldest first.
std::vector<UnhandledRejection> TakeUnhandledRejections();

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_SCRIPT_PAGE_REJECTIONS_H_
