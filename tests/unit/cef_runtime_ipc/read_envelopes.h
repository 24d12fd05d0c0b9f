// The channel tests' way of receiving: read until a number of envelopes has
// arrived or the channel closed, giving up after a generous timeout so that
// a fault fails a test instead of hanging it.
#ifndef TESTS_UNIT_CEF_RUNTIME_IPC_READ_ENVELOPES_H_
#define TESTS_UNIT_CEF_RUNTIME_IPC_READ_ENVELOPES_H_

#include <chrono>
#include <vector>

#include "ipc/channel.h"
#include "ipc/envelope.h"

namespace cef_runtime {
namespace ipc {

inline std::vector<Envelope> ReadEnvelopes(Channel* channel, size_t count) {
  std::vector<Envelope> out;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (out.size() < count && std::chrono::steady_clock::now() < deadline) {
    channel->WaitReadable(100);
    if (!channel->ReadAvailable(&out))
      break;
  }
  return out;
}

}  // namespace ipc
}  // namespace cef_runtime

#endif  // TESTS_UNIT_CEF_RUNTIME_IPC_READ_ENVELOPES_H_
