/*
 * Works out what scrolls and how far for one laid-out page, where the frame is the outermost
 * scroller and clipping elements are nested ones. Each operation finds an element by index or by
 * point, reads the offset it is shown at, computes a wanted offset and clamps it to the scrollable
 * range. Results are written to the shared ScrollPositions, so a later call sees what an earlier
 * one moved. Geometry from the layout tree is unscrolled, which is why the offsets are subtracted
 * by hand here.
 */
#include "layout/page_scroller.h"

#include <algorithm>

#include "layout/paint_markup_attributes.h"
#include "layout/scroll_box_element.h"

namespace cef_runtime {
namespace {

// The lower bound is applied last, so a negative limit gives 0 rather than a negative offset.
int Clamp(int value, int limit) {
  return std::max(0, std::min(value, limit));
}

// `at` moved back by `delta` (any int, from the browser) kept in 0..limit.
int Moved(int at, int delta, int limit) {
  // The subtraction is done in 64 bits because at 0 with the smallest int as delta would overflow
  // an int. A negative delta moves forward: at 100, delta -120 and limit 200 give 220, kept to
  // 200.
  const long long moved = static_cast<long long>(at) - delta;
  return static_cast<int>(
      std::max<long long>(0, std::min<long long>(moved, limit)));
}

// The placement is the content box, so padding and then border are added on each side to reach the
// border edge.
litehtml::position BorderBoxOf(const litehtml::element& element) {
  litehtml::position box = element.get_placement();
  box += element.get_paddings();
  box.x -= element.border_left();
  box.y -= element.border_top();
  box.width += element.border_left() + element.border_right();
  box.height += element.border_top() + element.border_bottom();
  return box;
}

// How far `start` (of an item of `length`) in a view of `view` moves for
// `align`; 0 when it shows already and `align` is kNearest.
int AlignDelta(int start, int length, int view, ScrollAlign align) {
  // The result is added to the scroller's offset, so a positive value brings later content into
  // view. Centring an item of 20 that starts at 70 in a view of 100 gives 70 - 40 = 30.
  switch (align) {
    case ScrollAlign::kStart:
      return start;
    case ScrollAlign::kCenter:
      return start - (view - length) / 2;
    case ScrollAlign::kEnd:
      return start + length - view;
    case ScrollAlign::kNearest:
      break;
  }
  // An item that already covers the view on both sides stays put: start -50, length 300, view 100
  // gives 0. Otherwise an item before the view, or one too long for it, is aligned by its start.
  if (start < 0 || length > view)
    return start < 0 && start + length > view ? 0 : start;
  // Only the part that sticks out is scrolled in: start 90, length 30, view 100 gives 20.
  if (start + length > view)
    return start + length - view;
  return 0;
}

}  // namespace

ScrollOffset PageScroller::FrameLimit() const {
  ScrollOffset limit;
  if (!document_)
    return limit;
  const litehtml::element::ptr root = document_->root();
  // A document without a root has width 0, which leaves no horizontal range.
  const int width = root ? MeasuredScrollSizeOf(*root, *positions_).width : 0;
  limit.x = std::max(0, width - view_width_);
  limit.y = std::max(0, document_->height() - view_height_);
  return limit;
}

// Clamps on reading and leaves the stored value alone, so a document that became shorter is still
// shown within its range.
ScrollOffset PageScroller::FrameOffset() const {
  const ScrollOffset stored = positions_->Get(kFrameScrollIndex);
  const ScrollOffset limit = FrameLimit();
  return {Clamp(stored.x, limit.x), Clamp(stored.y, limit.y)};
}

ScrollOffset PageScroller::LimitOf(const litehtml::element& element) const {
  const litehtml::position box = PaddingBoxOf(element);
  const litehtml::size whole = MeasuredScrollSizeOf(element, *positions_);
  return {std::max(0, whole.width - box.width),
          std::max(0, whole.height - box.height)};
}

bool PageScroller::Store(int index, ScrollOffset offset, ScrollOffset limit) {
  offset.x = Clamp(offset.x, limit.x);
  offset.y = Clamp(offset.y, limit.y);
  return positions_->Set(index, offset);
}

// When a finder was given its answer is final, even null; the selector search runs only without
// one. Index 7 searches for [data-qor-node="7"].
litehtml::element::ptr PageScroller::Find(int index) const {
  if (!document_ || !document_->root() || index < 0)
    return nullptr;
  if (find_)
    return find_(index);
  const std::string selector = std::string("[") + kPaintedNodeAttribute +
                               "=\"" + std::to_string(index) + "\"]";
  return document_->root()->select_one(selector);
}

int PageScroller::Wheel(int x, int y, int delta_x, int delta_y) {
  if (!document_ || !document_->root() || (delta_x == 0 && delta_y == 0))
    return kNothingScrolled;
  const ScrollOffset frame = FrameOffset();
  // The hit test takes the point in document coordinates, hence the added frame offset, and also
  // the plain view point. The walk then goes outwards from the innermost element hit.
  for (litehtml::element::ptr element = document_->root()->get_element_by_point(
           x + frame.x, y + frame.y, x, y);
       element; element = element->parent()) {
    const BoxOverflow overflow = OverflowOf(*element);
    const int index = PaintedIndexOf(*element);
    // Without an index there is no key to store an offset under, so such a box is passed over.
    if (!overflow.clips() || index < 0)
      continue;
    // A hidden box does not answer the wheel, though ScrollTo and ScrollIntoView can still move
    // it.
    auto user_scrolls = [](OverflowMode mode) {
      return mode == OverflowMode::kAuto || mode == OverflowMode::kScroll;
    };
    const ScrollOffset limit = LimitOf(*element);
    const ScrollOffset now = EffectiveScrollOffset(*element, *positions_);
    ScrollOffset next = now;
    if (user_scrolls(overflow.x))
      next.x = Moved(now.x, delta_x, limit.x);
    if (user_scrolls(overflow.y))
      next.y = Moved(now.y, delta_y, limit.y);
    // A box already at its end hands the turn to its ancestors: now 300, limit 300, delta -120
    // clamps back to 300. If one axis moves, the box takes the whole turn and the other axis is
    // not passed on.
    if (next != now) {
      positions_->Set(index, next);
      return index;
    }
  }
  const ScrollOffset limit = FrameLimit();
  ScrollOffset next = {Moved(frame.x, delta_x, limit.x),
                       Moved(frame.y, delta_y, limit.y)};
  if (next == frame)
    return kNothingScrolled;
  positions_->Set(kFrameScrollIndex, next);
  return kFrameScrollIndex;
}

bool PageScroller::Metrics(int index, ScrollMetrics* metrics) const {
  if (!document_)
    return false;
  if (index == kFrameScrollIndex) {
    // The scroll size is rebuilt as limit plus view, so it is never below the view: a document 500
    // high in a view of 600 reports 600.
    const ScrollOffset offset = FrameOffset();
    const ScrollOffset limit = FrameLimit();
    *metrics = {
        offset.x,    offset.y,    limit.x + view_width_, limit.y + view_height_,
        view_width_, view_height_};
    return true;
  }
  litehtml::element::ptr element = Find(index);
  if (!element)
    return false;
  const ScrollOffset offset = EffectiveScrollOffset(*element, *positions_);
  const litehtml::position box = PaddingBoxOf(*element);
  const litehtml::size whole = MeasuredScrollSizeOf(*element, *positions_);
  *metrics = {offset.x,     offset.y,  whole.width,
              whole.height, box.width, box.height};
  return true;
}

bool PageScroller::ScrollTo(int index, int left, int top) {
  if (!document_)
    return false;
  if (index == kFrameScrollIndex)
    return Store(index, {left, top}, FrameLimit());
  litehtml::element::ptr element = Find(index);
  if (!element || !OverflowOf(*element).clips())
    return false;
  // A stored offset beyond the content is what shows, clamped, now.
  positions_->Set(index, EffectiveScrollOffset(*element, *positions_));
  // With the shown offset stored first, the result tells of a visible move. If 900 was stored and
  // the limit is 400, scrolling to 400 returns false.
  return Store(index, {left, top}, LimitOf(*element));
}

std::vector<int> PageScroller::ScrollIntoView(int index,
                                              ScrollAlign block,
                                              ScrollAlign inline_align) {
  std::vector<int> moved;
  litehtml::element::ptr target = Find(index);
  if (!target)
    return moved;
  const litehtml::position box = BorderBoxOf(*target);
  // The boxes around the target that scroll, innermost first.
  std::vector<litehtml::element::ptr> boxes;
  // Starts at the parent, because scrolling the target's own content would not bring the target
  // itself into view.
  for (litehtml::element::ptr up = target->parent(); up; up = up->parent()) {
    if (OverflowOf(*up).clips() && PaintedIndexOf(*up) >= 0)
      boxes.push_back(up);
  }
  // Each box scrolls so that the target, as the boxes inside it show it,
  // is in its padding box.
  int inner_x = 0;
  // These sum the offsets of the scrollers handled so far, which is how far the target is shown
  // from its unscrolled place.
  int inner_y = 0;
  for (const litehtml::element::ptr& scroller : boxes) {
    const ScrollOffset now = EffectiveScrollOffset(*scroller, *positions_);
    const litehtml::position padding = PaddingBoxOf(*scroller);
    // Offsets of boxes further out shift target and scroller alike, so they cancel and are left
    // out. With the target at 500, padding box at 100 and no offsets, the start is 400.
    const int start_x = box.x - inner_x - now.x - padding.x;
    const int start_y = box.y - inner_y - now.y - padding.y;
    const ScrollOffset next = {
        now.x + AlignDelta(start_x, box.width, padding.width, inline_align),
        now.y + AlignDelta(start_y, box.height, padding.height, block)};
    const int scroller_index = PaintedIndexOf(*scroller);
    positions_->Set(scroller_index, now);
    if (Store(scroller_index, next, LimitOf(*scroller)))
      moved.push_back(scroller_index);
    // Read back rather than taken from next, since Store may have clamped it; the outer boxes must
    // work from where the target really ended up.
    const ScrollOffset after = positions_->Get(scroller_index);
    inner_x += after.x;
    inner_y += after.y;
  }
  const ScrollOffset frame = FrameOffset();
  const ScrollOffset next = {
      frame.x + AlignDelta(box.x - inner_x - frame.x, box.width, view_width_,
                           inline_align),
      frame.y + AlignDelta(box.y - inner_y - frame.y, box.height, view_height_,
                           block)};
  // The frame goes last, once every inner offset is settled, which also keeps the returned order
  // innermost first.
  if (Store(kFrameScrollIndex, next, FrameLimit()))
    moved.push_back(kFrameScrollIndex);
  return moved;
}

litehtml::position PageScroller::ViewBoxOf(
    const litehtml::element& element) const {
  litehtml::position box = element.get_placement();
  const ScrollOffset frame = FrameOffset();
  box.x -= frame.x;
  box.y -= frame.y;
  // Begins at the parent because an element's own offset moves its content, not its box. Ancestors
  // that do not clip contribute {0, 0}.
  for (litehtml::element::ptr up = element.parent(); up; up = up->parent()) {
    const ScrollOffset offset = EffectiveScrollOffset(*up, *positions_);
    box.x -= offset.x;
    box.y -= offset.y;
  }
  return box;
}

}  // namespace cef_runtime
