/*
 * Gives engine elements scrolling by wrapping them in a template that shifts painting and hit
 * testing by the same offset, in opposite directions. The wrapper reads its overflow from style,
 * its offset from the shared ScrollPositions and its content size from a measurement cached there.
 * The free geometry functions supply these values and clamp stored offsets to the current layout,
 * so painting and scroll queries agree. CreateScrollBoxElement decides which tags get a wrapper;
 * the rest keep the engine's element.
 */
#include "layout/scroll_box_element.h"

#include <cairo.h>
#include <litehtml/el_div.h>
#include <litehtml/el_para.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <set>

#include "layout/paint_markup_attributes.h"

namespace cef_runtime {
namespace {

// Matching ignores case, and a missing or unrecognised value counts as visible. The value clip is
// treated like hidden, and overlay like auto.
OverflowMode ModeOf(const char* value) {
  if (!value)
    return OverflowMode::kVisible;
  if (strcasecmp(value, "hidden") == 0 || strcasecmp(value, "clip") == 0)
    return OverflowMode::kHidden;
  if (strcasecmp(value, "auto") == 0 || strcasecmp(value, "overlay") == 0)
    return OverflowMode::kAuto;
  if (strcasecmp(value, "scroll") == 0)
    return OverflowMode::kScroll;
  return OverflowMode::kVisible;
}

// Grows *right and *bottom over the border box of every visible
// descendant of `element`, whose content box starts at (x, y) in document
// coordinates; descendants of boxes that clip are not seen.
void CoverDescendants(const litehtml::element& element,
                      int x,
                      int y,
                      int* right,
                      int* bottom) {
  const size_t count = element.get_children_count();
  for (size_t i = 0; i < count; ++i) {
    litehtml::element::ptr child = element.get_child(static_cast<int>(i));
    // Skipping an invisible child skips its whole subtree too.
    if (!child || !child->is_visible())
      continue;
    // A child's position is relative to its parent's content box.
    const litehtml::position& at = child->get_position();
    const int child_x = x + at.x;
    const int child_y = y + at.y;
    // The child's position marks its content box, so only the right and bottom padding and border
    // are added. Left and top are not tracked, because offsets never go below 0.
    const int box_right =
        child_x + at.width + child->padding_right() + child->border_right();
    const int box_bottom =
        child_y + at.height + child->padding_bottom() + child->border_bottom();
    // An empty box adds no extent of its own, but its descendants are still visited below.
    if (at.width > 0 || at.height > 0) {
      *right = std::max(*right, box_right);
      *bottom = std::max(*bottom, box_bottom);
    }
    // Content of a clipping child scrolls inside that child. One 100 high that holds 900 of
    // content adds just its own border box here.
    if (!OverflowOf(*child).clips())
      CoverDescendants(*child, child_x, child_y, right, bottom);
  }
}

// Tags whose engine element has behaviour of its own (tables, images,
// links, the root and body, which scroll with the frame): not wrapped.
bool KeepsEngineElement(const std::string& tag) {
  static const std::set<std::string> kOwn = {
      "a",   "base",  "body",   "br",    "font",  "html",
      "img", "link",  "script", "style", "table", "td",
      "th",  "title", "tr",     "tbody", "thead", "tfoot"};
  // The set holds lower-case names, so TABLE must be lowered to match. The cast to unsigned char
  // matters because tolower is undefined for negative char values.
  std::string lower = tag;
  for (char& c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return kOwn.count(lower) != 0;
}

void PaintScrollbars(cairo_t* cr,
                     const litehtml::position& box,
                     const BoxOverflow& overflow,
                     const litehtml::size& content,
                     ScrollOffset offset) {
  const bool overflows_x = content.width > box.width;
  const bool overflows_y = content.height > box.height;
  // Mode scroll shows a bar even when everything fits, auto only on overflow, and hidden never.
  const bool bar_y = overflow.y == OverflowMode::kScroll ||
                     (overflow.y == OverflowMode::kAuto && overflows_y);
  const bool bar_x = overflow.x == OverflowMode::kScroll ||
                     (overflow.x == OverflowMode::kAuto && overflows_x);
  const int t = kScrollbarThickness;
  // The thumb is inset by 2 on each side across the bar, so a bar 10 thick has a thumb 6 thick.
  auto paint_bar = [cr](double x, double y, double w, double h,
                        double thumb_start, double thumb_length,
                        bool vertical) {
    cairo_set_source_rgb(cr, 0.94, 0.94, 0.94);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.55, 0.55, 0.55);
    if (vertical)
      cairo_rectangle(cr, x + 2, y + thumb_start, w - 4, thumb_length);
    else
      cairo_rectangle(cr, x + thumb_start, y + 2, thumb_length, h - 4);
    cairo_fill(cr);
  };
  // The thumb shows which part of the content is in view.
  auto thumb = [](int track, int view, int whole, int at, double* start,
                  double* length) {
    // Content that fits gets a thumb filling the track, which also keeps the division by whole -
    // view away from zero. Otherwise track 200, view 200 and whole 800 give a length of 50, and
    // offset 300 of 600 puts its start at 75. The length is at least 16 so that long content keeps
    // a visible thumb, but no more than the track.
    if (whole <= view || track <= 0) {
      *start = 0;
      *length = track;
      return;
    }
    *length = std::max(16.0, static_cast<double>(track) * view / whole);
    *length = std::min<double>(*length, track);
    *start = (track - *length) * at / (whole - view);
  };
  // Saving and restoring keeps the bar colours from leaking into later drawing on the same
  // context.
  cairo_save(cr);
  // A box narrower than the bar gets none, as the bar would stick out on the left.
  if (bar_y && box.width >= t) {
    // With both bars shown each track stops short of the corner, so they do not overlap: a box 200
    // high has a track of 190.
    const int track = box.height - (bar_x ? t : 0);
    double start = 0, length = 0;
    thumb(track, box.height, content.height, offset.y, &start, &length);
    paint_bar(box.right() - t, box.y, t, track, start, length, true);
  }
  if (bar_x && box.height >= t) {
    const int track = box.width - (bar_y ? t : 0);
    double start = 0, length = 0;
    thumb(track, box.width, content.width, offset.x, &start, &length);
    paint_bar(box.x, box.bottom() - t, track, t, start, length, false);
  }
  cairo_restore(cr);
}

// An engine element whose content scrolls when its overflow clips it.
// The engine's own clipping (to the content box, and only for the
// overflow shorthand) is replaced by a clip to the padding box.
template <class Base>
class ScrollBox : public Base {
 public:
  ScrollBox(const std::shared_ptr<litehtml::document>& doc,
            const ScrollPositions* positions)
      : Base(doc), positions_(positions) {}

  void draw_children(litehtml::uint_ptr hdc,
                     int x,
                     int y,
                     const litehtml::position* clip,
                     litehtml::draw_flag flag,
                     int zindex) override {
    // Taken from the style properties and not from m_overflow, which is changed for a while
    // further down.
    const BoxOverflow overflow = OverflowOf(*this);
    if (!overflow.clips()) {
      Base::draw_children(hdc, x, y, clip, flag, zindex);
      return;
    }
    // m_pos is relative to the parent, whose origin on the canvas is (x, y). The box is not
    // shifted by the offset, so the clip and the scrollbars stay still while the content moves.
    litehtml::position box = this->m_pos;
    box.x += x;
    box.y += y;
    box += this->m_padding;
    const ScrollOffset offset = EffectiveScrollOffset(*this, *positions_);
    litehtml::document_container* container = this->get_document()->container();
    // Must be matched by the del_clip at the end; an early return between them would leave the
    // clip on for whatever is painted next.
    container->set_clip(box, litehtml::border_radiuses(), true, true);
    // Set to visible so that the base class does not add its own clip to the content box, and put
    // back after the call.
    const litehtml::overflow engine_overflow = this->m_overflow;
    this->m_overflow = litehtml::overflow_visible;
    // What lies outside the box is not drawn at all.
    litehtml::position visible = box;
    // Intersects the box with the caller's clip. A box spanning 100 to 300 and a clip from 250 to
    // 600 leave 250 with width 50; if they do not meet, the width is held at 0 instead of going
    // negative.
    if (clip) {
      const int left = std::max(box.x, clip->x);
      const int top = std::max(box.y, clip->y);
      visible = litehtml::position(
          left, top, std::max(0, std::min(box.right(), clip->right()) - left),
          std::max(0, std::min(box.bottom(), clip->bottom()) - top));
    }
    // Subtracting the offset moves content back: something at 500 with offset 300 is drawn at 200.
    // The visible area is passed unshifted, because it is where pixels may land.
    Base::draw_children(hdc, x - offset.x, y - offset.y, &visible, flag,
                        zindex);
    this->m_overflow = engine_overflow;
    // The bar goes over the content, once per paint (inline content is
    // the last of a box's own layers).
    if (flag == litehtml::draw_inlines && hdc) {
      PaintScrollbars(reinterpret_cast<cairo_t*>(hdc), box, overflow,
                      MeasuredScrollSizeOf(*this, *positions_), offset);
    }
    container->del_clip();
  }

  litehtml::element::ptr get_child_by_point(int x,
                                            int y,
                                            int client_x,
                                            int client_y,
                                            litehtml::draw_flag flag,
                                            int zindex) override {
    if (!OverflowOf(*this).clips())
      return Base::get_child_by_point(x, y, client_x, client_y, flag, zindex);
    // x, y are in the coordinates of this element's position.
    litehtml::position box = this->m_pos;
    box += this->m_padding;
    // Content scrolled out of the padding box is not painted, so it must not be hit either. The
    // right and bottom edges lie outside: a box from 0 with width 100 accepts x up to 99.
    if (x < box.x || y < box.y || x >= box.right() || y >= box.bottom())
      return nullptr;
    const ScrollOffset offset = EffectiveScrollOffset(*this, *positions_);
    const litehtml::overflow engine_overflow = this->m_overflow;
    this->m_overflow = litehtml::overflow_visible;
    // Adds the offset that draw_children subtracts, so the hit matches what is painted: y 20 in a
    // box scrolled by 300 looks up 320. The client coordinates are passed on unchanged.
    litehtml::element::ptr found = Base::get_child_by_point(
        x + offset.x, y + offset.y, client_x, client_y, flag, zindex);
    this->m_overflow = engine_overflow;
    return found;
  }

 private:
  // Not owned, so the ScrollPositions must outlive every element that was given it.
  const ScrollPositions* positions_;
};

}  // namespace

// Passing false asks for the element's own value, without inheritance. An overflow-x or overflow-y
// that is present wins over the shorthand, whatever order they were declared in.
BoxOverflow OverflowOf(const litehtml::element& element) {
  const OverflowMode both =
      ModeOf(element.get_style_property(_t("overflow"), false, nullptr));
  const char* x = element.get_style_property(_t("overflow-x"), false, nullptr);
  const char* y = element.get_style_property(_t("overflow-y"), false, nullptr);
  BoxOverflow overflow;
  overflow.x = x ? ModeOf(x) : both;
  overflow.y = y ? ModeOf(y) : both;
  // After these two steps either both axes are visible or neither is. With only overflow-y: scroll
  // given, x becomes auto.
  if (overflow.x == OverflowMode::kVisible &&
      overflow.y != OverflowMode::kVisible)
    overflow.x = OverflowMode::kAuto;
  if (overflow.y == OverflowMode::kVisible &&
      overflow.x != OverflowMode::kVisible)
    overflow.y = OverflowMode::kAuto;
  return overflow;
}

litehtml::position PaddingBoxOf(const litehtml::element& element) {
  litehtml::position box = element.get_placement();
  box += element.get_paddings();
  return box;
}

litehtml::size ScrollSizeOf(const litehtml::element& element) {
  const litehtml::position box = PaddingBoxOf(element);
  // Starting from the padding box means the result is never smaller than it, so limits derived
  // from it do not go negative.
  int right = box.right();
  int bottom = box.bottom();
  const litehtml::position content = element.get_placement();
  CoverDescendants(element, content.x, content.y, &right, &bottom);
  // Content reaching past the padding box ends with the padding after it.
  if (right > box.right())
    right += element.padding_right();
  if (bottom > box.bottom())
    bottom += element.padding_bottom();
  // For example, a padding box from 100 to 300 with content down to 600 and bottom padding 10
  // gives a height of 510, which leaves 310 to scroll.
  litehtml::size whole;
  whole.width = right - box.x;
  whole.height = bottom - box.y;
  return whole;
}

// Avoids walking the subtree on every paint and query. The key is the element's address, so a kept
// size is right only while that element lives and its layout stands.
litehtml::size MeasuredScrollSizeOf(const litehtml::element& element,
                                    const ScrollPositions& positions) {
  litehtml::size whole;
  if (!positions.FindMeasure(&element, &whole.width, &whole.height)) {
    whole = ScrollSizeOf(element);
    positions.KeepMeasure(&element, whole.width, whole.height);
  }
  return whole;
}

ScrollOffset EffectiveScrollOffset(const litehtml::element& element,
                                   const ScrollPositions& positions) {
  const int index = PaintedIndexOf(element);
  if (index < 0 || !OverflowOf(element).clips())
    return ScrollOffset();
  const ScrollOffset stored = positions.Get(index);
  // An unscrolled box returns here without being measured, which spares most of the work.
  if (stored == ScrollOffset())
    return stored;
  const litehtml::position box = PaddingBoxOf(element);
  const litehtml::size whole = MeasuredScrollSizeOf(element, positions);
  // Stored 900 with content 500 high in a box of 200 is shown at 300. Nothing is written back, so
  // callers that compare offsets store this value first.
  ScrollOffset offset;
  offset.x = std::max(0, std::min(stored.x, whole.width - box.width));
  offset.y = std::max(0, std::min(stored.y, whole.height - box.height));
  return offset;
}

std::shared_ptr<litehtml::element> CreateScrollBoxElement(
    const std::string& tag_name,
    const std::shared_ptr<litehtml::document>& doc,
    const ScrollPositions* positions) {
  // Without positions there is nowhere to read offsets from, so the engine's elements are used
  // throughout.
  if (!positions || tag_name.empty() || KeepsEngineElement(tag_name))
    return nullptr;
  // The div and p wrappers derive from the engine's classes for those tags to keep their special
  // handling; other tags get the generic one.
  if (strcasecmp(tag_name.c_str(), "div") == 0)
    return std::make_shared<ScrollBox<litehtml::el_div>>(doc, positions);
  if (strcasecmp(tag_name.c_str(), "p") == 0)
    return std::make_shared<ScrollBox<litehtml::el_para>>(doc, positions);
  return std::make_shared<ScrollBox<litehtml::html_tag>>(doc, positions);
}

}  // namespace cef_runtime
