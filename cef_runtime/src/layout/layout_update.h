// Keeps a frame's live layout tree in step with its document without
// parsing the whole page again: a form control's live state (value,
// selection, checked) is set on its element in place, and an element whose
// attributes or children changed gets its subtree built anew from its
// markup and styled as a parse of the whole page would style it. Where that
// cannot be done faithfully (tables, stylesheets with media queries or
// sibling selectors, markup the parser would restructure) an update is
// refused and the caller lays the page out anew.
#ifndef CEF_RUNTIME_SRC_LAYOUT_LAYOUT_UPDATE_H_
#define CEF_RUNTIME_SRC_LAYOUT_LAYOUT_UPDATE_H_

#include <litehtml.h>

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace cef_runtime {

class LayoutContainer;

// One change of the page's document, the element named by the index the
// page gave it (its data-qor-node attribute).
struct LayoutChange {
  enum class Kind { kControlState, kSubtree };
  Kind kind = Kind::kControlState;
  int index = -1;
  // kControlState: attributes to set, or to remove (no value).
  std::vector<std::pair<std::string, std::optional<std::string>>> attributes;
  // kSubtree: the element's markup, its own start tag included.
  std::string markup;
};

class LayoutUpdater {
 public:
  // `markup` is the whole markup `document` was parsed from (its
  // stylesheets are read from it when a subtree is first replaced).
  LayoutUpdater(litehtml::document::ptr document,
                litehtml::context* context,
                LayoutContainer* container,
                std::string markup);
  LayoutUpdater(const LayoutUpdater&) = delete;
  LayoutUpdater& operator=(const LayoutUpdater&) = delete;

  // Applies `change`; false when it cannot be applied faithfully (the tree
  // may then be part way changed and is to be laid out anew). Sets
  // *needs_layout when box sizes may have changed.
  bool Apply(const LayoutChange& change, bool* needs_layout);

  // The element the page gave `index`, or nullptr.
  litehtml::element::ptr Find(int index);

 private:
  bool SetControlState(const LayoutChange& change);
  bool ReplaceSubtree(const LayoutChange& change);
  // The page's own stylesheets as the parser applied them, or nullptr when
  // they hold something a replaced subtree could not be styled with.
  const litehtml::css* PageStyles();
  void IndexSubtree(const litehtml::element::ptr& element);

  litehtml::document::ptr document_;
  litehtml::context* context_;
  LayoutContainer* container_;
  std::string markup_;
  bool indexed_ = false;
  std::unordered_map<int, std::weak_ptr<litehtml::element>> by_index_;
  bool styles_read_ = false;
  std::unique_ptr<litehtml::css> styles_;
  // Whether a stylesheet selects on a control's live-state attributes.
  bool styles_select_state_ = false;
};

// Markup nested deeper than this is not laid out: the engine's recursion
// would exhaust the stack.
constexpr int kMaxLaidOutDepth = 3000;

// The deepest element nesting `markup` opens (void elements excluded).
int MarkupNestingDepth(const std::string& markup);

// The index the page gave `element` (its data-qor-node attribute), or -1.
int PaintedIndexOf(const litehtml::element& element);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_LAYOUT_LAYOUT_UPDATE_H_
