/*
 * Keeps one painter per browser in step with the page's live document, and answers paint requests,
 * hit tests, scrolling and change polls from that same layout. Queries and paints first go through
 * UpdateMarkup, which takes either a list of changes or the whole markup and then the interaction
 * state; layout follows at the view's size, the main frame before its sub-frames. That order
 * matters because element indexes belong to the last markup taken and sub-frames sit in boxes of
 * the main layout. Paint then sends the pixels through a shared block or in the message, depending
 * on whether FrameShown has released the block since it was last filled.
 */
#include "paint/view_painter.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "include/base/cef_logging.h"
#include "include/cef_v8.h"
#include "ipc/control_messages.h"
#include "ipc/screen_metrics.h"
#include "script/main_page_call.h"

namespace cef_runtime {
namespace {

// The page's paintState: [hovered, active, focused, anchor element, anchor
// group, anchor offset, focus element, focus group, focus offset], element
// indexes of the last markup (-1: none).
PageInteraction ReadInteraction(CefRefPtr<CefV8Value> state) {
  PageInteraction interaction;
  // Anything but an array of at least nine entries gives the default interaction, so a page that
  // has no state to report is painted as if nothing were hovered or selected.
  if (!state || !state->IsArray() || state->GetArrayLength() < 9)
    return interaction;
  int values[9];
  for (int i = 0; i < 9; ++i)
    values[i] = PageNumber(state->GetValue(i));
  interaction.hovered = values[0];
  interaction.active = values[1];
  interaction.focused = values[2];
  interaction.selection_anchor = {values[3], values[4], values[5]};
  interaction.selection_focus = {values[6], values[7], values[8]};
  return interaction;
}

}  // namespace

namespace {

// Keeps an absent value apart from an empty one: a null handle or a non-string gives nullopt,
// while "" gives an empty string.
std::optional<std::string> OptionalString(CefRefPtr<CefV8Value> value) {
  if (value && value->IsString())
    return value->GetStringValue().ToString();
  return std::nullopt;
}

// The page's paintUpdate list as layout changes; false when an entry is
// not one.
bool ReadChanges(CefRefPtr<CefV8Value> list,
                 std::vector<LayoutChange>* changes) {
  // The caller has checked that the list is an array and has entered the page's context. On false,
  // *changes may already hold the entries read before the bad one, so it must then be dropped as a
  // whole.
  const int count = list->GetArrayLength();
  for (int i = 0; i < count; ++i) {
    CefRefPtr<CefV8Value> entry = list->GetValue(i);
    if (!entry || !entry->IsArray() || entry->GetArrayLength() < 2)
      return false;
    const std::optional<std::string> kind = OptionalString(entry->GetValue(0));
    CefRefPtr<CefV8Value> index = entry->GetValue(1);
    if (!kind || !index || !index->IsInt())
      return false;
    LayoutChange change;
    change.index = index->GetIntValue();
    const int length = entry->GetArrayLength();
    // A state entry is the kind, the index, then name and value pairs, so its length is even:
    // ["state", 7, "a", "1", "b", null] has length 6 and gives element 7 two attributes, the
    // second without a value. An odd length would leave a name without its value and falls through
    // to the refusal below.
    if (*kind == "state" && length % 2 == 0) {
      change.kind = LayoutChange::Kind::kControlState;
      for (int at = 2; at < length; at += 2) {
        const std::optional<std::string> name =
            OptionalString(entry->GetValue(at));
        if (!name)
          return false;
        change.attributes.emplace_back(*name,
                                       OptionalString(entry->GetValue(at + 1)));
      }
    } else if (*kind == "subtree" && length == 3) {
      change.kind = LayoutChange::Kind::kSubtree;
      const std::optional<std::string> markup =
          OptionalString(entry->GetValue(2));
      if (!markup)
        return false;
      change.markup = *markup;
    } else {
      return false;
    }
    changes->push_back(std::move(change));
  }
  return true;
}

}  // namespace

int ViewPainter::FrameScrollY(View& view) {
  return view.painter->scroll_positions().Get(kFrameScrollIndex).y;
}

// Creates the view on first use, with the default size of 1280 x 800, so a query made before any
// paint or resize still has a size to lay out at. Code that must not create a view looks it up
// with find instead.
ViewPainter::View& ViewPainter::ViewOf(RendererBrowser* browser) {
  return views_[browser->GetIdentifier()];
}

// The document goes first because the interaction state names elements by the indexes of the
// markup just taken. Both parts are evaluated before they are combined, so a changed document does
// not keep the interaction from being updated.
bool ViewPainter::UpdateMarkup(RendererBrowser* browser, View* view) {
  const bool document = UpdateDocument(browser, view);
  // Hover, press, focus and the text selection, by the indexes the page
  // gave its elements.
  RendererFrame* main = browser->main_frame();
  auto page = main ? pages_->find(main->GetIdentifier()) : pages_->end();
  const bool interaction =
      page != pages_->end() &&
      view->painter->SetInteraction(ReadInteraction(CallPage(
          page->second, main->GetV8Context(), "paintState", CefV8ValueList())));
  return document || interaction;
}

bool ViewPainter::UpdateDocument(RendererBrowser* browser, View* view) {
  RendererFrame* main = browser->main_frame();
  auto page = main ? pages_->find(main->GetIdentifier()) : pages_->end();
  PagePainter* painter = view->painter.get();
  // A browser with no main frame or no known page gets empty markup, which replaces whatever its
  // painter held before.
  const bool changed =
      page == pages_->end()
          ? painter->SetMarkup(std::string(), std::string())
          : UpdatePainter(painter, page->second, main->GetV8Context(), [&]() {
              LOG(INFO) << "browser " << browser->GetIdentifier()
                        << " lays its page out anew after "
                        << painter->layout_updates() -
                               view->updates_at_last_build
                        << " in-place layout updates";
              // Remembered so that the next rebuild logs only the updates since this one: with 5
              // stored and a count of 12, it reports 7.
              view->updates_at_last_build = painter->layout_updates();
            });
  // The sub-frames after the main frame: their places come from its
  // markup.
  const bool sub_frames_changed = sub_frames_.UpdateMarkup(browser);
  return changed || sub_frames_changed;
}

// Tries the cheapest source first: the page's change list, then its whole live markup, then the
// markup stored in `page`. Each step falls through to the next when its answer has the wrong type
// or cannot be applied.
bool ViewPainter::UpdatePainter(PagePainter* painter,
                                const FramePage& page,
                                CefRefPtr<CefV8Context> context,
                                const std::function<void()>& rebuilt) {
  // The whole page: its layout tree is built anew when it differs.
  auto take_whole = [&](const std::string& markup) {
    // Markup that the painter reports as unchanged is no rebuild, so `rebuilt` is not called for
    // it.
    if (!painter->SetMarkup(markup, page.url))
      return false;
    if (rebuilt)
      rebuilt();
    return true;
  };
  // The changes since the last paint where the painter holds the page's
  // layout, else the whole live document.
  if (painter->has_markup() && painter->url() == page.url) {
    // Without an argument the page may answer with a string, which is its whole markup, or with an
    // array of changes. The url test keeps changes of one page from being applied to the layout of
    // another.
    CefRefPtr<CefV8Value> update =
        CallPage(page, context, "paintUpdate", CefV8ValueList());
    if (update && update->IsString())
      return take_whole(update->GetStringValue().ToString());
    std::vector<LayoutChange> changes;
    // Enter comes last in the condition, so the context is entered only when the block runs, and
    // the Exit below pairs with it whether or not the list could be read.
    if (update && update->IsArray() && context && context->Enter()) {
      const bool read = ReadChanges(update, &changes);
      context->Exit();
      // An empty list that applies means nothing changed, so the result is false and no repaint
      // follows. A list that is unreadable or refused leads to the whole document below.
      if (read && painter->ApplyChanges(changes))
        return !changes.empty();
    }
  }
  // The argument true asks for the whole document, whatever the painter already holds.
  CefRefPtr<CefV8Value> live =
      CallPage(page, context, "paintUpdate",
               CefV8ValueList{CefV8Value::CreateBool(true)});
  if (live && live->IsString())
    return take_whole(live->GetStringValue().ToString());
  return take_whole(page.markup);
}

CefRefPtr<CefListValue> ViewPainter::PaintView(RendererBrowser* browser,
                                               int width,
                                               int height,
                                               int /*scroll_y*/,
                                               int frame_interval_ms,
                                               double scale,
                                               int* descriptor) {
  View& view = ViewOf(browser);
  // A negative interval becomes 0, which makes later changes due at once. Interval and scale stay
  // in the view because PaintChange uses them when it paints without a request.
  view.frame_interval_ms = std::max(0, frame_interval_ms);
  view.scale = ipc::SaneDeviceScale(scale);
  UpdateMarkup(browser, &view);
  // The renderer scrolls the page (wheel, script, focus): the offset the
  // browser last saw is not used.
  return Paint(browser, &view, width, height, FrameScrollY(view), false,
               descriptor);
}

// Releases the shared block, so the next Paint may write into it again. A browser without a view
// is ignored rather than given one.
void ViewPainter::FrameShown(RendererBrowser* browser) {
  auto found = views_.find(browser->GetIdentifier());
  if (found != views_.end())
    found->second.shared_in_use = false;
}

CefRefPtr<CefListValue> ViewPainter::Paint(RendererBrowser* browser,
                                           View* view,
                                           int width,
                                           int height,
                                           int scroll_y,
                                           bool unasked,
                                           int* descriptor) {
  *descriptor = -1;
  std::vector<uint8_t>& pixels = view->pixels;
  view->painter->Paint(width, height, scroll_y, &pixels, view->scale);
  sub_frames_.Paint(browser, view->painter.get(), width, height, view->scale,
                    &pixels);
  // Size and painted flag are taken over only when there are pixels. Until then PaintChange stays
  // silent for this browser and queries keep the earlier size.
  if (!pixels.empty()) {
    view->width = width;
    view->height = height;
    view->painted = true;
  }
  view->last_paint = std::chrono::steady_clock::now();
  CefRefPtr<CefListValue> answer = CefListValue::Create();
  // The answer carries physical pixels while the view keeps view pixels: a width of 1280 at scale
  // 2 is reported as 2560. A size of 0 tells that nothing was painted.
  answer->SetInt(ipc::kViewPaintedWidth,
                 pixels.empty() ? 0 : ipc::PhysicalPixels(width, view->scale));
  answer->SetInt(ipc::kViewPaintedHeight,
                 pixels.empty() ? 0 : ipc::PhysicalPixels(height, view->scale));
  // The pixels go through the shared block when the browser is done with
  // the last frame in it, else in the message.
  bool shared = false;
  // While the browser still reads the block, it must not be overwritten or replaced. Of two paints
  // with no FrameShown between them, the first goes through the block and the second in the
  // message.
  if (!pixels.empty() && !view->shared_in_use) {
    // The block has to match the frame's byte count exactly, so a new size or scale usually means
    // a new block. Its descriptor is handed out only then; later frames of the same size reuse the
    // block the browser already has. If creation fails, the descriptor stays -1 and the message
    // carries the pixels.
    if (!view->shared || view->shared->size() != pixels.size()) {
      view->shared = ipc::SharedPixels::Create(pixels.size());
      if (view->shared)
        *descriptor = view->shared->fd();
    }
    if (view->shared) {
      std::memcpy(view->shared->data(), pixels.data(), pixels.size());
      view->shared_in_use = shared = true;
    }
  }
  if (shared) {
    answer->SetBool(ipc::kViewPaintedShared, true);
    answer->SetBool(ipc::kViewPaintedNewBlock, *descriptor >= 0);
  } else {
    answer->SetBinary(ipc::kViewPaintedPixels,
                      CefBinaryValue::Create(pixels.data(), pixels.size()));
  }
  answer->SetInt(ipc::kViewPaintedScrollY, view->painter->last_scroll_y());
  answer->SetBool(ipc::kViewPaintedUnasked, unasked);
  return answer;
}

// An empty size is ignored, so the last usable one stays in force. Nothing is laid out here; the
// next query or paint does that at the new size.
void ViewPainter::Resized(RendererBrowser* browser, int width, int height) {
  if (width <= 0 || height <= 0)
    return;
  View& view = ViewOf(browser);
  view.width = width;
  view.height = height;
}

int ViewPainter::ElementAt(RendererBrowser* browser, int x, int y) {
  View& view = ViewOf(browser);
  UpdateMarkup(browser, &view);
  view.painter->Layout(view.width, view.height);
  // Valid points run from 0 to the size minus one: in a view 800 wide, x = 799 is inside and x =
  // 800 gives -1.
  if (x < 0 || y < 0 || x >= view.width || y >= view.height)
    return -1;
  return view.painter->ElementAt(x, y);
}

FramePoint ViewPainter::FrameAt(RendererBrowser* browser, int x, int y) {
  View& view = ViewOf(browser);
  UpdateMarkup(browser, &view);
  view.painter->Layout(view.width, view.height);
  // Sub-frames are laid out after the main frame, whose layout gives them their boxes.
  sub_frames_.Layout(browser, view.painter.get());
  if (x < 0 || y < 0 || x >= view.width || y >= view.height)
    return FramePoint();
  return sub_frames_.FrameAt(browser, view.painter.get(), x, y);
}

bool ViewPainter::ElementBox(RendererFrame* frame,
                             CefRefPtr<CefV8Value> element,
                             litehtml::position* box) {
  RendererBrowser* browser = frame ? frame->browser() : nullptr;
  if (!browser || !element)
    return false;
  auto page = pages_->find(frame->GetIdentifier());
  if (page == pages_->end())
    return false;
  View& view = ViewOf(browser);
  UpdateMarkup(browser, &view);
  // Asked only after UpdateMarkup, so that the index matches the markup the painter now holds. A
  // negative or non-integer answer means the element has no place in it.
  CefRefPtr<CefV8Value> index =
      CallPage(page->second, frame->GetV8Context(), "paintedIndex", {element});
  if (!index || !index->IsInt() || index->GetIntValue() < 0)
    return false;
  view.painter->Layout(view.width, view.height);
  if (browser->main_frame() == frame)
    return view.painter->ElementBox(index->GetIntValue(), box);
  sub_frames_.Layout(browser, view.painter.get());
  return sub_frames_.ElementBox(frame, index->GetIntValue(), box);
}

// Works for the main frame alone; an element of a sub-frame gets -1, as does one the page has no
// painted index for.
long ViewPainter::ControlTextOffsetAt(RendererFrame* frame,
                                      CefRefPtr<CefV8Value> element,
                                      int x,
                                      int y) {
  RendererBrowser* browser = frame ? frame->browser() : nullptr;
  if (!browser || browser->main_frame() != frame || !element)
    return -1;
  auto page = pages_->find(frame->GetIdentifier());
  if (page == pages_->end())
    return -1;
  View& view = ViewOf(browser);
  UpdateMarkup(browser, &view);
  CefRefPtr<CefV8Value> index =
      CallPage(page->second, frame->GetV8Context(), "paintedIndex", {element});
  if (!index || !index->IsInt() || index->GetIntValue() < 0)
    return -1;
  view.painter->Layout(view.width, view.height);
  return view.painter->ControlTextOffsetAt(index->GetIntValue(), x, y);
}

// Refuses sub-frames, so a selection place is found only in the main frame's text. The element
// index in *point fits the markup taken just before.
bool ViewPainter::TextPointAt(RendererFrame* frame,
                              int x,
                              int y,
                              PageTextPoint* point) {
  RendererBrowser* browser = frame ? frame->browser() : nullptr;
  if (!browser || browser->main_frame() != frame)
    return false;
  View& view = ViewOf(browser);
  UpdateMarkup(browser, &view);
  view.painter->Layout(view.width, view.height);
  return view.painter->TextPointAt(x, y, point);
}

// For a sub-frame the list is empty because it is not examined, which does not mean that all its
// text can be selected.
std::vector<int> ViewPainter::UnselectableElements(RendererFrame* frame) {
  RendererBrowser* browser = frame ? frame->browser() : nullptr;
  if (!browser || browser->main_frame() != frame)
    return {};
  View& view = ViewOf(browser);
  UpdateMarkup(browser, &view);
  view.painter->Layout(view.width, view.height);
  return view.painter->UnselectableElements();
}

// The painter returned still belongs to the view and is gone once ForgetBrowser erases it, so
// callers must not keep it.
PagePainter* ViewPainter::LaidOut(RendererBrowser* browser) {
  View& view = ViewOf(browser);
  UpdateMarkup(browser, &view);
  view.painter->Layout(view.width, view.height);
  sub_frames_.Layout(browser, view.painter.get());
  return view.painter.get();
}

int ViewPainter::Wheel(RendererBrowser* browser,
                       int x,
                       int y,
                       int delta_x,
                       int delta_y,
                       RendererFrame** scrolled) {
  View& view = ViewOf(browser);
  PagePainter* painter = LaidOut(browser);
  *scrolled = browser->main_frame();
  if (x < 0 || y < 0 || x >= view.width || y >= view.height)
    return kNothingScrolled;
  // The frame under the point first, then the frames around it.
  const FramePoint point = sub_frames_.FrameAt(browser, painter, x, y);
  // The point is kept in the viewport of the frame being tried, starting with the innermost one.
  int frame_x = point.x;
  int frame_y = point.y;
  // Climbs until a frame takes the turn or the main frame, which has no parent, is reached. A
  // frame without a painter or box ends the climb early, and the main frame is then tried
  // directly.
  for (RendererFrame* frame = point.frame; frame && frame->parent_frame();
       frame = frame->parent_frame()) {
    PagePainter* sub = sub_frames_.PainterOf(frame);
    litehtml::position box;
    if (!sub || !sub_frames_.BoxOf(frame, &box))
      break;
    const int moved = sub->Scroller().Wheel(frame_x, frame_y, delta_x, delta_y);
    if (moved != kNothingScrolled) {
      *scrolled = frame;
      return moved;
    }
    // Moves the point into the parent's viewport: (10, 20) in a sub-frame whose box starts at
    // (100, 50) becomes (110, 70).
    frame_x += box.x;
    frame_y += box.y;
  }
  // The main frame's viewport is the view itself, so the original point is used here. *scrolled
  // already names the main frame, even when the result is kNothingScrolled.
  return painter->Scroller().Wheel(x, y, delta_x, delta_y);
}

PagePainter* ViewPainter::ScrollTarget(RendererFrame* frame,
                                       CefRefPtr<CefV8Value> element,
                                       int* index) {
  RendererBrowser* browser = frame ? frame->browser() : nullptr;
  if (!browser)
    return nullptr;
  auto page = pages_->find(frame->GetIdentifier());
  if (page == pages_->end())
    return nullptr;
  // Lays out the sub-frames too, so the painter picked next is current for either kind of frame.
  PagePainter* painter = LaidOut(browser);
  if (browser->main_frame() != frame)
    painter = sub_frames_.PainterOf(frame);
  if (!painter)
    return nullptr;
  *index = kFrameScrollIndex;
  // A null or non-object element leaves the index at the frame itself. An element that is not
  // painted gives null instead of scrolling the frame in its place.
  if (element && element->IsObject()) {
    CefRefPtr<CefV8Value> found = CallPage(page->second, frame->GetV8Context(),
                                           "paintedIndex", {element});
    if (!found || !found->IsInt() || found->GetIntValue() < 0)
      return nullptr;
    *index = found->GetIntValue();
  }
  return painter;
}

// Brings nothing up to date, so `index` should come from a query against the current layout, such
// as ElementAt or FrameAt, with no update in between.
std::string ViewPainter::ElementCursor(RendererBrowser* browser,
                                       int index,
                                       RendererFrame* frame) {
  if (frame && frame != browser->main_frame())
    return sub_frames_.ElementCursor(frame, index);
  return ViewOf(browser).painter->ElementCursor(index);
}

ViewPainter::Change ViewPainter::PaintChange(RendererBrowser* browser,
                                             CefRefPtr<CefListValue>* painted,
                                             int* descriptor) {
  auto found = views_.find(browser->GetIdentifier());
  if (found == views_.end() || !found->second.painted)
    return Change::kNone;
  View& view = found->second;
  // Scroll changes are taken even when the markup changed as well, since one paint shows both.
  const bool markup_changed = UpdateMarkup(browser, &view);
  const bool scrolled = view.painter->scroll_positions().TakeChanged();
  if (!markup_changed && !scrolled)
    return Change::kNone;
  const auto due =
      view.last_paint + std::chrono::milliseconds(view.frame_interval_ms);
  // With the last paint at 100 ms and an interval of 16 ms, a call at 110 ms waits and one at 116
  // ms paints. A waiting change is already in the painter, so a later call may find nothing new
  // and return kNone; the caller has to act on kWaiting by having the browser ask for a paint.
  if (std::chrono::steady_clock::now() < due)
    return Change::kWaiting;
  // The markup is the live one already: painted without a second
  // serialisation.
  *painted = Paint(browser, &view, view.width, view.height, FrameScrollY(view),
                   true, descriptor);
  return Change::kPainted;
}

}  // namespace cef_runtime

namespace cef_runtime {

// The ids come out in ascending order, as the map is sorted by browser id. Views made only by a
// query or a resize are left out.
std::vector<int> ViewPainter::PaintedBrowsers() const {
  std::vector<int> ids;
  for (const auto& view : views_) {
    if (view.second.painted)
      ids.push_back(view.first);
  }
  return ids;
}

}  // namespace cef_runtime
