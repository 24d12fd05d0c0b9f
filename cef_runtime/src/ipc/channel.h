// Channel: one end of a Unix stream socket carrying length-prefixed frames
// (a 32-bit little-endian payload length, then the encoded Envelope).
// Callers poll fd() for POLLIN and then drain with ReadAvailable() (which
// never waits), or wait and read at once with ReadBlocking(). A frame that does
// not decode closes the channel. Outgoing frames can be queued and written
// together (Queue() + Flush()), so that a loop handling a batch of input pays
// one write for all its output.
#ifndef CEF_RUNTIME_SRC_IPC_CHANNEL_H_
#define CEF_RUNTIME_SRC_IPC_CHANNEL_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ipc/envelope.h"

struct msghdr;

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

  // Writes one whole frame, behind whatever was queued (waiting while the
  // socket is full). Returns false when the envelope cannot be encoded (too
  // large, too deep; logged, the channel stays open), and false with the
  // channel closed when the peer is gone or takes nothing for a minute;
  // false at once when already closed.
  bool Send(const Envelope& e);

  // As Send(), with the descriptor `fd` (still the caller's) passed along
  // with the frame; the receiver takes it with TakeDescriptor() when it
  // handles that frame.
  bool SendWithDescriptor(const Envelope& e, int fd);
  // The oldest descriptor received and not taken yet (the caller owns it),
  // -1 when there is none. Descriptors arrive with the frames that carry
  // them, so a receiver that takes one for each frame saying it has one
  // keeps them matched.
  int TakeDescriptor();

  // Appends one frame to the outgoing buffer without writing it; it leaves
  // with the next Flush() or Send(), or at once when the buffer has grown
  // past kFlushThreshold. Returns false as Send() does (a write failure
  // then shows only when the buffer is written).
  bool Queue(const Envelope& e);
  // Writes everything queued. Returns false once the channel is closed.
  bool Flush();
  bool has_pending_output() const { return !write_buffer_.empty(); }

  // Queued output that makes Queue() write at once.
  static constexpr size_t kFlushThreshold = 64 * 1024;

  // Reads what is available without blocking and appends each decoded
  // envelope. Returns false once the channel is closed (peer gone, or a frame
  // that does not decode, which is logged); envelopes decoded before that are
  // still appended.
  bool ReadAvailable(std::vector<Envelope>* out);
  // As ReadAvailable(), but first waits without limit until data or the
  // close arrives.
  bool ReadBlocking(std::vector<Envelope>* out);

  // Blocks up to `timeout_ms` (negative: without limit) until data or a hang
  // up is pending. Returns false on timeout.
  bool WaitReadable(int timeout_ms);

  bool is_open() const;
  // Writes what is still queued (as far as the peer takes it), then closes.
  void Close();

  // Writes one frame of raw payload bytes as they are (no encoding). For
  // tests and tools that need to put malformed frames on the wire.
  bool SendRawFrame(const std::string& payload);

 private:
  explicit Channel(int fd);

  // Closes the socket and drops both buffers.
  void CloseNow();
  bool WriteAll(const char* data, size_t size);
  // Keeps the descriptors of a received control message (closing what is
  // beyond the limit).
  void KeepDescriptors(msghdr* message);
  // Reads and decodes; `wait`: the first recv() blocks.
  bool Read(std::vector<Envelope>* out, bool wait);
  // Makes room for at least `size` more bytes behind read_end_.
  void ReserveRead(size_t size);
  // The bytes still missing of a frame whose header has arrived (0 when
  // none), so that a large frame is read into room made once.
  size_t PendingFrameRest() const;
  // Decodes the complete frames buffered so far. Returns false on a
  // malformed frame.
  bool ExtractFrames(std::vector<Envelope>* out);

  int fd_;
  // Received bytes not decoded yet: [read_begin_, read_end_) of read_data_.
  std::unique_ptr<char[]> read_data_;
  size_t read_capacity_ = 0;
  size_t read_begin_ = 0;
  size_t read_end_ = 0;
  // Frames queued and not yet written.
  std::string write_buffer_;
  // Descriptors received and not taken yet, oldest first.
  std::deque<int> received_descriptors_;
};

}  // namespace ipc
}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_IPC_CHANNEL_H_
