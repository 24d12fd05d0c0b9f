// A forked child that sends back every envelope it receives on its end of a
// fresh channel pair, and one round trip through it: the shared core of the
// public ChannelEcho (include/test/channel_echo.h) and of the runtime's own
// channel benchmarks, which send prebuilt envelopes.
#ifndef CEF_RUNTIME_TESTING_ECHO_CHILD_H_
#define CEF_RUNTIME_TESTING_ECHO_CHILD_H_

#include <sys/types.h>

#include <memory>
#include <vector>

#include "ipc/channel.h"

namespace cef_runtime_test {

// Forks the echoing child and sets |parent| to this process's end of the
// channel. Returns the child's pid, or -1 when the pair or the fork failed.
// The child ends when the parent closes its end.
pid_t StartEchoChild(std::unique_ptr<cef_runtime::ipc::Channel>* parent);

// Sends |message| and waits for its echo, which lands in |received| (cleared
// first). False when the channel closed first.
bool EchoRoundTrip(cef_runtime::ipc::Channel& channel,
                   const cef_runtime::ipc::Envelope& message,
                   std::vector<cef_runtime::ipc::Envelope>* received);

}  // namespace cef_runtime_test

#endif  // CEF_RUNTIME_TESTING_ECHO_CHILD_H_
