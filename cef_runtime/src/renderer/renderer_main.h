// Entry point of the renderer role, called by CefExecuteProcess for
// --type=renderer once the channel to the browser process is up.
#ifndef CEF_RUNTIME_SRC_RENDERER_RENDERER_MAIN_H_
#define CEF_RUNTIME_SRC_RENDERER_RENDERER_MAIN_H_

#include <memory>

#include "include/cef_app.h"
#include "ipc/channel.h"

namespace cef_runtime {

// Runs the renderer role until "rt.exit" or the channel closes; returns the
// exit status (the requested one, or 1 when the browser vanished).
int RunRendererMain(std::unique_ptr<ipc::Channel> channel,
                    CefRefPtr<CefApp> app);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_RENDERER_RENDERER_MAIN_H_
