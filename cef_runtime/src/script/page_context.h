// Sets up a frame's new context for its page: the security token of the
// frame's origin (same-origin frames may script each other) and the page
// globals made by the page script (window.parent, top and frames among
// them).
#ifndef CEF_RUNTIME_SRC_SCRIPT_PAGE_CONTEXT_H_
#define CEF_RUNTIME_SRC_SCRIPT_PAGE_CONTEXT_H_

#include <string>

#include "frame/renderer_frame.h"
#include "include/cef_v8.h"
#include "script/frame_page.h"

namespace cef_runtime {

// Gives the frame's context the token of its origin.
void SetOriginSecurityToken(RendererFrame* frame);

// Runs the page script with `natives` in the frame's entered context for
// the page's HTML (which it then drops) and keeps the page object in
// `page`.
void BootstrapPage(RendererFrame* frame,
                   CefRefPtr<CefV8Value> natives,
                   const std::string& user_agent,
                   FramePage* page);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_SCRIPT_PAGE_CONTEXT_H_
