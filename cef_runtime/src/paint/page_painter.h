// Lays out one frame's markup and paints it into a BGRA pixel buffer of the
// view size. The layout tree stays alive between paints: the document's
// changes update it in place (see layout/layout_update.h), it is built anew
// only when given a whole markup that differs, and re-flowed only when the
// width or a box changes.
#ifndef CEF_RUNTIME_SRC_PAINT_PAGE_PAINTER_H_
#define CEF_RUNTIME_SRC_PAINT_PAGE_PAINTER_H_

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layout/layout_container.h"
#include "layout/layout_update.h"
#include "layout/page_scroller.h"
#include "layout/scroll_positions.h"
#include "style/page_interaction.h"

namespace cef_runtime {

class PagePainter {
 public:
  PagePainter();
  ~PagePainter();
  PagePainter(const PagePainter&) = delete;
  PagePainter& operator=(const PagePainter&) = delete;

  // The frame's current markup and its URL (relative resources resolve
  // against it). Parses (on the next layout) only when the markup differs
  // from the last; returns whether it does.
  bool SetMarkup(const std::string& markup, const std::string& url);
  // Whether a markup was given since construction or a refused change.
  bool has_markup() const { return has_markup_; }
  const std::string& url() const { return url_; }

  // Brings the layout tree up to date with changes of the document since
  // the markup or changes last given. False when one cannot be applied:
  // the whole markup is then to be given with SetMarkup.
  bool ApplyChanges(const std::vector<LayoutChange>& changes);

  // Paints the view (width x height view pixels, the frame scrolled down by
  // scroll_y and across by its own horizontal offset) into `pixels` as
  // premultiplied BGRA rows, at `scale` physical pixels per view pixel:
  // ceil(width * scale) pixels a row, ceil(height * scale) rows. The layout
  // stays in view pixels. False (and no pixels) for an empty or oversized
  // view.
  bool Paint(int width,
             int height,
             int scroll_y,
             std::vector<uint8_t>* pixels,
             double scale = 1.0);

  // The scroll offset of the last paint: the one asked, kept between 0 and
  // the document's height less the view's.
  int last_scroll_y() const { return last_scroll_y_; }
  // The scroll positions of the frame and its boxes; they outlive layout
  // rebuilds.
  ScrollPositions& scroll_positions() { return scroll_positions_; }
  // Scrolling of the page as last laid out (see PageScroller).
  PageScroller Scroller();
  // Lays the markup out for a view of width x height without painting.
  void Layout(int width, int height);

  // The index (the data-qor-node attribute the page gave the element in
  // its markup) of the deepest element at view point (x, y) of the view
  // as last painted or laid out, scrolled as the frame and its boxes are
  // now, or -1 when no element of the page is there.
  int ElementAt(int x, int y) const;
  // The box of the element of that index in view coordinates (moved by
  // the scroll offsets around it); false when the layout has no such
  // element.
  bool ElementBox(int index, litehtml::position* box);
  // The CSS cursor the layout gives the element of that index ("auto"
  // when it gives none).
  std::string ElementCursor(int index) const;

  // The hovered, pressed and focused elements and the text selection;
  // they style and paint the page from the next layout on, and after
  // every rebuild of the layout tree. True when they differ from the last.
  bool SetInteraction(const PageInteraction& interaction);
  const PageInteraction& interaction() const { return interaction_; }
  // For the text field or textarea of that index: the UTF-16 offset into
  // its value nearest view point (x, y) of the last layout; -1 for other
  // elements.
  long ControlTextOffsetAt(int index, int x, int y);
  // The place in the page's text nearest view point (x, y) of the last
  // layout; false where there is no selectable text.
  bool TextPointAt(int x, int y, PageTextPoint* point);

  // The elements of the last layout whose text is never selected.
  std::vector<int> UnselectableElements() const;

  // Height of the laid-out document (0 before the first paint).
  int document_height() const;
  // How often the markup was parsed into a new layout tree.
  int layout_builds() const { return layout_builds_; }
  // How often changes were applied to the live layout tree.
  int layout_updates() const { return layout_updates_; }
  LayoutContainer& container() { return container_; }

 private:
  void EnsureBuilt();
  void EnsureLaidOut(int width, int height);
  litehtml::element::ptr FindPainted(int index) const;

  ScrollPositions scroll_positions_;
  LayoutContainer container_;
  std::string markup_;
  std::string url_;
  bool has_markup_ = false;
  bool markup_changed_ = true;
  litehtml::document::ptr document_;
  std::unique_ptr<LayoutUpdater> updater_;
  int laid_out_width_ = -1;
  int laid_out_height_ = 0;
  int layout_builds_ = 0;
  int layout_updates_ = 0;
  int last_scroll_y_ = 0;
  PageInteraction interaction_;
  // What the current layout tree was given of it. Whatever replaces
  // elements of the tree resets it, so that the state goes onto the new
  // elements at the next layout.
  PageInteraction applied_interaction_;
};

// Largest view painted, in pixels (a 16k x 8k surface).
constexpr int64_t kMaxPaintedPixels = 16384LL * 8192LL;

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_PAINT_PAGE_PAINTER_H_
