// Channel: one end of a Unix stream socket carrying length-prefixed frames
// (a 32-bit little-endian payload length, then the encoded Envelope). The
// socket is non-blocking; callers poll fd() for POLLIN and then drain with
// ReadAvailable(). A frame that does not decode closes the channel.
#ifndef CEF_RUNTIME_SRC_IPC_CHANNEL_H_
#define CEF_RUNTIME_SRC_IPC_CHANNEL_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ipc/envelope.h"

namespace cef_runtime {
namespace ipc {

class Channel {
 public:
  ~Channel();
  Channel(const Channel&) = delete;
  Channel& operator=(const Channel&) = delete;

  // Creates two connected channels (a socket pair). Both ends are
  // close-on-exec; a launcher clears that flag on the end a child inherits.
  static bool CreatePair(std::unique_ptr<Channel>* a,
                         std::unique_ptr<Channel>* b);
  // Takes ownership of `fd` (a connected stream socket). Returns null for a
  // negative fd.
  static std::unique_ptr<Channel> Adopt(int fd);

  // The socket, for poll() with POLLIN; -1 once closed.
  int fd() const;

  // Writes one whole frame (waiting while the socket is full). Returns false
  // when the envelope cannot be encoded (too large, too deep; logged, the
  // channel stays open), and false with the channel closed when the peer is
  // gone or takes nothing for a minute; false at once when already closed.
  bool Send(const Envelope& e);

  // Reads what is available without blocking and appends each decoded
  // envelope. Returns false once the channel is closed (peer gone, or a frame
  // that does not decode, which is logged); envelopes decoded before that are
  // still appended.
  bool ReadAvailable(std::vector<Envelope>* out);

  // Blocks up to `timeout_ms` (negative: without limit) until data or a hang
  // up is pending. Returns false on timeout.
  bool WaitReadable(int timeout_ms);

  bool is_open() const;
  void Close();

  // Writes one frame of raw payload bytes as they are (no encoding). For
  // tests and tools that need to put malformed frames on the wire.
  bool SendRawFrame(const std::string& payload);

 private:
  explicit Channel(int fd);

  bool WriteAll(const char* data, size_t size);
  // Decodes the complete frames buffered so far. Returns false on a
  // malformed frame.
  bool ExtractFrames(std::vector<Envelope>* out);

  int fd_;
  std::string read_buffer_;
  size_t read_offset_ = 0;
};

}  // namespace ipc
}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_IPC_CHANNEL_H_
