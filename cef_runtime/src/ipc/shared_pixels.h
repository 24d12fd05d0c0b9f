// SharedPixels: a block of memory shared between the renderer, which
// paints a view into it, and the browser, which hands it to OnPaint, so
// that a frame's pixels do not travel through the channel. The renderer
// creates it (an anonymous memory file, sealed against resizing) and sends
// its descriptor once; the browser maps it read-only after checking that
// it is large enough and that it cannot shrink under it.
#ifndef CEF_RUNTIME_SRC_IPC_SHARED_PIXELS_H_
#define CEF_RUNTIME_SRC_IPC_SHARED_PIXELS_H_

#include <cstddef>
#include <cstdint>
#include <memory>

namespace cef_runtime {
namespace ipc {

class SharedPixels {
 public:
  ~SharedPixels();
  SharedPixels(const SharedPixels&) = delete;
  SharedPixels& operator=(const SharedPixels&) = delete;

  // A new writable block of `size` bytes; null when the system refuses.
  static std::unique_ptr<SharedPixels> Create(size_t size);
  // Maps the block behind `fd` (taken over and closed) read-only; null
  // unless it holds at least `size` bytes and is sealed against shrinking.
  static std::unique_ptr<SharedPixels> MapReadOnly(int fd, size_t size);

  uint8_t* data() { return data_; }
  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  // The descriptor to send (the creator's block only; -1 for a mapping).
  int fd() const { return fd_; }

 private:
  SharedPixels(int fd, uint8_t* data, size_t size)
      : fd_(fd), data_(data), size_(size) {}

  int fd_;
  uint8_t* data_;
  size_t size_;
};

}  // namespace ipc
}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_IPC_SHARED_PIXELS_H_
