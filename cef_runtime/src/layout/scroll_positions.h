// How far the frame and each scrolled box of one page are scrolled, kept
// beside the layout tree (not in it) so that offsets outlive layout updates
// and rebuilds. Boxes are known by the index the page gives each painted
// element (its data-qor-node attribute). The content sizes measured in the
// current layout are remembered here too, until the layout may change.
#ifndef CEF_RUNTIME_SRC_LAYOUT_SCROLL_POSITIONS_H_
#define CEF_RUNTIME_SRC_LAYOUT_SCROLL_POSITIONS_H_

#include <cstddef>
#include <map>
#include <unordered_map>

namespace cef_runtime {

struct ScrollOffset {
  int x = 0;
  int y = 0;
  bool operator==(const ScrollOffset& other) const {
    return x == other.x && y == other.y;
  }
  bool operator!=(const ScrollOffset& other) const { return !(*this == other); }
};

// The frame's own scroll position is kept under this index.
constexpr int kFrameScrollIndex = -1;

class ScrollPositions {
 public:
  // The offset stored for `index` ({0, 0} when none).
  ScrollOffset Get(int index) const;
  // Stores `offset` (negative values count as 0); returns whether it
  // differs from what was stored, which also marks the positions changed.
  bool Set(int index, ScrollOffset offset);

  // Whether an offset changed since the last call.
  bool TakeChanged();

  size_t box_count() const { return offsets_.size(); }

  // The content size measured for the box `box` of the current layout;
  // false when none was kept.
  bool FindMeasure(const void* box, int* width, int* height) const;
  void KeepMeasure(const void* box, int width, int height) const;
  // The layout may have changed: measures are taken anew.
  void ForgetMeasures() { measures_.clear(); }

 private:
  std::map<int, ScrollOffset> offsets_;
  mutable std::unordered_map<const void*, std::pair<int, int>> measures_;
  bool changed_ = false;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_LAYOUT_SCROLL_POSITIONS_H_
