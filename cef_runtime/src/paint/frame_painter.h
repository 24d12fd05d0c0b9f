// The sub-frames of a browser's view: each frame's live document is laid
// out at the content-box size of its iframe element (as the parent's layout
// places it) and painted clipped into that box, nested frames inside their
// parents' pictures. Each sub-frame keeps its own layout tree and scroll
// offset. Input finds through it the frame under a view point and the
// point in that frame's viewport.
#ifndef CEF_RUNTIME_SRC_PAINT_FRAME_PAINTER_H_
#define CEF_RUNTIME_SRC_PAINT_FRAME_PAINTER_H_

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "frame/renderer_browser.h"
#include "frame/renderer_frame.h"
#include "paint/layout_resources.h"
#include "paint/page_painter.h"
#include "script/frame_page.h"

namespace cef_runtime {

// A view point as the frame under it sees it.
struct FramePoint {
  RendererFrame* frame = nullptr;  // null: the browser has no main frame
  int x = 0;                       // in the frame's viewport
  int y = 0;
  int index = -1;  // the element there (index of the frame's markup)
};

class FramePainter {
 public:
  explicit FramePainter(const FramePages* pages) : pages_(pages) {}
  FramePainter(const FramePainter&) = delete;
  FramePainter& operator=(const FramePainter&) = delete;

  // Hands each sub-frame's live markup to its painter, parents first (the
  // main frame's markup must be fresh: the places of the frame elements
  // are read from it). True when any sub-frame's markup or place changed.
  bool UpdateMarkup(RendererBrowser* browser);

  // Lays the sub-frames out in the boxes `main` (the main frame's painter,
  // laid out for the view) gives their elements.
  void Layout(RendererBrowser* browser, PagePainter* main);

  // Lays out and paints the sub-frames into `pixels`, the main frame's
  // picture of width x height view pixels painted at `scale` physical
  // pixels per view pixel (BGRA rows).
  void Paint(RendererBrowser* browser,
             PagePainter* main,
             int width,
             int height,
             double scale,
             std::vector<uint8_t>* pixels);

  // The deepest frame shown at view point (x, y) and the element there, as
  // laid out by the last Layout or Paint.
  FramePoint FrameAt(RendererBrowser* browser,
                     PagePainter* main,
                     int x,
                     int y) const;

  // Where the viewport of `frame` starts in the view; false when the frame
  // is not shown.
  bool FrameOrigin(RendererFrame* frame, int* x, int* y) const;
  // The box of the element of that index in the sub-frame's viewport.
  bool ElementBox(RendererFrame* frame,
                  int index,
                  litehtml::position* box) const;
  // The CSS cursor of the element of that index of the sub-frame.
  std::string ElementCursor(RendererFrame* frame, int index) const;

  // The painter of a shown sub-frame, as last laid out (null when not
  // shown); its scroll positions are the frame's own.
  PagePainter* PainterOf(RendererFrame* frame);
  // The content box of the sub-frame's element in its parent's viewport.
  bool BoxOf(RendererFrame* frame, litehtml::position* box) const;

  void ForgetBrowser(int browser_id);

 private:
  struct SubFrame {
    std::unique_ptr<PagePainter> painter = NewFramePagePainter();
    int browser_id = 0;
    // The frame element's index in the parent's markup (-1: none).
    int index_in_parent = -1;
    // The content box of the frame element in the parent's viewport, and
    // whether the frame is shown (laid out in a box that is not empty).
    litehtml::position box;
    bool shown = false;
    std::vector<uint8_t> pixels;
  };

  // The sub-frames of `browser` whose parent is `parent`.
  std::vector<RendererFrame*> ChildrenOf(RendererBrowser* browser,
                                         RendererFrame* parent) const;
  bool UpdateChildren(RendererBrowser* browser,
                      RendererFrame* parent,
                      int depth);
  void LayoutChildren(RendererBrowser* browser,
                      RendererFrame* parent,
                      PagePainter* parent_painter,
                      int depth);
  // `width` x `height` are the physical pixels of the parent's picture.
  void PaintChildren(RendererBrowser* browser,
                     RendererFrame* parent,
                     int width,
                     int height,
                     double scale,
                     std::vector<uint8_t>* pixels,
                     int depth);
  const SubFrame* Find(RendererFrame* frame) const;
  // Drops the sub-frames the browser no longer has.
  void Prune(RendererBrowser* browser);

  const FramePages* pages_;
  std::map<int64, SubFrame> frames_;  // by frame identifier
};

// Frames nested deeper than this under the main frame are not painted.
constexpr int kMaxPaintedFrameDepth = 8;

// Largest sub-frame painted, in pixels of its content box.
constexpr int64_t kMaxSubFramePixels = 4096LL * 4096LL;

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_PAINT_FRAME_PAINTER_H_
