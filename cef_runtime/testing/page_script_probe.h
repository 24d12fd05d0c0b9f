// For benchmarks and tests: installs the page script (the DOM library and
// the page globals) for an HTML text in a frame made by RendererTestHost,
// with native helpers that do nothing, as the renderer does for a loaded
// page.
#ifndef CEF_RUNTIME_TESTING_PAGE_SCRIPT_PROBE_H_
#define CEF_RUNTIME_TESTING_PAGE_SCRIPT_PROBE_H_

#include <string>

#include "include/cef_frame.h"
#include "include/cef_v8.h"

namespace cef_runtime {
namespace testing {

// The page object, or null with `error` set.
CefRefPtr<CefV8Value> InstallPageScriptForTest(CefRefPtr<CefFrame> frame,
                                               const std::string& html,
                                               std::string* error);

}  // namespace testing
}  // namespace cef_runtime

#endif  // CEF_RUNTIME_TESTING_PAGE_SCRIPT_PROBE_H_
