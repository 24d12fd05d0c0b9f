/*
 * Turns a browser's main-frame document into pixels and answers geometry questions from the same
 * layout. Paints and hit tests first go through UpdateMarkup, which pulls the live markup and
 * interaction state out of the page, and then lay out or paint at the view's size. Element indexes
 * exchanged with the page belong to the markup last set, which is why the refresh comes first. A
 * View keeps its painter, size, last paint time and shared pixel block between calls, and
 * FrameShown frees that block for the next frame.
 */
#include "renderer/view_painter.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "include/cef_v8.h"
#include "ipc/control_messages.h"
#include "renderer/main_page_call.h"

namespace cef_runtime {
namespace {

// The page's paintState: [hovered, active, focused, anchor element, anchor
// group, anchor offset, focus element, focus group, focus offset], element
// indexes of the last markup (-1: none).
PageInteraction ReadInteraction(CefRefPtr<CefV8Value> state) {
  PageInteraction interaction;
  // Anything but an array of at least nine entries gives the default interaction.
  if (!state || !state->IsArray() || state->GetArrayLength() < 9)
    return interaction;
  int values[9];
  for (int i = 0; i < 9; ++i)
    values[i] = PageNumber(state->GetValue(i));
  // For example [4, -1, 4, 2, 0, 5, 2, 0, 9] means element 4 is hovered and focused, none is
  // active, and the selection runs in element 2, group 0, from offset 5 to offset 9.
  interaction.hovered = values[0];
  interaction.active = values[1];
  interaction.focused = values[2];
  interaction.selection_anchor = {values[3], values[4], values[5]};
  interaction.selection_focus = {values[6], values[7], values[8]};
  return interaction;
}

}  // namespace

// The first call for an identifier inserts a new View; later calls return the same one. FrameShown
// and PaintChange use find() instead, so they never create a view.
ViewPainter::View& ViewPainter::ViewOf(RendererBrowser* browser) {
  return views_[browser->GetIdentifier()];
}

// The result combines what the painter reports for the markup and the interaction; PaintChange
// takes false as nothing to repaint.
bool ViewPainter::UpdateMarkup(RendererBrowser* browser, View* view) {
  RendererFrame* main = browser->main_frame();
  auto page = main ? pages_->find(main->GetIdentifier()) : pages_->end();
  // Without a page the markup is emptied, so content of an earlier page is not laid out again.
  if (page == pages_->end())
    return view->painter->SetMarkup(std::string(), std::string());
  // The live document when the page can give it, else the markup as
  // loaded.
  CefRefPtr<CefV8Value> live = CallPage(page->second, main->GetV8Context(),
                                        "paintMarkup", CefV8ValueList());
  if (live && live->IsString()) {
    // Both setters store their result before the || below, so a true from the markup does not skip
    // the interaction update. The markup goes first because the state's indexes refer to it.
    const bool markup = view->painter->SetMarkup(
        live->GetStringValue().ToString(), page->second.url);
    // Hover, press, focus and the text selection, named by the indexes of
    // that markup.
    const bool interaction = view->painter->SetInteraction(
        ReadInteraction(CallPage(page->second, main->GetV8Context(),
                                 "paintState", CefV8ValueList())));
    return markup || interaction;
  }
  // Reached when paintMarkup gave no string, for instance because the page object is null or the
  // call threw. The interaction is left as it was.
  return view->painter->SetMarkup(page->second.markup, page->second.url);
}

CefRefPtr<CefListValue> ViewPainter::PaintView(RendererBrowser* browser,
                                               int width,
                                               int height,
                                               int scroll_y,
                                               int frame_interval_ms,
                                               int* descriptor) {
  View& view = ViewOf(browser);
  // A negative interval becomes 0, which lets PaintChange paint without waiting.
  view.frame_interval_ms = std::max(0, frame_interval_ms);
  UpdateMarkup(browser, &view);
  return Paint(&view, width, height, scroll_y, false, descriptor);
}

// Until this runs, Paint sends further frames in the message rather than overwrite pixels the
// browser may still be reading.
void ViewPainter::FrameShown(RendererBrowser* browser) {
  auto found = views_.find(browser->GetIdentifier());
  if (found != views_.end())
    found->second.shared_in_use = false;
}

CefRefPtr<CefListValue> ViewPainter::Paint(View* view,
                                           int width,
                                           int height,
                                           int scroll_y,
                                           bool unasked,
                                           int* descriptor) {
  *descriptor = -1;
  std::vector<uint8_t>& pixels = view->pixels;
  view->painter->Paint(width, height, scroll_y, &pixels);
  // Only a paint that gave pixels records the size and opens the view to PaintChange; an empty one
  // keeps the old size and is answered with width and height 0.
  if (!pixels.empty()) {
    view->width = width;
    view->height = height;
    view->painted = true;
  }
  view->last_paint = std::chrono::steady_clock::now();
  CefRefPtr<CefListValue> answer = CefListValue::Create();
  answer->SetInt(ipc::kViewPaintedWidth, pixels.empty() ? 0 : width);
  answer->SetInt(ipc::kViewPaintedHeight, pixels.empty() ? 0 : height);
  // The pixels go through the shared block when the browser is done with
  // the last frame in it, else in the message.
  bool shared = false;
  if (!pixels.empty() && !view->shared_in_use) {
    // The block is reused while the byte count stays the same. A first paint makes one, returns
    // its descriptor and reports a new block; the next paint of that size after FrameShown reuses
    // it with descriptor -1. If creation fails, the pixels go in the message.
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

// Records the size that hit tests and unasked paints use, ahead of a paint at that size. A zero or
// negative size keeps the previous one.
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
  // In a view 800 wide, x = 799 is the last column inside; x = 800 gives -1.
  if (x < 0 || y < 0 || x >= view.width || y >= view.height)
    return -1;
  return view.painter->ElementAt(x, y);
}

bool ViewPainter::ElementBox(RendererFrame* frame,
                             CefRefPtr<CefV8Value> element,
                             litehtml::position* box) {
  RendererBrowser* browser = frame ? frame->browser() : nullptr;
  // Only the main frame is laid out.
  if (!browser || browser->main_frame() != frame || !element)
    return false;
  auto page = pages_->find(frame->GetIdentifier());
  if (page == pages_->end())
    return false;
  View& view = ViewOf(browser);
  // Must precede paintedIndex: the index it returns is looked up in the layout of the markup set
  // here.
  UpdateMarkup(browser, &view);
  CefRefPtr<CefV8Value> index =
      CallPage(page->second, frame->GetV8Context(), "paintedIndex", {element});
  if (!index || !index->IsInt() || index->GetIntValue() < 0)
    return false;
  view.painter->Layout(view.width, view.height);
  return view.painter->ElementBox(index->GetIntValue(), box);
}

// Resolves the element to its painted index as ElementBox does, then asks the painter for the text
// offset at the point. Each early exit gives -1.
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

// Needs no element index, so the frame's page is not looked up here; if there is none,
// UpdateMarkup leaves an empty document to search.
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

std::vector<int> ViewPainter::UnselectableElements(RendererFrame* frame) {
  RendererBrowser* browser = frame ? frame->browser() : nullptr;
  if (!browser || browser->main_frame() != frame)
    return {};
  View& view = ViewOf(browser);
  UpdateMarkup(browser, &view);
  view.painter->Layout(view.width, view.height);
  return view.painter->UnselectableElements();
}

// Uses the markup as last set, without a refresh, so the index must come from that markup, as one
// just returned by ElementAt does.
std::string ViewPainter::ElementCursor(RendererBrowser* browser, int index) {
  return ViewOf(browser).painter->ElementCursor(index);
}

// Paints without a request when the content changed. The two out parameters are written only for
// kPainted, so check the result before reading them.
ViewPainter::Change ViewPainter::PaintChange(RendererBrowser* browser,
                                             CefRefPtr<CefListValue>* painted,
                                             int* descriptor) {
  auto found = views_.find(browser->GetIdentifier());
  if (found == views_.end() || !found->second.painted)
    return Change::kNone;
  View& view = found->second;
  if (!UpdateMarkup(browser, &view))
    return Change::kNone;
  // With the last paint at 1000 ms and an interval of 16, a call at 1010 returns kWaiting and one
  // at 1016 paints.
  const auto due =
      view.last_paint + std::chrono::milliseconds(view.frame_interval_ms);
  if (std::chrono::steady_clock::now() < due)
    return Change::kWaiting;
  // The markup is the live one already: painted without a second
  // serialisation.
  *painted = Paint(&view, view.width, view.height,
                   view.painter->last_scroll_y(), true, descriptor);
  return Change::kPainted;
}

}  // namespace cef_runtime

namespace cef_runtime {

// Lists the browsers whose view is marked painted, the ones PaintChange does not dismiss at once.
std::vector<int> ViewPainter::PaintedBrowsers() const {
  std::vector<int> ids;
  for (const auto& view : views_) {
    if (view.second.painted)
      ids.push_back(view.first);
  }
  return ids;
}

}  // namespace cef_runtime
