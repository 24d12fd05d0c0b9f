// Fuzz target of the channel's input side: the bytes are decoded as one
// envelope payload, and fed as a byte stream through a channel's frame
// reader. Neither may crash, hang or leak; an envelope that decodes must
// encode again and decode to the same values.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ipc/channel.h"
#include "ipc/codec.h"

namespace {

void CheckPayload(const uint8_t* data, size_t size) {
  cef_runtime::ipc::Envelope e;
  std::string error;
  if (!cef_runtime::ipc::DecodeEnvelope(data, size, &e, &error))
    return;
  std::string again;
  if (!cef_runtime::ipc::EncodeEnvelope(e, &again))
    __builtin_trap();
  // Values are compared through their encoding: it is bit-exact (NaN
  // included) and does not depend on how containers order their keys.
  cef_runtime::ipc::Envelope e2;
  std::string third;
  if (!cef_runtime::ipc::DecodeEnvelope(
          reinterpret_cast<const uint8_t*>(again.data()), again.size(), &e2,
          &error) ||
      !cef_runtime::ipc::EncodeEnvelope(e2, &third) || third != again) {
    __builtin_trap();
  }
}

void CheckStream(const uint8_t* data, size_t size) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0)
    return;
  std::unique_ptr<cef_runtime::ipc::Channel> channel =
      cef_runtime::ipc::Channel::Adopt(fds[1]);
  std::vector<cef_runtime::ipc::Envelope> out;
  // Written in slices with reads in between, so that the socket buffer
  // never fills and frames arrive split.
  const size_t kSlice = 4096;
  for (size_t off = 0; off < size && channel->is_open(); off += kSlice) {
    size_t n = size - off < kSlice ? size - off : kSlice;
    if (write(fds[0], data + off, n) != static_cast<ssize_t>(n))
      break;
    channel->ReadAvailable(&out);
  }
  close(fds[0]);
  while (channel->is_open() && channel->ReadAvailable(&out)) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CheckPayload(data, size);
  CheckStream(data, size);
  return 0;
}
