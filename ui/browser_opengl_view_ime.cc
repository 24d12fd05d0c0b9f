// Input method support of BrowserOpenGLView: the text input client protocol
// turned into the browser host's composition calls.

#include <limits>
#include <string>
#include <vector>

#include "desktop/window.h"
#include "include/internal/cef_string.h"
#include "ui/browser_opengl_view.h"

namespace client {

namespace {

// The host's "no range" (CEF's invalid range).
constexpr int kInvalidRangeEnd = std::numeric_limits<int>::max();

int ClampToInt(size_t value) {
  return value > static_cast<size_t>(kInvalidRangeEnd)
             ? kInvalidRangeEnd
             : static_cast<int>(value);
}

CefRange ToCefRange(const desktop::TextRange& range) {
  if (range.location == desktop::kNotFound)
    return CefRange(kInvalidRangeEnd, kInvalidRangeEnd);
  const size_t end = range.location + range.length;
  return CefRange(ClampToInt(range.location),
                  ClampToInt(end < range.location ? range.location : end));
}

CefString ToCefString(const std::u16string& text) {
  CefString result;
  result.FromString16(text);
  return result;
}

}  // namespace

void BrowserOpenGLView::insertText(
    const std::u16string& text,
    const desktop::TextRange& replacement_range) {
  const bool composing = !marked_text_.empty();
  marked_text_.clear();
  marked_selection_ = desktop::TextRange();
  if (!composing && handling_key_down_)
    return;  // the key's own character: the key event delivers it
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return;
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
    host->ImeCommitText(ToCefString(text), ToCefRange(replacement_range), 0);
}

void BrowserOpenGLView::setMarkedText(
    const std::u16string& text,
    const desktop::TextRange& selected_range,
    const desktop::TextRange& replacement_range) {
  CefRefPtr<CefBrowser> browser = getBrowser();
  CefRefPtr<CefBrowserHost> host = browser ? browser->GetHost() : nullptr;
  const bool was_composing = !marked_text_.empty();
  marked_text_ = text;
  marked_selection_ = selected_range;
  if (!host)
    return;
  if (text.empty()) {
    marked_selection_ = desktop::TextRange();
    if (was_composing)
      host->ImeCancelComposition();
    return;
  }
  // One thin underline under the whole composition.
  CefCompositionUnderline underline;
  underline.range = CefRange(0, ClampToInt(text.size()));
  underline.color = 0xFF000000;
  underline.background_color = 0;
  underline.thick = 0;
  host->ImeSetComposition(ToCefString(text), {underline},
                          ToCefRange(replacement_range),
                          ToCefRange(selected_range));
}

void BrowserOpenGLView::unmarkText() {
  if (marked_text_.empty())
    return;
  marked_text_.clear();
  marked_selection_ = desktop::TextRange();
  CefRefPtr<CefBrowser> browser = getBrowser();
  if (!browser)
    return;
  if (CefRefPtr<CefBrowserHost> host = browser->GetHost())
    host->ImeFinishComposingText(false);
}

bool BrowserOpenGLView::hasMarkedText() {
  return !marked_text_.empty();
}

desktop::TextRange BrowserOpenGLView::markedRange() {
  if (marked_text_.empty())
    return desktop::TextRange();
  return desktop::TextRange{0, marked_text_.size()};
}

desktop::TextRange BrowserOpenGLView::selectedRange() {
  return marked_selection_;
}

desktop::Rect BrowserOpenGLView::firstRectForCharacterRange(
    const desktop::TextRange& range,
    desktop::TextRange* actual_range) {
  if (actual_range)
    *actual_range = range;
  // The page does not report where its caret is: the view's top-left
  // corner, on screen, is where the candidate window goes.
  const desktop::Rect f = frame();
  desktop::Point top_left =
      convertPointToWindow(desktop::Point{0, f.size.height});
  if (desktop::Window* w = window()) {
    // The screen's origin in window coordinates is minus the window's.
    const desktop::Point screen_origin =
        w->convertScreenToBase(desktop::Point{0, 0});
    top_left.x -= screen_origin.x;
    top_left.y -= screen_origin.y;
  }
  return desktop::MakeRect(top_left.x, top_left.y, 0, 0);
}

size_t BrowserOpenGLView::characterIndexForPoint(const desktop::Point&) {
  return desktop::kNotFound;
}

void BrowserOpenGLView::doCommandBySelector(const std::string&) {
  // Editing keys reach the page as key events.
}

}  // namespace client
