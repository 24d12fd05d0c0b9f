#include "ipc/channel.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "include/base/cef_logging.h"
#include "ipc/codec.h"
#include "ipc/little_endian.h"

namespace cef_runtime {
namespace ipc {

namespace {

constexpr size_t kHeaderSize = 4;
constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kMaxReadPerCall = 8 * 1024 * 1024;
// Buffers that grew past this for one large frame are released once empty.
// A view frame (1280x800 BGRA, 4 MB) fits, so a view painted at its frame
// rate reuses its buffers instead of faulting in fresh pages every frame.
constexpr size_t kMaxKeptBuffer = 8 * 1024 * 1024;
// A peer that takes no bytes at all for this long while we have a frame to
// write is treated as hung, and the channel is closed instead of blocking
// forever.
constexpr int kSendStallTimeoutMs = 60 * 1000;

// The socket itself blocks; every call that must not wait says so with
// MSG_DONTWAIT, which leaves ReadBlocking() one recv() instead of a poll()
// and a recv().
bool SetBlockingCloexec(int fd) {
  int fl = fcntl(fd, F_GETFL);
  if (fl < 0 || ((fl & O_NONBLOCK) && fcntl(fd, F_SETFL, fl & ~O_NONBLOCK) < 0))
    return false;
  int fdfl = fcntl(fd, F_GETFD);
  return fdfl >= 0 && fcntl(fd, F_SETFD, fdfl | FD_CLOEXEC) >= 0;
}

// Descriptors received and not taken yet beyond this are closed: a peer
// cannot make us hold an unbounded number.
constexpr size_t kMaxHeldDescriptors = 16;
// Descriptors taken from one received message at most.
constexpr size_t kMaxDescriptorsPerMessage = 4;

// Asks for socket buffers that hold a whole view frame (1280x800 BGRA), so
// that a frame goes out in one write instead of a relay of small ones, each
// waiting for the peer to be scheduled and drain the socket. The system
// may grant less (net.core.wmem_max); that only costs speed.
constexpr int kSocketBufferBytes = 8 * 1024 * 1024;

void WidenSocketBuffers(int fd) {
  const int size = kSocketBufferBytes;
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof(size));
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof(size));
}

}  // namespace

Channel::Channel(int fd) : fd_(fd) {}

Channel::~Channel() {
  Close();
}

bool Channel::CreatePair(std::unique_ptr<Channel>* a,
                         std::unique_ptr<Channel>* b) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    LOG(ERROR) << "socketpair"
               << ": " << std::strerror(errno);
    return false;
  }
  *a = Adopt(fds[0]);
  *b = Adopt(fds[1]);
  return *a && *b;
}

std::unique_ptr<Channel> Channel::Adopt(int fd) {
  if (fd < 0)
    return nullptr;
  if (!SetBlockingCloexec(fd)) {
    LOG(ERROR) << "cannot configure channel fd " << fd << ": "
               << std::strerror(errno);
    close(fd);
    return nullptr;
  }
  WidenSocketBuffers(fd);
  return std::unique_ptr<Channel>(new Channel(fd));
}

int Channel::fd() const {
  return fd_;
}

bool Channel::is_open() const {
  return fd_ >= 0;
}

void Channel::Close() {
  // Frames queued before the close were sent as far as the caller knows.
  if (fd_ >= 0 && !write_buffer_.empty())
    Flush();
  CloseNow();
}

void Channel::CloseNow() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  for (int fd : received_descriptors_)
    close(fd);
  received_descriptors_.clear();
  read_data_.reset();
  read_capacity_ = read_begin_ = read_end_ = 0;
  std::string().swap(write_buffer_);
}

bool Channel::Send(const Envelope& e) {
  const bool queued = Queue(e);
  const bool written = Flush();
  return queued && written;
}

bool Channel::Queue(const Envelope& e) {
  if (!is_open())
    return false;
  // The payload is encoded straight behind room for its length.
  const size_t start = write_buffer_.size();
  static const char kNoLength[kHeaderSize] = {};
  write_buffer_.append(kNoLength, kHeaderSize);
  if (!AppendEncodedEnvelope(e, &write_buffer_)) {
    write_buffer_.resize(start);
    LOG(ERROR) << "cannot encode message \"" << e.name
               << "\" (too large, too deep or an invalid value)";
    return false;
  }
  StoreLe32(static_cast<uint32_t>(write_buffer_.size() - start - kHeaderSize),
            &write_buffer_[start]);
  if (write_buffer_.size() >= kFlushThreshold)
    return Flush();
  return true;
}

bool Channel::Flush() {
  if (!is_open())
    return false;
  if (write_buffer_.empty())
    return true;
  std::string out;
  out.swap(write_buffer_);
  if (!WriteAll(out.data(), out.size()))
    return false;
  // Keeps the allocation for the next batch unless one huge frame made it.
  if (out.capacity() <= kMaxKeptBuffer) {
    out.clear();
    write_buffer_.swap(out);
  }
  return true;
}

bool Channel::SendWithDescriptor(const Envelope& e, int fd) {
  if (fd < 0 || !Flush())
    return false;
  if (!Queue(e))
    return false;
  // The descriptor rides on the frame's first bytes; the rest follows as
  // usual.
  std::string out;
  out.swap(write_buffer_);
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  for (;;) {
    iovec io = {&out[0], out.size()};
    msghdr message = {};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &fd, sizeof(int));
    const ssize_t n = sendmsg(fd_, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      const bool written = WriteAll(out.data() + n, out.size() - n);
      if (written && out.capacity() <= kMaxKeptBuffer) {
        out.clear();
        write_buffer_.swap(out);
      }
      return written;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p = {fd_, POLLOUT, 0};
      const int r = poll(&p, 1, kSendStallTimeoutMs);
      if (r < 0 && errno == EINTR)
        continue;
      if (r > 0 && !(p.revents & (POLLERR | POLLNVAL)))
        continue;
    }
    CloseNow();
    return false;
  }
}

int Channel::TakeDescriptor() {
  if (received_descriptors_.empty())
    return -1;
  const int fd = received_descriptors_.front();
  received_descriptors_.pop_front();
  return fd;
}

void Channel::KeepDescriptors(msghdr* message) {
  for (cmsghdr* header = CMSG_FIRSTHDR(message); header;
       header = CMSG_NXTHDR(message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS ||
        header->cmsg_len < CMSG_LEN(0))
      continue;
    const size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (size_t i = 0; i < count; ++i) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
      if (received_descriptors_.size() < kMaxHeldDescriptors)
        received_descriptors_.push_back(fd);
      else
        close(fd);
    }
  }
}

bool Channel::SendRawFrame(const std::string& payload) {
  if (!is_open() || payload.size() > 0xffffffffu)
    return false;
  char header[kHeaderSize];
  StoreLe32(static_cast<uint32_t>(payload.size()), header);
  write_buffer_.append(header, kHeaderSize);
  write_buffer_ += payload;
  return Flush();
}

bool Channel::WriteAll(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = send(fd_, data, size, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd p = {fd_, POLLOUT, 0};
      int r = poll(&p, 1, kSendStallTimeoutMs);
      if (r < 0 && errno == EINTR)
        continue;
      if (r == 0) {
        LOG(ERROR) << "channel peer stopped reading; closing the channel";
        CloseNow();
        return false;
      }
      if (r > 0 && (p.revents & (POLLERR | POLLNVAL))) {
        CloseNow();
        return false;
      }
      continue;
    }
    // EPIPE, ECONNRESET, ...: the peer is gone.
    CloseNow();
    return false;
  }
  return true;
}

bool Channel::WaitReadable(int timeout_ms) {
  if (!is_open())
    return true;
  pollfd p = {fd_, POLLIN, 0};
  auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    int wait = timeout_ms;
    if (timeout_ms >= 0) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                      deadline - std::chrono::steady_clock::now())
                      .count();
      wait = left > 0 ? static_cast<int>(left) : 0;
    }
    int r = poll(&p, 1, wait);
    if (r < 0 && errno == EINTR)
      continue;
    return r != 0;
  }
}

void Channel::ReserveRead(size_t size) {
  if (read_begin_ == read_end_) {
    read_begin_ = read_end_ = 0;
    if (read_capacity_ > kMaxKeptBuffer) {
      read_data_.reset();
      read_capacity_ = 0;
    }
  }
  if (read_capacity_ - read_end_ >= size)
    return;
  // Move the undecoded rest (a partial frame) to the front first.
  if (read_begin_ > 0) {
    std::memmove(read_data_.get(), read_data_.get() + read_begin_,
                 read_end_ - read_begin_);
    read_end_ -= read_begin_;
    read_begin_ = 0;
    if (read_capacity_ - read_end_ >= size)
      return;
  }
  const size_t capacity = std::max(read_capacity_ * 2, read_end_ + size);
  std::unique_ptr<char[]> grown(new char[capacity]);
  if (read_end_ > 0)
    std::memcpy(grown.get(), read_data_.get(), read_end_);
  read_data_ = std::move(grown);
  read_capacity_ = capacity;
}

size_t Channel::PendingFrameRest() const {
  const size_t available = read_end_ - read_begin_;
  if (available < kHeaderSize)
    return 0;
  const uint32_t length = ReadLe32(read_data_.get() + read_begin_);
  // An oversized length is refused by ExtractFrames(), not reserved for.
  if (length > kMaxFrameSize || available - kHeaderSize >= length)
    return 0;
  return length - (available - kHeaderSize);
}

bool Channel::ReadAvailable(std::vector<Envelope>* out) {
  return Read(out, false);
}

bool Channel::ReadBlocking(std::vector<Envelope>* out) {
  return Read(out, true);
}

bool Channel::Read(std::vector<Envelope>* out, bool wait) {
  if (!is_open())
    return false;
  size_t taken = 0;
  // A bounded amount per call keeps a chatty peer from starving the caller's
  // loop; poll() reports the rest as still readable.
  while (taken < kMaxReadPerCall) {
    ReserveRead(std::max(kReadChunk, PendingFrameRest()));
    const size_t room = read_capacity_ - read_end_;
    const int flags = wait && taken == 0 ? 0 : MSG_DONTWAIT;
    iovec io = {read_data_.get() + read_end_, room};
    alignas(cmsghdr) char
        control[CMSG_SPACE(sizeof(int) * kMaxDescriptorsPerMessage)];
    msghdr message = {};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof(control);
    ssize_t n = recvmsg(fd_, &message, flags | MSG_CMSG_CLOEXEC);
    if (n >= 0 && message.msg_controllen > 0)
      KeepDescriptors(&message);
    if (n > 0) {
      taken += static_cast<size_t>(n);
      read_end_ += static_cast<size_t>(n);
      if (!ExtractFrames(out)) {
        Close();
        return false;
      }
      // A short read drained the socket; whatever arrives next (data or
      // the hang-up) makes poll() report the socket again, so the extra
      // recv() that would only say EAGAIN is saved.
      if (static_cast<size_t>(n) < room)
        return true;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      return true;
    // Orderly shutdown or an error: the peer is gone. A partial frame left
    // in the buffer is dropped.
    Close();
    return false;
  }
  return true;
}

bool Channel::ExtractFrames(std::vector<Envelope>* out) {
  const char* data = read_data_.get();
  for (;;) {
    const size_t available = read_end_ - read_begin_;
    if (available < kHeaderSize)
      break;
    const uint32_t length = ReadLe32(data + read_begin_);
    if (length > kMaxFrameSize) {
      LOG(ERROR) << "channel frame of " << length
                 << " bytes exceeds the limit; closing the channel";
      return false;
    }
    if (available - kHeaderSize < length)
      break;
    out->emplace_back();
    std::string error;
    const uint8_t* payload =
        reinterpret_cast<const uint8_t*>(data + read_begin_ + kHeaderSize);
    if (!DecodeEnvelope(payload, length, &out->back(), &error)) {
      out->pop_back();
      LOG(ERROR) << "malformed channel frame (" << error
                 << "); closing the channel";
      return false;
    }
    read_begin_ += kHeaderSize + length;
  }
  if (read_begin_ == read_end_)
    read_begin_ = read_end_ = 0;
  return true;
}

}  // namespace ipc
}  // namespace cef_runtime
