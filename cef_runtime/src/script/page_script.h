// The page script: the DOM library and the page globals built on it,
// bundled at build time into one script (cef_runtime/src/script/js/, see
// page_bundle.h). A frame's context made from the page snapshot has it
// evaluated already; any other context evaluates it (compiled once per
// isolate). Installing it gives the context its document, window members
// and the page object the renderer drives the page through.
#ifndef CEF_RUNTIME_SRC_SCRIPT_PAGE_SCRIPT_H_
#define CEF_RUNTIME_SRC_SCRIPT_PAGE_SCRIPT_H_

#include <string>

#include "include/cef_v8.h"
#include "script/page_bundle.h"
#include "v8/context_state.h"

namespace cef_runtime {

// What a frame's page script is given.
struct PageScriptInput {
  std::string url;
  std::string user_agent;
  std::string html;
};

// Installs the page globals of `input` into the context of `state` (which
// must be entered) with the native helpers `natives`; returns the page
// object, or null with `error` set when the script failed.
CefRefPtr<CefV8Value> InstallPageScript(ContextState* state,
                                        CefRefPtr<CefV8Value> natives,
                                        const PageScriptInput& input,
                                        std::string* error);

// Whether the page script was compiled in this process (tests, benchmarks).
bool PageScriptCompiled();

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_SCRIPT_PAGE_SCRIPT_H_
