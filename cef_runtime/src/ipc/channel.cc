#include "ipc/channel.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "include/base/cef_logging.h"
#include "ipc/codec.h"

namespace cef_runtime {
namespace ipc {

namespace {

constexpr size_t kHeaderSize = 4;
constexpr size_t kReadChunk = 64 * 1024;
constexpr size_t kMaxReadPerCall = 8 * 1024 * 1024;
// A peer that takes no bytes at all for this long while we have a frame to
// write is treated as hung, and the channel is closed instead of blocking
// forever.
constexpr int kSendStallTimeoutMs = 60 * 1000;

bool SetNonBlockingCloexec(int fd) {
  int fl = fcntl(fd, F_GETFL);
  if (fl < 0 || fcntl(fd, F_SETFL, fl | O_NONBLOCK) < 0)
    return false;
  int fdfl = fcntl(fd, F_GETFD);
  return fdfl >= 0 && fcntl(fd, F_SETFD, fdfl | FD_CLOEXEC) >= 0;
}

uint32_t ReadLe32(const char* p) {
  const unsigned char* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<uint32_t>(u[0]) | static_cast<uint32_t>(u[1]) << 8 |
         static_cast<uint32_t>(u[2]) << 16 | static_cast<uint32_t>(u[3]) << 24;
}

void AppendLe32(uint32_t v, std::string* out) {
  for (int i = 0; i < 4; ++i)
    out->push_back(static_cast<char>((v >> (8 * i)) & 0xff));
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
  if (!SetNonBlockingCloexec(fd)) {
    LOG(ERROR) << "cannot configure channel fd " << fd << ": "
               << std::strerror(errno);
    close(fd);
    return nullptr;
  }
  return std::unique_ptr<Channel>(new Channel(fd));
}

int Channel::fd() const {
  return fd_;
}

bool Channel::is_open() const {
  return fd_ >= 0;
}

void Channel::Close() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  read_buffer_.clear();
  read_offset_ = 0;
}

bool Channel::Send(const Envelope& e) {
  if (!is_open())
    return false;
  // The payload is encoded straight behind room for its length.
  std::string frame(kHeaderSize, '\0');
  if (!AppendEncodedEnvelope(e, &frame)) {
    LOG(ERROR) << "cannot encode message \"" << e.name
               << "\" (too large, too deep or an invalid value)";
    return false;
  }
  const uint32_t length = static_cast<uint32_t>(frame.size() - kHeaderSize);
  for (size_t i = 0; i < kHeaderSize; ++i)
    frame[i] = static_cast<char>((length >> (8 * i)) & 0xff);
  return WriteAll(frame.data(), frame.size());
}

bool Channel::SendRawFrame(const std::string& payload) {
  if (!is_open() || payload.size() > 0xffffffffu)
    return false;
  std::string frame;
  AppendLe32(static_cast<uint32_t>(payload.size()), &frame);
  frame += payload;
  return WriteAll(frame.data(), frame.size());
}

bool Channel::WriteAll(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = send(fd_, data, size, MSG_NOSIGNAL);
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
        Close();
        return false;
      }
      if (r > 0 && (p.revents & (POLLERR | POLLNVAL))) {
        Close();
        return false;
      }
      continue;
    }
    // EPIPE, ECONNRESET, ...: the peer is gone.
    Close();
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

bool Channel::ReadAvailable(std::vector<Envelope>* out) {
  if (!is_open())
    return false;
  char chunk[kReadChunk];
  size_t taken = 0;
  // A bounded amount per call keeps a chatty peer from starving the caller's
  // loop; poll() reports the rest as still readable.
  while (taken < kMaxReadPerCall) {
    ssize_t n = recv(fd_, chunk, sizeof(chunk), 0);
    if (n > 0) {
      taken += static_cast<size_t>(n);
      read_buffer_.append(chunk, static_cast<size_t>(n));
      if (!ExtractFrames(out)) {
        Close();
        return false;
      }
      // A short read drained the socket; whatever arrives next (data or
      // the hang-up) makes poll() report the socket again, so the extra
      // recv() that would only say EAGAIN is saved.
      if (static_cast<size_t>(n) < sizeof(chunk))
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
  for (;;) {
    size_t available = read_buffer_.size() - read_offset_;
    if (available < kHeaderSize)
      break;
    uint32_t length = ReadLe32(read_buffer_.data() + read_offset_);
    if (length > kMaxFrameSize) {
      LOG(ERROR) << "channel frame of " << length
                 << " bytes exceeds the limit; closing the channel";
      return false;
    }
    if (available - kHeaderSize < length)
      break;
    Envelope e;
    std::string error;
    const uint8_t* payload = reinterpret_cast<const uint8_t*>(
        read_buffer_.data() + read_offset_ + kHeaderSize);
    if (!DecodeEnvelope(payload, length, &e, &error)) {
      LOG(ERROR) << "malformed channel frame (" << error
                 << "); closing the channel";
      return false;
    }
    out->push_back(std::move(e));
    read_offset_ += kHeaderSize + length;
  }
  // Compact once the consumed prefix dominates the buffer.
  if (read_offset_ > 0 &&
      (read_offset_ == read_buffer_.size() || read_offset_ > kReadChunk)) {
    read_buffer_.erase(0, read_offset_);
    read_offset_ = 0;
  }
  return true;
}

}  // namespace ipc
}  // namespace cef_runtime
