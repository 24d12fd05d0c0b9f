// The script that gives each frame context its page globals: location,
// navigator, console, timers, a small document and window load listeners.
// It evaluates to a function(natives, info) that the renderer calls once per
// context with its native helpers and the page's data; see the .cc file for
// the members of both.
#ifndef CEF_RUNTIME_SRC_PAGE_PAGE_BOOTSTRAP_H_
#define CEF_RUNTIME_SRC_PAGE_PAGE_BOOTSTRAP_H_

namespace cef_runtime {

// Script URL of the bootstrap; console callers are looked up below it.
extern const char kPageBootstrapUrl[];
extern const char kPageBootstrapScript[];

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_PAGE_PAGE_BOOTSTRAP_H_
