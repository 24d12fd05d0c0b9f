// The page's text as the user selects it: the words and spaces the layout
// placed (its text runs, in document order), the place in that text
// nearest a point (where a press or drag of the pointer puts a selection
// end), and the selection painted as a highlight over the runs it covers.
// Text of elements styled user-select:none is never selected.
#ifndef CEF_RUNTIME_SRC_PAINT_PAGE_TEXT_SELECTION_H_
#define CEF_RUNTIME_SRC_PAINT_PAGE_TEXT_SELECTION_H_

#include <cairo.h>
#include <litehtml.h>

#include <string>
#include <vector>

#include "style/page_interaction.h"

namespace cef_runtime {

class LayoutContainer;

// One word or space the layout placed.
struct PageTextRun {
  litehtml::element::ptr run;
  litehtml::position box;  // document coordinates
  std::string text;        // UTF-8
  int element = -1;        // index of the element holding it (-1: generated)
  int group = 0;           // its text group in that element
  int group_offset = 0;    // UTF-16 units of the group before it
  int length = 0;          // UTF-16 units
  bool selectable = true;  // not user-select:none
};

// Every run of `document` in document order, hidden ones left out.
std::vector<PageTextRun> CollectTextRuns(
    const litehtml::document::ptr& document);

// The selectable place nearest the document point (x, y) (client_x,
// client_y: the same point in the view), preferring text of the element under
// the point; false when there is no selectable text there.
bool TextPointAt(const litehtml::document::ptr& document,
                 LayoutContainer* container,
                 int x,
                 int y,
                 int client_x,
                 int client_y,
                 PageTextPoint* point);

// The indexes of the elements styled user-select:none whose parent is not:
// the page's text under them is never selected.
std::vector<int> UnselectableElements(const litehtml::document::ptr& document);

// Paints the selection from `anchor` to `focus` as a translucent highlight
// over the runs it covers; the document is drawn shifted left by scroll_x
// and up by scroll_y.
void PaintTextSelection(cairo_t* cr,
                        const litehtml::document::ptr& document,
                        LayoutContainer* container,
                        const PageTextPoint& anchor,
                        const PageTextPoint& focus,
                        int scroll_x,
                        int scroll_y);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_PAINT_PAGE_TEXT_SELECTION_H_
