/*
 * Paints sub-frames into the picture of the main frame and tells where points and elements lie
 * among them. The work is three recursive passes down the frame tree: UpdateMarkup fetches each
 * child's markup and finds its frame element in the parent, Layout gives the child the box of that
 * element, and Paint draws it into its own buffer and copies that into the parent's. The passes
 * share frames_, keyed by frame identifier. FrameAt, FrameOrigin and the box queries read the
 * boxes and shown flags left by the last layout.
 */
#include "paint/frame_painter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "include/cef_v8.h"
#include "ipc/screen_metrics.h"
#include "paint/view_painter.h"

namespace cef_runtime {
namespace {

// Copies the opaque picture `source` (width x height) into `target`
// (target_width x target_height) at (x, y), clipped to the target.
void CopyPicture(const std::vector<uint8_t>& source,
                 int width,
                 int height,
                 std::vector<uint8_t>* target,
                 int target_width,
                 int target_height,
                 int x,
                 int y) {
  const int left = std::max(0, x);
  const int top = std::max(0, y);
  const int right = std::min(target_width, x + width);
  const int bottom = std::min(target_height, y + height);
  // An empty overlap returns before the sizes are cast, so a negative width or height cannot wrap
  // to a huge size_t.
  if (left >= right || top >= bottom ||
      source.size() < static_cast<size_t>(width) * height * 4 ||
      target->size() < static_cast<size_t>(target_width) * target_height * 4)
    return;
  const size_t row_bytes = static_cast<size_t>(right - left) * 4;
  for (int row = top; row < bottom; ++row) {
    // Skips the part of the source cut off on the left and top. With x = -10, a source 100 wide
    // and a target 50 wide, left is 0 and right is 50, so each row starts at source column 10 and
    // copies 50 pixels.
    const uint8_t* from =
        source.data() + (static_cast<size_t>(row - y) * width + (left - x)) * 4;
    uint8_t* to =
        target->data() + (static_cast<size_t>(row) * target_width + left) * 4;
    std::memcpy(to, from, row_bytes);
  }
}

}  // namespace

std::vector<RendererFrame*> FramePainter::ChildrenOf(
    RendererBrowser* browser,
    RendererFrame* parent) const {
  std::vector<RendererFrame*> children;
  for (const auto& frame : browser->frames()) {
    // The frame index is what UpdateChildren passes to frameElementAt, so frames with a negative
    // one are left out.
    if (frame->parent_frame() == parent && frame->frame_index() >= 0)
      children.push_back(frame.get());
  }
  return children;
}

// UpdateChildren makes entries for child frames, so the main frame has none and gets null here.
const FramePainter::SubFrame* FramePainter::Find(RendererFrame* frame) const {
  if (!frame)
    return nullptr;
  auto found = frames_.find(frame->GetIdentifier());
  return found == frames_.end() ? nullptr : &found->second;
}

void FramePainter::Prune(RendererBrowser* browser) {
  std::set<int64> alive;
  for (const auto& frame : browser->frames())
    alive.insert(frame->GetIdentifier());
  for (auto it = frames_.begin(); it != frames_.end();) {
    // Entries of other browsers are not in `alive` either, so the browser id must match before one
    // is erased.
    if (it->second.browser_id == browser->GetIdentifier() &&
        !alive.count(it->first))
      it = frames_.erase(it);
    else
      ++it;
  }
}

bool FramePainter::UpdateMarkup(RendererBrowser* browser) {
  if (!browser)
    return false;
  Prune(browser);
  RendererFrame* main = browser->main_frame();
  return main ? UpdateChildren(browser, main, 1) : false;
}

bool FramePainter::UpdateChildren(RendererBrowser* browser,
                                  RendererFrame* parent,
                                  int depth) {
  if (depth > kMaxPaintedFrameDepth)
    return false;
  auto parent_page = pages_->find(parent->GetIdentifier());
  bool changed = false;
  for (RendererFrame* child : ChildrenOf(browser, parent)) {
    SubFrame& sub = frames_[child->GetIdentifier()];
    sub.browser_id = browser->GetIdentifier();
    // Where the parent's markup has the frame element.
    int index = -1;
    if (parent_page != pages_->end()) {
      CefRefPtr<CefV8Context> context = parent->GetV8Context();
      if (context && context->IsValid() && context->Enter()) {
        // Two lookups are needed: the child's frame index gives the element object, and that
        // object gives its index in the painted markup, which the painters work with. If either
        // fails, the index stays -1 and the next layout hides the frame.
        CefRefPtr<CefV8Value> element =
            CallPage(parent_page->second, context, "frameElementAt",
                     {CefV8Value::CreateInt(child->frame_index())});
        CefRefPtr<CefV8Value> painted =
            element && element->IsObject()
                ? CallPage(parent_page->second, context, "paintedIndex",
                           {element})
                : nullptr;
        if (painted && painted->IsInt())
          index = painted->GetIntValue();
        // Pairs with the successful Enter() above, whatever the two calls returned.
        context->Exit();
      }
    }
    if (index != sub.index_in_parent)
      changed = true;
    sub.index_in_parent = index;
    // The child's own document, live when the page can give it.
    auto page = pages_->find(child->GetIdentifier());
    if (page == pages_->end()) {
      // Without a page the markup is emptied, so an earlier document does not stay visible.
      changed |= sub.painter->SetMarkup(std::string(), std::string());
    } else {
      CefRefPtr<CefV8Value> live = CallPage(page->second, child->GetV8Context(),
                                            "paintMarkup", CefV8ValueList());
      changed |=
          live && live->IsString()
              ? sub.painter->SetMarkup(live->GetStringValue().ToString(),
                                       page->second.url)
              : sub.painter->SetMarkup(page->second.markup, page->second.url);
    }
    // Unlike ||, the |= operator still makes the call when `changed` is already true, so deeper
    // frames are updated too.
    changed |= UpdateChildren(browser, child, depth + 1);
  }
  return changed;
}

void FramePainter::Layout(RendererBrowser* browser, PagePainter* main) {
  RendererFrame* main_frame = browser ? browser->main_frame() : nullptr;
  if (main_frame && main)
    LayoutChildren(browser, main_frame, main, 1);
}

void FramePainter::LayoutChildren(RendererBrowser* browser,
                                  RendererFrame* parent,
                                  PagePainter* parent_painter,
                                  int depth) {
  for (RendererFrame* child : ChildrenOf(browser, parent)) {
    auto found = frames_.find(child->GetIdentifier());
    if (found == frames_.end())
      continue;
    SubFrame& sub = found->second;
    // The order of the tests matters: ElementBox fills sub.box, which the later ones read. The
    // area is computed in 64 bits because a box of 50000 x 50000 has 2,500,000,000 pixels, more
    // than an int holds.
    sub.shown = depth <= kMaxPaintedFrameDepth && sub.index_in_parent >= 0 &&
                parent_painter->ElementBox(sub.index_in_parent, &sub.box) &&
                sub.box.width > 0 && sub.box.height > 0 &&
                static_cast<int64_t>(sub.box.width) * sub.box.height <=
                    kMaxSubFramePixels;
    if (!sub.shown)
      continue;
    // Must come before the recursion, which asks this painter for the boxes of the frames nested
    // in it.
    sub.painter->Layout(sub.box.width, sub.box.height);
    LayoutChildren(browser, child, sub.painter.get(), depth + 1);
  }
}

void FramePainter::Paint(RendererBrowser* browser,
                         PagePainter* main,
                         int width,
                         int height,
                         double scale,
                         std::vector<uint8_t>* pixels) {
  RendererFrame* main_frame = browser ? browser->main_frame() : nullptr;
  if (!main_frame || !main || pixels->empty())
    return;
  // The sub-frame boxes come from `main`, so `main` must already be laid out at the size being
  // painted.
  Layout(browser, main);
  PaintChildren(browser, main_frame, ipc::PhysicalPixels(width, scale),
                ipc::PhysicalPixels(height, scale), scale, pixels, 1);
}

void FramePainter::PaintChildren(RendererBrowser* browser,
                                 RendererFrame* parent,
                                 int width,
                                 int height,
                                 double scale,
                                 std::vector<uint8_t>* pixels,
                                 int depth) {
  for (RendererFrame* child : ChildrenOf(browser, parent)) {
    auto found = frames_.find(child->GetIdentifier());
    if (found == frames_.end() || !found->second.shown)
      continue;
    SubFrame& sub = found->second;
    const litehtml::position& box = sub.box;
    // In the parent's physical pixels.
    const int x = static_cast<int>(std::floor(box.x * scale + 1e-6));
    // The small addend makes up for rounding in the product: 100 * 1.15 comes out just below 115,
    // and floor alone would give 114.
    const int y = static_cast<int>(std::floor(box.y * scale + 1e-6));
    const int frame_width = ipc::PhysicalPixels(box.width, scale);
    const int frame_height = ipc::PhysicalPixels(box.height, scale);
    // A frame wholly outside its parent's viewport is not painted.
    if (x >= width || y >= height || x + frame_width <= 0 ||
        y + frame_height <= 0)
      continue;
    const int scroll_y =
        sub.painter->scroll_positions().Get(kFrameScrollIndex).y;
    if (!sub.painter->Paint(box.width, box.height, scroll_y, &sub.pixels,
                            scale))
      continue;
    // Nested frames go into this frame's buffer before it is copied, so they are clipped to it and
    // reach the parent in the same copy.
    PaintChildren(browser, child, frame_width, frame_height, scale, &sub.pixels,
                  depth + 1);
    CopyPicture(sub.pixels, frame_width, frame_height, pixels, width, height, x,
                y);
  }
}

// Returns the deepest shown frame at the point, with the point in that frame's coordinates and the
// element index there. Without a browser or main painter the index is left as FramePoint sets it.
FramePoint FramePainter::FrameAt(RendererBrowser* browser,
                                 PagePainter* main,
                                 int x,
                                 int y) const {
  FramePoint point;
  point.frame = browser ? browser->main_frame() : nullptr;
  point.x = x;
  point.y = y;
  if (!point.frame || !main)
    return point;
  point.index = main->ElementAt(x, y);
  // Down through the frames whose element is what the parent has there.
  for (int depth = 1; depth <= kMaxPaintedFrameDepth; ++depth) {
    const SubFrame* inside = nullptr;
    RendererFrame* next = nullptr;
    for (RendererFrame* child : ChildrenOf(browser, point.frame)) {
      const SubFrame* sub = Find(child);
      // The index must match as well as the box, so an element lying over the frame keeps the
      // point in the parent. Right and bottom edges are exclusive.
      if (sub && sub->shown && point.index >= 0 &&
          sub->index_in_parent == point.index && point.x >= sub->box.x &&
          point.y >= sub->box.y && point.x < sub->box.x + sub->box.width &&
          point.y < sub->box.y + sub->box.height) {
        inside = sub;
        next = child;
        break;
      }
    }
    if (!inside)
      break;
    point.frame = next;
    // For a frame whose box starts at (100, 50), the point (130, 90) becomes (30, 40).
    point.x -= inside->box.x;
    point.y -= inside->box.y;
    point.index = inside->painter->ElementAt(point.x, point.y);
  }
  return point;
}

// Adds up the boxes on the way to the main frame: a frame at (10, 20) inside one at (100, 50) has
// its origin at (110, 70). The main frame gives (0, 0) and true, null gives false. After a false
// result x and y may hold a partial sum.
bool FramePainter::FrameOrigin(RendererFrame* frame, int* x, int* y) const {
  *x = 0;
  *y = 0;
  for (RendererFrame* at = frame; at && at->parent_frame();
       at = at->parent_frame()) {
    const SubFrame* sub = Find(at);
    // LayoutChildren does not go below a hidden frame, so flags down there can date from an
    // earlier layout; hence the check at every level.
    if (!sub || !sub->shown)
      return false;
    *x += sub->box.x;
    *y += sub->box.y;
  }
  return frame != nullptr;
}

bool FramePainter::ElementBox(RendererFrame* frame,
                              int index,
                              litehtml::position* box) const {
  const SubFrame* sub = Find(frame);
  return sub && sub->shown && sub->painter->ElementBox(index, box);
}

// Does not ask whether the frame is shown; a frame without an entry gets the CSS default.
std::string FramePainter::ElementCursor(RendererFrame* frame, int index) const {
  const SubFrame* sub = Find(frame);
  return sub ? sub->painter->ElementCursor(index) : "auto";
}

// The entry keeps ownership, so do not hold the pointer across UpdateMarkup or ForgetBrowser,
// which can erase it.
PagePainter* FramePainter::PainterOf(RendererFrame* frame) {
  auto found = frame ? frames_.find(frame->GetIdentifier()) : frames_.end();
  return found != frames_.end() && found->second.shown
             ? found->second.painter.get()
             : nullptr;
}

bool FramePainter::BoxOf(RendererFrame* frame, litehtml::position* box) const {
  const SubFrame* sub = Find(frame);
  if (!sub || !sub->shown)
    return false;
  *box = sub->box;
  return true;
}

// Needed when a browser goes away, because Prune clears just the entries of the browser it is
// given.
void FramePainter::ForgetBrowser(int browser_id) {
  for (auto it = frames_.begin(); it != frames_.end();) {
    if (it->second.browser_id == browser_id)
      it = frames_.erase(it);
    else
      ++it;
  }
}

}  // namespace cef_runtime
