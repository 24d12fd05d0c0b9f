// The user's interaction state that styles and paints the page without
// being part of its markup: the hovered element (:hover with its
// ancestors), the pressed one (:active with its ancestors), the focused
// one (:focus, and :focus-within up its ancestors) and the document's text
// selection. Elements are named by the index the page gave them in its
// markup (data-qor-node), so the state survives a rebuild of the layout
// tree and is applied to each new tree.
#ifndef CEF_RUNTIME_SRC_STYLE_PAGE_INTERACTION_H_
#define CEF_RUNTIME_SRC_STYLE_PAGE_INTERACTION_H_

#include <litehtml.h>

#include <functional>

namespace cef_runtime {

// A place in the page's text: offset `offset` (UTF-16 code units) into
// text group `group` of the element of index `element`. A text group is a
// maximal run of text children not separated by a child element.
struct PageTextPoint {
  int element = -1;
  int group = 0;
  int offset = 0;

  bool valid() const { return element >= 0; }
  bool operator==(const PageTextPoint& other) const {
    return element == other.element && group == other.group &&
           offset == other.offset;
  }
  bool operator!=(const PageTextPoint& other) const {
    return !(*this == other);
  }
};

struct PageInteraction {
  int hovered = -1;
  int active = -1;
  int focused = -1;
  // The document selection, from anchor to focus; none when either is
  // invalid.
  PageTextPoint selection_anchor;
  PageTextPoint selection_focus;

  bool SameStyles(const PageInteraction& other) const {
    return hovered == other.hovered && active == other.active &&
           focused == other.focused;
  }
  bool operator==(const PageInteraction& other) const {
    return SameStyles(other) && selection_anchor == other.selection_anchor &&
           selection_focus == other.selection_focus;
  }
  bool operator!=(const PageInteraction& other) const {
    return !(*this == other);
  }
};

// The element of `document` the page gave an index, or null.
using PaintedElementFinder = std::function<litehtml::element::ptr(int index)>;

// Gives the elements of `document` the pseudo-classes of `state` (taking
// those of `previous` away) and restyles what they change. True when a
// style changed: the document then needs laying out again.
bool ApplyInteractionStyles(const litehtml::document::ptr& document,
                            const PaintedElementFinder& find,
                            const PageInteraction& previous,
                            const PageInteraction& state);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_STYLE_PAGE_INTERACTION_H_
