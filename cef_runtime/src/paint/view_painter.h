// Paints the main frame of a renderer's browsers when the browser process
// asks (after a load, a resize or an invalidation), or on its own when the
// page changed and a frame interval has passed since the last paint, and
// gives the pixels to send back. Each browser keeps its layout tree between
// paints; input and layout queries use that same layout (the element under a
// point, an element's box), brought up to date with the live document first.
#ifndef CEF_RUNTIME_SRC_PAINT_VIEW_PAINTER_H_
#define CEF_RUNTIME_SRC_PAINT_VIEW_PAINTER_H_

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/renderer_browser.h"
#include "frame/renderer_frame.h"
#include "include/cef_values.h"
#include "ipc/shared_pixels.h"
#include "paint/frame_painter.h"
#include "paint/layout_resources.h"
#include "paint/page_painter.h"
#include "script/frame_page.h"

namespace cef_runtime {

class ViewPainter {
 public:
  explicit ViewPainter(const FramePages* pages)
      : pages_(pages), sub_frames_(pages) {}
  ViewPainter(const ViewPainter&) = delete;
  ViewPainter& operator=(const ViewPainter&) = delete;

  // The answer to a paint request: the kViewPainted arguments.
  // `frame_interval_ms` is the browser's shortest time between paints;
  // the view (width x height view pixels) is painted at `scale` physical
  // pixels per view pixel.
  // *descriptor gets the descriptor (still the painter's) of a new shared
  // block to send with the answer, else -1.
  CefRefPtr<CefListValue> PaintView(RendererBrowser* browser,
                                    int width,
                                    int height,
                                    int scroll_y,
                                    int frame_interval_ms,
                                    double scale,
                                    int* descriptor);
  // The browser showed the frame in the shared block of the browser's view.
  void FrameShown(RendererBrowser* browser);
  // The view of the browser was resized (before its next paint).
  void Resized(RendererBrowser* browser, int width, int height);

  // The index the page gave the element at view point (x, y) of the
  // browser's main frame, laid out as it is now; -1 for none.
  int ElementAt(RendererBrowser* browser, int x, int y);
  // The frame (the main frame or a sub-frame shown there) and the element
  // at view point (x, y), laid out as it is now, with the point in that
  // frame's viewport; no frame outside the view.
  FramePoint FrameAt(RendererBrowser* browser, int x, int y);
  // The rectangle of `element` (a DOM element of `frame`'s context) in its
  // frame's viewport as laid out now; false when it is not laid out.
  bool ElementBox(RendererFrame* frame,
                  CefRefPtr<CefV8Value> element,
                  litehtml::position* box);
  // For a text field or textarea `element` of `frame` (the main frame):
  // the UTF-16 offset into its value nearest view point (x, y) as laid out
  // now; -1 for other elements.
  long ControlTextOffsetAt(RendererFrame* frame,
                           CefRefPtr<CefV8Value> element,
                           int x,
                           int y);
  // The place in the main frame's text nearest view point (x, y) as laid
  // out now, with its element named by the index of the page's markup;
  // false where there is no selectable text.
  bool TextPointAt(RendererFrame* frame, int x, int y, PageTextPoint* point);
  // The indexes of the main frame's elements whose text is never selected
  // (user-select:none), as laid out now.
  std::vector<int> UnselectableElements(RendererFrame* frame);
  // The CSS cursor of the element of that index in the last layout of
  // `frame` (the main frame when null).
  std::string ElementCursor(RendererBrowser* browser,
                            int index,
                            RendererFrame* frame = nullptr);
  // Brings `painter` up to date with the live document of `page` (a page
  // of the frame whose context is `context`): the changes since its last
  // update where it holds the page's layout, else the whole document.
  // True when what it lays out changed. `rebuilt` (when given) is called
  // when the whole markup was taken anew.
  static bool UpdatePainter(PagePainter* painter,
                            const FramePage& page,
                            CefRefPtr<CefV8Context> context,
                            const std::function<void()>& rebuilt = nullptr);
  // The sub-frames shown in the browsers' views.
  FramePainter& sub_frames() { return sub_frames_; }
  const FramePainter& sub_frames() const { return sub_frames_; }

  // A wheel turn at view point (x, y) of the browser's view: scrolls the
  // innermost box or frame under the point that can move that way (a
  // sub-frame's boxes and document before the frames around it). The index
  // of the box that scrolled, kFrameScrollIndex for the frame, or
  // kNothingScrolled; *scrolled gets the frame whose page scrolled. The
  // change is painted as page changes are.
  int Wheel(RendererBrowser* browser,
            int x,
            int y,
            int delta_x,
            int delta_y,
            RendererFrame** scrolled);
  // The painter of `frame` laid out as it is now, with the index of
  // `element` (a DOM element of its context; null: the frame itself, index
  // kFrameScrollIndex) in *index; null when `frame` is not painted or the
  // element is not laid out.
  PagePainter* ScrollTarget(RendererFrame* frame,
                            CefRefPtr<CefV8Value> element,
                            int* index);

  enum class Change { kNone, kWaiting, kPainted };
  // Compares the live document of a browser painted before with what was
  // painted last. A change is painted at once at the size last asked
  // (kPainted, *painted gets the kViewPainted arguments, marked unasked)
  // when a frame interval has passed since the last paint; otherwise it
  // waits (kWaiting: the browser is to be told, and it asks in time).
  Change PaintChange(RendererBrowser* browser,
                     CefRefPtr<CefListValue>* painted,
                     int* descriptor);

  // The browsers whose view was painted at least once.
  std::vector<int> PaintedBrowsers() const;

  void ForgetBrowser(int browser_id) {
    views_.erase(browser_id);
    sub_frames_.ForgetBrowser(browser_id);
  }

 private:
  struct View {
    std::unique_ptr<PagePainter> painter = NewFramePagePainter();
    int width = 1280;
    int height = 800;
    bool painted = false;
    // The painter's count of in-place updates when it last built anew.
    int updates_at_last_build = 0;
    int frame_interval_ms = 16;
    double scale = 1.0;
    std::chrono::steady_clock::time_point last_paint;
    // Painted into anew each time (kept: no fresh 4 MB per frame).
    std::vector<uint8_t> pixels;
    // The block the browser reads frames from, and whether it still reads
    // the last one (the frame then goes in the message).
    std::unique_ptr<ipc::SharedPixels> shared;
    bool shared_in_use = false;
  };

  View& ViewOf(RendererBrowser* browser);
  static int FrameScrollY(View& view);
  // The browser's painter with the live document laid out, and its
  // sub-frames in their boxes.
  PagePainter* LaidOut(RendererBrowser* browser);
  // Brings the view's painters up to date with the live documents of the
  // main frame and its sub-frames and the interaction state; true when any
  // changed.
  bool UpdateMarkup(RendererBrowser* browser, View* view);
  // The document part: hands the painters the changes or the live markup;
  // true when any differs from what its painter had.
  bool UpdateDocument(RendererBrowser* browser, View* view);
  // Paints the markup the view's painters have; the kViewPainted arguments.
  CefRefPtr<CefListValue> Paint(RendererBrowser* browser,
                                View* view,
                                int width,
                                int height,
                                int scroll_y,
                                bool unasked,
                                int* descriptor);

  const FramePages* pages_;
  std::map<int, View> views_;  // by browser id
  FramePainter sub_frames_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_PAINT_VIEW_PAINTER_H_
