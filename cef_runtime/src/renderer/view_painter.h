// Paints the main frame of a renderer's browsers when the browser process
// asks (after a load, a change, a resize or an invalidation) and sends the
// pixels back. Each browser keeps its layout tree between paints.
#ifndef CEF_RUNTIME_SRC_RENDERER_VIEW_PAINTER_H_
#define CEF_RUNTIME_SRC_RENDERER_VIEW_PAINTER_H_

#include <map>
#include <memory>
#include <string>

#include "include/cef_values.h"
#include "page/frame_page.h"
#include "page/page_painter.h"
#include "renderer/renderer_browser.h"

namespace cef_runtime {

class ViewPainter {
 public:
  explicit ViewPainter(const FramePages* pages) : pages_(pages) {}
  ViewPainter(const ViewPainter&) = delete;
  ViewPainter& operator=(const ViewPainter&) = delete;

  // The answer to a paint request: the kViewPainted arguments.
  CefRefPtr<CefListValue> PaintView(RendererBrowser* browser,
                                    int width,
                                    int height,
                                    int scroll_y);
  void ForgetBrowser(int browser_id) { painters_.erase(browser_id); }

 private:
  const FramePages* pages_;
  std::map<int, std::unique_ptr<PagePainter>> painters_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_RENDERER_VIEW_PAINTER_H_
