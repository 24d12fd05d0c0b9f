/*
 * Keeps scroll offsets by element index and measured sizes by box address, with a flag that
 * records whether an offset changed since it was last taken.
 */
#include "layout/scroll_positions.h"

#include <algorithm>

namespace cef_runtime {

ScrollOffset ScrollPositions::Get(int index) const {
  auto found = offsets_.find(index);
  return found == offsets_.end() ? ScrollOffset() : found->second;
}

bool ScrollPositions::Set(int index, ScrollOffset offset) {
  offset.x = std::max(0, offset.x);
  offset.y = std::max(0, offset.y);
  if (Get(index) == offset)
    return false;
  // A zero offset is erased, since Get already answers zero for a missing index.
  if (offset == ScrollOffset())
    offsets_.erase(index);
  else
    offsets_[index] = offset;
  changed_ = true;
  return true;
}

bool ScrollPositions::FindMeasure(const void* box,
                                  int* width,
                                  int* height) const {
  auto found = measures_.find(box);
  if (found == measures_.end())
    return false;
  *width = found->second.first;
  *height = found->second.second;
  return true;
}

void ScrollPositions::KeepMeasure(const void* box,
                                  int width,
                                  int height) const {
  measures_[box] = {width, height};
}

// Reading clears the flag, so several changes are reported once and a second call returns false.
bool ScrollPositions::TakeChanged() {
  const bool changed = changed_;
  changed_ = false;
  return changed;
}

}  // namespace cef_runtime
