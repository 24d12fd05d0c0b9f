// The sub-process side of start-up shared by every role, and the role loop
// of processes that are not renderers (GPU, utility, ...): they only answer
// the browser until it asks them to exit or goes away.
#ifndef CEF_RUNTIME_SRC_PROCESS_SUBPROCESS_ROLE_H_
#define CEF_RUNTIME_SRC_PROCESS_SUBPROCESS_ROLE_H_

#include <memory>
#include <string>

#include "include/cef_command_line.h"
#include "ipc/channel.h"

namespace cef_runtime {

// Exit status of a sub-process whose browser vanished (channel closed or
// broken) before it asked the process to exit.
constexpr int kBrowserGoneExitStatus = 1;

// Reads --rt-channel-fd from `command_line` and adopts that socket. Returns
// null (logged) when the switch is missing, malformed or not a socket.
std::unique_ptr<ipc::Channel> AdoptChannelFromCommandLine(
    CefRefPtr<CefCommandLine> command_line);

// Sends "rt.hello" with the process type, pid and the final argv.
bool SendHello(ipc::Channel* channel,
               const std::string& process_type,
               CefRefPtr<CefCommandLine> command_line);

// Waits on `channel` until "rt.exit" (returns its status) or the channel
// closes (returns kBrowserGoneExitStatus).
int RunPassiveRole(ipc::Channel* channel);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_PROCESS_SUBPROCESS_ROLE_H_
