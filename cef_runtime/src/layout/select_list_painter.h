// Paints the option rows of a select: the open drop-down list of a select
// (over the page, under the select's box) and the rows of a list box
// (`multiple` or size > 1) inside its own box. Rows are kSelectRowHeight
// view pixels high, as the page script that hit-tests them assumes.
#ifndef CEF_RUNTIME_SRC_LAYOUT_SELECT_LIST_PAINTER_H_
#define CEF_RUNTIME_SRC_LAYOUT_SELECT_LIST_PAINTER_H_

#include <cairo.h>
#include <litehtml.h>

#include <string>
#include <vector>

namespace cef_runtime {

class LayoutContainer;

// Height of one option row, in view pixels (listRowHeight in
// script/js/select_control.js).
constexpr int kSelectRowHeight = 18;

struct SelectRow {
  std::string text;
  bool selected = false;
  bool disabled = false;
};

// The option rows of a laid-out select element, in document order
// (options inside optgroups included).
std::vector<SelectRow> SelectRowsOf(const litehtml::element::ptr& select);

// Whether a select shows as a list box rather than a drop-down.
bool IsListBoxSelect(const litehtml::element* select);

// Paints `rows` from the top of `box` downwards, clipped to `box`; the
// `highlighted` row (-1: none) and selected rows are marked.
void PaintSelectRows(cairo_t* cr,
                     const litehtml::position& box,
                     const std::vector<SelectRow>& rows,
                     int highlighted,
                     litehtml::uint_ptr font,
                     LayoutContainer* container);

// Paints the option list of the open select of `document` (the one whose
// painted markup marks it open) under its box; `scroll_y` is the view's
// scroll offset.
void PaintOpenSelectList(cairo_t* cr,
                         const litehtml::document::ptr& document,
                         LayoutContainer* container,
                         int scroll_y);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_LAYOUT_SELECT_LIST_PAINTER_H_
