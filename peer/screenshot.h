// The view as the runtime last painted it, kept by the peer so that
// --screenshot can write it as a PNG file when the run ends.
#ifndef PEER_SCREENSHOT_H_
#define PEER_SCREENSHOT_H_

#include <cstdint>
#include <string>
#include <vector>

namespace peer {

class Screenshot {
 public:
  // Keeps a copy of a painted BGRA view of width x height pixels.
  void Keep(const void* bgra, int width, int height);
  bool empty() const { return pixels_.empty(); }
  int width() const { return width_; }
  int height() const { return height_; }
  // The pixel at x, y as 0xAARRGGBB (0 outside the view).
  uint32_t PixelAt(int x, int y) const;
  // Writes the kept view as a PNG; false with |error| set on failure.
  bool WritePng(const std::string& path, std::string* error) const;

 private:
  std::vector<uint32_t> pixels_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace peer

#endif  // PEER_SCREENSHOT_H_
