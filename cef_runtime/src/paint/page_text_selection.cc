/*
 * Maps between view points, places in the page's text and highlighted boxes. CollectTextRuns walks
 * the layout tree and lists the visible text runs in document order, each with its element, its
 * group and its UTF-16 offset in that group. TextPointAt picks the run nearest a point and has
 * pango turn the x into an offset; PaintTextSelection goes the other way, locating both ends among
 * freshly collected runs and filling the boxes between them. A text point holds no pointer into
 * the tree, so it can still be located after a rebuild.
 */
#include "paint/page_text_selection.h"

// After litehtml.h, which it needs first.
#include <el_text.h>

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "layout/form_control_element.h"
#include "layout/layout_container.h"
#include "layout/layout_update.h"
#include "layout/paint_markup_attributes.h"
#include "layout/text_control_painter.h"

namespace cef_runtime {
namespace {

// The highlight over selected page text (translucent: the text shows).
constexpr double kHighlightRed = 0.0, kHighlightGreen = 0.4,
                 kHighlightBlue = 1.0, kHighlightAlpha = 0.3;

bool IsTextRun(const litehtml::element::ptr& element) {
  return dynamic_cast<litehtml::el_text*>(element.get()) != nullptr;
}

// Controls draw their own text (values, options, fallback content): none
// of it is page text.
bool IsControl(const litehtml::element::ptr& element) {
  return dynamic_cast<FormControlElement*>(element.get()) != nullptr;
}

bool UserSelectNone(const litehtml::element::ptr& element) {
  // The inherited value is asked for, so an element inside an unselectable block counts as
  // unselectable too.
  const char* value =
      element ? element->get_style_property(_t("user-select"), true, nullptr)
              : nullptr;
  return value && std::strcmp(value, "none") == 0;
}

// A pango layout of one run's text in its font.
PangoLayout* RunLayout(LayoutContainer* container, const PageTextRun& run) {
  // The caller owns the returned layout and must unref it. Null means there is no font or
  // measuring context, and each caller has its own fallback.
  const PangoFontDescription* font =
      container ? container->FontDescription(run.run->get_font()) : nullptr;
  if (!font || !container->measure_context())
    return nullptr;
  PangoLayout* layout = pango_cairo_create_layout(container->measure_context());
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, run.text.c_str(),
                        static_cast<int>(run.text.size()));
  return layout;
}

// The x of UTF-16 offset `offset` into the run, relative to its box.
int RunX(LayoutContainer* container, const PageTextRun& run, int offset) {
  // Both ends are answered from the box itself, so a fully selected run is highlighted over
  // exactly its box.
  if (offset <= 0)
    return 0;
  if (offset >= run.length)
    return run.box.width;
  PangoLayout* layout = RunLayout(container, run);
  // Without a layout the characters are taken as equally wide: offset 4 of 10 in a box 80 wide
  // gives 32.
  if (!layout)
    return run.box.width * offset / std::max(1, run.length);
  PangoRectangle pos;
  // Pango counts UTF-8 bytes while offsets count UTF-16 units: after one "é" the offset is 1 but
  // the byte index is 2.
  pango_layout_index_to_pos(
      layout, static_cast<int>(MeasureUtf16Prefix(run.text, offset).bytes),
      &pos);
  g_object_unref(layout);
  return std::min(run.box.width, PANGO_PIXELS(pos.x));
}

// The UTF-16 offset into the run nearest box-relative x.
int RunOffsetAt(LayoutContainer* container, const PageTextRun& run, int x) {
  if (x <= 0)
    return 0;
  if (x >= run.box.width)
    return run.length;
  PangoLayout* layout = RunLayout(container, run);
  if (!layout)
    return 0;
  int index = 0, trailing = 0;
  // Pango wants its own units, PANGO_SCALE to a pixel. It returns the byte index of the character
  // hit, and in trailing how many characters to step over when the point lies in the later half.
  pango_layout_xy_to_index(layout, x * PANGO_SCALE, 0, &index, &trailing);
  g_object_unref(layout);
  const char* text = run.text.c_str();
  const char* at = text + std::min<size_t>(index, run.text.size());
  // A point past a character's middle is after it.
  for (; trailing > 0 && *at; --trailing)
    at = g_utf8_next_char(at);
  return static_cast<int>(Utf16Length(run.text, at - text));
}

// The run and run offset of a text point, as an ordinal into `runs`.
bool Locate(const std::vector<PageTextRun>& runs,
            const PageTextPoint& point,
            std::pair<size_t, int>* at) {
  // With runs of length 6 at group offset 0 and length 5 at 6, offset 8 lands in the second run at
  // 2, and offset 6 stays at the end of the first. An offset beyond the last run of the group is
  // held at that run's end. False means that no run of the element and group is left.
  bool found = false;
  for (size_t i = 0; i < runs.size(); ++i) {
    const PageTextRun& run = runs[i];
    if (run.element != point.element || run.group != point.group)
      continue;
    *at = {i,
           std::max(0, std::min(point.offset - run.group_offset, run.length))};
    found = true;
    if (point.offset <= run.group_offset + run.length)
      return true;
  }
  return found;
}

}  // namespace

std::vector<PageTextRun> CollectTextRuns(
    const litehtml::document::ptr& document) {
  std::vector<PageTextRun> runs;
  if (!document || !document->root())
    return runs;
  // Depth first in document order, without recursion: deep pages must not
  // exhaust the stack.
  struct Visit {
    litehtml::element::ptr element;
    size_t next_child;
    int group;
    int group_length;
    bool in_text;
    bool user_select_none;
  };
  std::vector<Visit> stack;
  stack.push_back(
      {document->root(), 0, 0, 0, false, UserSelectNone(document->root())});
  while (!stack.empty()) {
    // This reference is good until the push_back at the end of the loop, which may move the
    // stack's storage; each round takes it anew.
    Visit& visit = stack.back();
    if (visit.next_child >= visit.element->get_children_count()) {
      stack.pop_back();
      continue;
    }
    litehtml::element::ptr child =
        visit.element->get_child(static_cast<int>(visit.next_child++));
    if (!child)
      continue;
    if (IsTextRun(child)) {
      // A group is a stretch of an element's text that no child element of the markup interrupts.
      // In a paragraph holding "one", a bold "two" and "three", "one" is group 0 of the paragraph,
      // "three" its group 1, and "two" is group 0 of the bold element.
      if (!visit.in_text) {
        visit.in_text = true;
        visit.group_length = 0;
      }
      PageTextRun run;
      child->get_text(run.text);
      run.length = static_cast<int>(Utf16Length(run.text, run.text.size()));
      run.element = PaintedIndexOf(*visit.element);
      run.group = visit.group;
      run.group_offset = visit.group_length;
      // Counted before the visibility test: hidden text yields no run but still takes up its
      // offsets, so later runs of the group keep theirs.
      visit.group_length += run.length;
      if (!child->is_visible())
        continue;
      run.run = child;
      run.box = child->get_placement();
      run.selectable = run.element >= 0 && !visit.user_select_none;
      runs.push_back(std::move(run));
      continue;
    }
    // Only elements of the page's markup part its text into groups.
    if (PaintedIndexOf(*child) >= 0 && visit.in_text) {
      // Reached just when text came before, so neighbouring elements with no text between them do
      // not create empty groups. Hidden elements and controls part the text as well, although they
      // are not entered.
      visit.in_text = false;
      ++visit.group;
    }
    if (!child->is_visible() || IsControl(child))
      continue;
    stack.push_back({child, 0, 0, 0, false,
                     visit.user_select_none || UserSelectNone(child)});
  }
  return runs;
}

std::vector<int> UnselectableElements(const litehtml::document::ptr& document) {
  std::vector<int> found;
  if (!document || !document->root())
    return found;
  std::vector<litehtml::element::ptr> stack = {document->root()};
  while (!stack.empty()) {
    litehtml::element::ptr element = stack.back();
    stack.pop_back();
    if (UserSelectNone(element)) {
      const int index = PaintedIndexOf(*element);
      // An element without an index cannot be reported, so the walk goes on into its children,
      // which may have one.
      if (index >= 0) {
        found.push_back(index);
        continue;  // Everything under it is unselectable too.
      }
    }
    // Pushed last to first, so that the stack hands the children out in document order.
    for (size_t i = element->get_children_count(); i-- > 0;) {
      litehtml::element::ptr child = element->get_child(static_cast<int>(i));
      if (child && !IsTextRun(child))
        stack.push_back(child);
    }
  }
  return found;
}

bool TextPointAt(const litehtml::document::ptr& document,
                 LayoutContainer* container,
                 int x,
                 int y,
                 int client_x,
                 int client_y,
                 PageTextPoint* point) {
  if (!document || !document->root())
    return false;
  litehtml::element::ptr hit =
      document->root()->get_element_by_point(x, y, client_x, client_y);
  if (!hit || UserSelectNone(hit) || IsControl(hit))
    return false;
  const std::vector<PageTextRun> runs = CollectTextRuns(document);
  // Tells whether the run lies under the element hit, by climbing from the run's parent.
  auto inside_hit = [&hit](const PageTextRun& run) {
    for (litehtml::element::ptr up = run.run->parent(); up; up = up->parent()) {
      if (up == hit)
        return true;
    }
    return false;
  };
  // The nearest run: on the point's line first, then the nearest line.
  const PageTextRun* best = nullptr;
  long best_score = LONG_MAX;
  // The first pass considers runs inside the element hit; if it holds no usable run, the second
  // pass takes in the whole page.
  for (int pass = 0; pass < 2 && !best; ++pass) {
    for (const PageTextRun& run : runs) {
      if (!run.selectable || run.box.height <= 0 ||
          (pass == 0 && !inside_hit(run)))
        continue;
      // The distance is 0 inside the box and at least 1 outside: for a box from 100 to 120, y = 95
      // gives 5, 110 gives 0 and 120 gives 1, as the bottom edge is already outside.
      const long dy = y < run.box.y           ? run.box.y - y
                      : y >= run.box.bottom() ? y - run.box.bottom() + 1
                                              : 0;
      const long dx = x < run.box.x          ? run.box.x - x
                      : x >= run.box.right() ? x - run.box.right() + 1
                                             : 0;
      // One pixel of vertical distance outweighs nearly 100000 across, so a run on the point's
      // line wins over a closer one on another line. On equal scores the earlier run stays.
      const long score = dy * 100000 + dx;
      if (score < best_score) {
        best_score = score;
        best = &run;
      }
    }
  }
  if (!best)
    return false;
  point->element = best->element;
  point->group = best->group;
  point->offset =
      best->group_offset + RunOffsetAt(container, *best, x - best->box.x);
  return true;
}

void PaintTextSelection(cairo_t* cr,
                        const litehtml::document::ptr& document,
                        LayoutContainer* container,
                        const PageTextPoint& anchor,
                        const PageTextPoint& focus,
                        int scroll_x,
                        int scroll_y) {
  if (!cr || !anchor.valid() || !focus.valid() || anchor == focus)
    return;
  const std::vector<PageTextRun> runs = CollectTextRuns(document);
  std::pair<size_t, int> start, end;
  if (!Locate(runs, anchor, &start) || !Locate(runs, focus, &end))
    return;
  // Pairs compare by run, then by offset, so a selection dragged backwards is painted like one
  // dragged forwards.
  if (end < start)
    std::swap(start, end);
  cairo_save(cr);
  cairo_set_source_rgba(cr, kHighlightRed, kHighlightGreen, kHighlightBlue,
                        kHighlightAlpha);
  for (size_t i = start.first; i <= end.first && i < runs.size(); ++i) {
    const PageTextRun& run = runs[i];
    if (!run.selectable)
      continue;
    // Only the end runs are cut: from offset 3 of run 2 to offset 5 of run 4, run 2 is covered
    // from 3 on, run 3 wholly and run 4 up to 5.
    const int from = i == start.first ? start.second : 0;
    const int to = i == end.first ? end.second : run.length;
    if (from >= to)
      continue;
    const int left = RunX(container, run, from);
    const int right = RunX(container, run, to);
    if (right <= left)
      continue;
    // Run boxes are in document coordinates, hence the scroll offsets.
    cairo_rectangle(cr, run.box.x - scroll_x + left, run.box.y - scroll_y,
                    right - left, run.box.height);
  }
  // One fill for all the rectangles: where boxes overlap, the translucent colour is laid on once
  // and does not darken.
  cairo_fill(cr);
  cairo_restore(cr);
}

}  // namespace cef_runtime
