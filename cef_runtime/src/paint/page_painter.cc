/*
 * Keeps one litehtml document alive between paints and redoes as much of it as a call requires.
 * SetMarkup stores the text and marks it changed; EnsureBuilt parses it at the next layout or
 * applied change. ApplyChanges edits the live tree and, when refused, makes the caller start over
 * with SetMarkup. Layout and Paint both pass through EnsureLaidOut, which builds the tree, puts
 * the interaction styles on it and re-flows it when laid_out_width_ differs, -1 meaning stale. The
 * scroll positions are shared with the container and the scroller.
 */
#include "paint/page_painter.h"

#include <cairo.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "layout/form_control_element.h"
#include "layout/paint_markup_attributes.h"
#include "layout/scroll_box_element.h"
#include "layout/select_list_painter.h"
#include "paint/page_text_selection.h"
#include "style/master_stylesheet.h"

namespace cef_runtime {
namespace {

// The master stylesheet is parsed once per process.
litehtml::context& SharedContext() {
  static litehtml::context* context = [] {
    // Never deleted, so documents that are still alive while the process exits keep a valid
    // context.
    auto* c = new litehtml::context;
    c->load_master_stylesheet(kMasterStylesheet);
    return c;
  }();
  return *context;
}

// The background colour of the root or body, which fills the whole view.
litehtml::web_color CanvasColor(const litehtml::document::ptr& document) {
  litehtml::element::ptr root = document ? document->root() : nullptr;
  if (!root)
    return litehtml::web_color(255, 255, 255);
  // A colour with zero alpha counts as unset: the search goes on from the root to the body and
  // ends at white.
  const litehtml::background* bg = root->get_background(false);
  if (bg && bg->m_color.alpha)
    return bg->m_color;
  litehtml::element::ptr body = root->select_one(_t("body"));
  bg = body ? body->get_background(false) : nullptr;
  if (bg && bg->m_color.alpha)
    return bg->m_color;
  return litehtml::web_color(255, 255, 255);
}

}  // namespace

PagePainter::PagePainter() {
  // The container keeps this pointer. scroll_positions_ is declared before container_, so it is
  // built earlier and destroyed later.
  container_.set_scroll_positions(&scroll_positions_);
}

PagePainter::~PagePainter() {
  // The document's fonts are deleted through the container: drop it first.
  updater_.reset();
  document_.reset();
}

bool PagePainter::SetMarkup(const std::string& markup, const std::string& url) {
  // has_markup_ is tested first because a refused change clears it: the same text must then be
  // parsed again, as the tree may be half changed.
  if (has_markup_ && markup == markup_ && url == url_)
    return false;
  markup_ = markup;
  url_ = url;
  has_markup_ = true;
  markup_changed_ = true;
  scroll_positions_.ForgetMeasures();
  return true;
}

bool PagePainter::ApplyChanges(const std::vector<LayoutChange>& changes) {
  if (changes.empty())
    return true;
  // Boxes may change size: their content is measured again.
  scroll_positions_.ForgetMeasures();
  // The changes build on the markup last given, so markup still waiting to be parsed has to become
  // a tree first. With markup nested too deeply there is no updater, and the changes are refused.
  EnsureBuilt();
  bool needs_layout = false;
  for (const LayoutChange& change : changes) {
    if (!updater_ || !updater_->Apply(change, &needs_layout)) {
      // The tree may be part way changed: it is built anew from the whole
      // markup the caller gives next.
      has_markup_ = false;
      markup_changed_ = true;
      return false;
    }
  }
  ++layout_updates_;
  if (needs_layout)
    laid_out_width_ = -1;
  // Replaced subtrees hold new elements: the interaction state goes onto
  // them afresh at the next layout.
  const bool replaced = std::any_of(
      changes.begin(), changes.end(), [](const LayoutChange& change) {
        return change.kind == LayoutChange::Kind::kSubtree;
      });
  if (replaced && applied_interaction_ != PageInteraction()) {
    // Going from the applied state to an empty one takes the styles off the elements that
    // survived. With the applied state then empty, the next layout puts the whole current state on
    // old and new elements alike.
    const auto finder = [this](int index) { return FindPainted(index); };
    ApplyInteractionStyles(document_, finder, applied_interaction_,
                           PageInteraction());
    applied_interaction_ = PageInteraction();
  }
  return true;
}

void PagePainter::EnsureBuilt() {
  if (!markup_changed_ && document_)
    return;
  updater_.reset();
  document_.reset();
  container_.set_document_url(url_);
  // Markup nested deeper than the limit is laid out as an empty document. It gets no updater, so
  // FindPainted finds nothing in it.
  const bool too_deep = MarkupNestingDepth(markup_) > kMaxLaidOutDepth;
  document_ = litehtml::document::createFromString(
      too_deep ? "" : markup_.c_str(), &container_, &SharedContext());
  if (document_ && !too_deep) {
    updater_ = std::make_unique<LayoutUpdater>(document_, &SharedContext(),
                                               &container_, markup_);
  }
  markup_changed_ = false;
  laid_out_width_ = -1;
  ++layout_builds_;
  applied_interaction_ = PageInteraction();
}

void PagePainter::EnsureLaidOut(int width, int height) {
  // Content sizes are measured again for whatever layout follows.
  scroll_positions_.ForgetMeasures();
  container_.set_viewport(width, height);
  laid_out_height_ = height;
  EnsureBuilt();
  // The styles go on before the width test below, since a change that affects layout resets
  // laid_out_width_ and so forces the re-flow in this same call.
  if (document_ && !applied_interaction_.SameStyles(interaction_)) {
    const auto finder = [this](int index) { return FindPainted(index); };
    if (ApplyInteractionStyles(document_, finder, applied_interaction_,
                               interaction_))
      laid_out_width_ = -1;
    applied_interaction_ = interaction_;
  }
  // Only a new width or a stale tree causes a re-flow; a new height alone reaches just the
  // container's viewport and the scroller.
  if (document_ && laid_out_width_ != width) {
    document_->media_changed();
    document_->render(width);
    laid_out_width_ = width;
  }
}

void PagePainter::Layout(int width, int height) {
  if (width <= 0 || height <= 0)
    return;
  EnsureLaidOut(width, height);
  // Kept inside the document as laid out now.
  const ScrollOffset frame = Scroller().FrameOffset();
  scroll_positions_.Set(kFrameScrollIndex, frame);
  last_scroll_y_ = frame.y;
}

PageScroller PagePainter::Scroller() {
  return PageScroller(
      document_, &scroll_positions_, laid_out_width_ > 0 ? laid_out_width_ : 0,
      laid_out_height_, [this](int index) { return FindPainted(index); });
}

litehtml::element::ptr PagePainter::FindPainted(int index) const {
  // While new markup waits to be parsed, the tree still belongs to the old one and its indices
  // could name other elements, so nothing is found.
  return updater_ && !markup_changed_ ? updater_->Find(index) : nullptr;
}

int PagePainter::ElementAt(int x, int y) const {
  if (!document_ || !document_->root())
    return -1;
  // Boxes that scroll find what they show at the point themselves.
  const ScrollOffset frame = scroll_positions_.Get(kFrameScrollIndex);
  litehtml::element::ptr found =
      document_->root()->get_element_by_point(x + frame.x, y + frame.y, x, y);
  // The hit may be a box without an index from the page's markup; the nearest ancestor that has
  // one is reported.
  for (; found; found = found->parent()) {
    const int index = PaintedIndexOf(*found);
    if (index >= 0)
      return index;
  }
  return -1;
}

bool PagePainter::ElementBox(int index, litehtml::position* box) {
  litehtml::element::ptr element = FindPainted(index);
  if (!element)
    return false;
  *box = Scroller().ViewBoxOf(*element);
  return true;
}

std::string PagePainter::ElementCursor(int index) const {
  litehtml::element::ptr element = FindPainted(index);
  const char* cursor =
      element ? element->get_style_property(_t("cursor"), true, nullptr)
              : nullptr;
  return cursor && *cursor ? cursor : "auto";
}

bool PagePainter::SetInteraction(const PageInteraction& interaction) {
  if (interaction == interaction_)
    return false;
  interaction_ = interaction;
  return true;
}

long PagePainter::ControlTextOffsetAt(int index, int x, int y) {
  // An unknown index gives a null element, which the cast passes on as null, so it ends in -1 like
  // an element that is no form control.
  auto* control = dynamic_cast<FormControlElement*>(FindPainted(index).get());
  const ScrollOffset frame = scroll_positions_.Get(kFrameScrollIndex);
  return control ? control->TextOffsetAt(x + frame.x, y + frame.y) : -1;
}

bool PagePainter::TextPointAt(int x, int y, PageTextPoint* point) {
  const ScrollOffset frame = scroll_positions_.Get(kFrameScrollIndex);
  return cef_runtime::TextPointAt(document_, &container_, x + frame.x,
                                  y + frame.y, x, y, point);
}

std::vector<int> PagePainter::UnselectableElements() const {
  return cef_runtime::UnselectableElements(document_);
}

int PagePainter::document_height() const {
  return document_ ? document_->height() : 0;
}

bool PagePainter::Paint(int width,
                        int height,
                        int scroll_y,
                        std::vector<uint8_t>* pixels,
                        double scale) {
  if (!std::isfinite(scale) || scale <= 0)
    scale = 1.0;
  // The small subtraction absorbs rounding noise: 100 * 1.1 comes out just above 110 and would
  // otherwise be rounded up to 111 pixels. A true fraction still rounds up, 101 * 1.5 = 151.5
  // giving 152. Capping each side before the cast keeps it in range, and the product of two capped
  // sides still fits 64 bits.
  const int64_t physical_width = static_cast<int64_t>(
      std::ceil(std::min<double>(width * scale - 1e-6, kMaxPaintedPixels)));
  const int64_t physical_height = static_cast<int64_t>(
      std::ceil(std::min<double>(height * scale - 1e-6, kMaxPaintedPixels)));
  if (width <= 0 || height <= 0 || physical_width <= 0 ||
      physical_height <= 0 ||
      physical_width * physical_height > kMaxPaintedPixels) {
    pixels->clear();
    return false;
  }
  EnsureLaidOut(width, height);
  PageScroller scroller = Scroller();
  const ScrollOffset limit = scroller.FrameLimit();
  // The caller sets the vertical offset, while the horizontal one is the frame's own. Both are
  // kept within the limits of this layout: with a limit of 400, 700 becomes 400 and -5 becomes 0.
  const ScrollOffset asked = {scroll_positions_.Get(kFrameScrollIndex).x,
                              scroll_y};
  const ScrollOffset frame = {std::max(0, std::min(asked.x, limit.x)),
                              std::max(0, std::min(asked.y, limit.y))};
  scroll_positions_.Set(kFrameScrollIndex, frame);
  // What is painted now is what the positions say.
  scroll_positions_.TakeChanged();
  last_scroll_y_ = scroll_y = frame.y;
  const int pw = static_cast<int>(physical_width);
  const int ph = static_cast<int>(physical_height);
  const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, pw);
  // Callers get rows packed without padding, so any other stride is refused, including the -1
  // cairo returns for a width it cannot handle.
  if (stride != pw * 4) {
    pixels->clear();
    return false;
  }
  // Every pixel is painted below (the canvas is opaque): no clearing.
  pixels->resize(static_cast<size_t>(stride) * ph);
  // The surface draws straight into the vector's memory, so the vector must not be resized until
  // the surface is destroyed.
  cairo_surface_t* surface = cairo_image_surface_create_for_data(
      pixels->data(), CAIRO_FORMAT_ARGB32, pw, ph, stride);
  cairo_t* cr = cairo_create(surface);
  // Layout and drawing are in view pixels.
  cairo_scale(cr, scale, scale);
  // The canvas: the root's background covers the whole view, also below a
  // short document.
  const litehtml::web_color canvas = CanvasColor(document_);
  // SOURCE replaces what the buffer held, since resize keeps old pixels; the drawing after it
  // blends with OVER.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_rgb(cr, canvas.red / 255.0, canvas.green / 255.0,
                       canvas.blue / 255.0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  if (document_) {
    // The target is set just for this drawing and taken back afterwards, because cr is destroyed
    // below and the container outlives it.
    container_.set_paint_target(cr);
    litehtml::position clip(0, 0, width, height);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(cr), -frame.x,
                    -scroll_y, &clip);
    // Drawn after the document because the highlight is translucent and lies over the text.
    PaintTextSelection(cr, document_, &container_,
                       interaction_.selection_anchor,
                       interaction_.selection_focus, frame.x, scroll_y);
    container_.set_paint_target(nullptr);
    // An open option list lies over everything else.
    PaintOpenSelectList(cr, document_, &container_, scroll_y);
  }
  cairo_destroy(cr);
  // Flushing completes pending drawing, so that the vector holds the finished picture.
  cairo_surface_flush(surface);
  cairo_surface_destroy(surface);
  return true;
}

}  // namespace cef_runtime
