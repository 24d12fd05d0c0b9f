/*
 * Forks a child that loops over its end of a channel pair, sending envelopes back, and runs
 * blocking round trips against it.
 */
#include "testing/echo_child.h"

#include <unistd.h>

namespace cef_runtime_test {

pid_t StartEchoChild(std::unique_ptr<cef_runtime::ipc::Channel>* parent) {
  std::unique_ptr<cef_runtime::ipc::Channel> child_end;
  if (!cef_runtime::ipc::Channel::CreatePair(parent, &child_end))
    return -1;
  const pid_t child = fork();
  if (child < 0) {
    parent->reset();
    return -1;
  }
  if (child == 0) {
    // The fork copied the parent's end too; while that copy stayed open, the child would not see
    // the parent close its own.
    parent->reset();
    std::vector<cef_runtime::ipc::Envelope> in;
    for (;;) {
      child_end->WaitReadable(-1);
      in.clear();
      const bool open = child_end->ReadAvailable(&in);
      for (auto& envelope : in)
        child_end->Send(envelope);
      // Envelopes read along with the close are echoed first; _exit then skips the exit handlers
      // copied from the parent.
      if (!open)
        _exit(0);
    }
  }
  return child;
}

bool EchoRoundTrip(cef_runtime::ipc::Channel& channel,
                   const cef_runtime::ipc::Envelope& message,
                   std::vector<cef_runtime::ipc::Envelope>* received) {
  channel.Send(message);
  received->clear();
  while (received->empty() && channel.is_open()) {
    channel.WaitReadable(-1);
    channel.ReadAvailable(received);
  }
  return !received->empty();
}

}  // namespace cef_runtime_test
