/*
 * Turns a select element's options into rows and draws them with cairo. PaintOpenSelectList finds
 * the select marked as open in the document, works out the list's rectangle and hands its rows to
 * PaintSelectRows between drawing the white ground and the grey frame. PaintSelectRows keeps no
 * state, so a list box can use it with its own rectangle. Both paint in the same fixed row height,
 * which is what keeps row index and vertical position convertible into each other.
 */
#include "layout/select_list_painter.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

#include "layout/layout_container.h"
#include "layout/paint_markup_attributes.h"

namespace cef_runtime {
namespace {

bool IsTag(const litehtml::element::ptr& element, const char* tag) {
  return element && element->get_tagName() &&
         strcasecmp(element->get_tagName(), tag) == 0;
}

// Walks the children in document order and recurses into optgroups, so nested options end up in
// one flat list. `group_disabled` is passed down: an option under a disabled group is disabled
// even without the attribute itself. Children with other tags are skipped along with what they
// contain.
void AddOptions(const litehtml::element::ptr& parent,
                bool group_disabled,
                std::vector<SelectRow>* rows) {
  for (size_t i = 0; i < parent->get_children_count(); ++i) {
    litehtml::element::ptr child = parent->get_child(static_cast<int>(i));
    if (IsTag(child, "optgroup")) {
      AddOptions(child, group_disabled || child->get_attr("disabled"), rows);
    } else if (IsTag(child, "option")) {
      SelectRow row;
      child->get_text(row.text);
      row.selected = child->get_attr("selected") != nullptr;
      row.disabled = group_disabled || child->get_attr("disabled") != nullptr;
      rows->push_back(std::move(row));
    }
  }
}

}  // namespace

std::vector<SelectRow> SelectRowsOf(const litehtml::element::ptr& select) {
  std::vector<SelectRow> rows;
  if (select)
    AddOptions(select, false, &rows);
  return rows;
}

// `multiple` counts by its presence, whatever its value. A size of "4" gives a list box, while "1"
// or text that is no number (atoi yields 0) leaves a drop-down.
bool IsListBoxSelect(const litehtml::element* select) {
  if (!select)
    return false;
  const char* size = select->get_attr("size");
  return select->get_attr("multiple") || (size && std::atoi(size) > 1);
}

void PaintSelectRows(cairo_t* cr,
                     const litehtml::position& box,
                     const std::vector<SelectRow>& rows,
                     int highlighted,
                     litehtml::uint_ptr font,
                     LayoutContainer* container) {
  if (!cr || !container)
    return;
  cairo_save(cr);
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_clip(cr);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int top = box.y + static_cast<int>(i) * kSelectRowHeight;
    // Rows wholly below the box end the loop; one that is partly inside is cut by the clip. In a
    // box 50 high, rows start at 0, 18 and 36, and the fourth, at 54, stops it.
    if (top >= box.bottom())
      break;
    // A highlighted row replaces the selected marks; these show only while `highlighted` is
    // negative.
    const bool marked = static_cast<int>(i) == highlighted ||
                        (highlighted < 0 && rows[i].selected);
    if (marked) {
      cairo_set_source_rgb(cr, 0.0, 0.46, 0.84);
      cairo_rectangle(cr, box.x, top, box.width, kSelectRowHeight);
      cairo_fill(cr);
    }
    // Marked is tested first, so a disabled row under the highlight is white, not grey.
    const litehtml::web_color color =
        marked             ? litehtml::web_color(255, 255, 255)
        : rows[i].disabled ? litehtml::web_color(160, 160, 160)
                           : litehtml::web_color(0, 0, 0);
    container->DrawTextAt(cr, rows[i].text, font, color, box.x + 3, top + 1);
  }
  cairo_restore(cr);
}

void PaintOpenSelectList(cairo_t* cr,
                         const litehtml::document::ptr& document,
                         LayoutContainer* container,
                         int scroll_y) {
  if (!cr || !document || !document->root())
    return;
  const std::string selector =
      std::string("select[") + kPaintedOpenListAttribute + "]";
  litehtml::element::ptr select = document->root()->select_one(selector);
  if (!select)
    return;
  const std::vector<SelectRow> rows = SelectRowsOf(select);
  if (rows.empty())
    return;
  const litehtml::position placement = select->get_placement();
  // The list hangs from the select's bottom edge, moved from page to view coordinates: a bottom at
  // 300 with a scroll of 120 starts it at 180. Five rows make it 90 high.
  litehtml::position list(placement.x, placement.bottom() - scroll_y,
                          placement.width,
                          static_cast<int>(rows.size()) * kSelectRowHeight);
  const int highlighted =
      std::atoi(select->get_attr(kPaintedOpenListAttribute, "0"));
  // A white list with a grey frame, rows over it.
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, list.x, list.y, list.width, list.height);
  cairo_fill(cr);
  litehtml::font_metrics fm;
  PaintSelectRows(cr, list, rows, highlighted, select->get_font(&fm),
                  container);
  // The frame comes last so that a marked row cannot cover it. The half pixel offsets centre the
  // one pixel line on whole pixels, which keeps it sharp.
  cairo_set_source_rgb(cr, 0.46, 0.46, 0.46);
  cairo_set_line_width(cr, 1);
  cairo_rectangle(cr, list.x + 0.5, list.y + 0.5, list.width - 1,
                  list.height - 1);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace cef_runtime
