#include "renderer/view_painter.h"

#include <vector>

#include "include/cef_v8.h"
#include "ipc/control_messages.h"
#include "renderer/renderer_frame.h"

namespace cef_runtime {

CefRefPtr<CefListValue> ViewPainter::PaintView(RendererBrowser* browser,
                                               int width,
                                               int height,
                                               int scroll_y) {
  std::unique_ptr<PagePainter>& painter = painters_[browser->GetIdentifier()];
  if (!painter)
    painter.reset(new PagePainter);
  RendererFrame* main = browser->main_frame();
  auto page = main ? pages_->find(main->GetIdentifier()) : pages_->end();
  if (page != pages_->end()) {
    // The live document when the page can give it, else the markup as
    // loaded.
    CefRefPtr<CefV8Value> live = CallPage(page->second, main->GetV8Context(),
                                          "paintMarkup", CefV8ValueList());
    if (live && live->IsString())
      painter->SetMarkup(live->GetStringValue().ToString(), page->second.url);
    else
      painter->SetMarkup(page->second.markup, page->second.url);
  } else {
    painter->SetMarkup(std::string(), std::string());
  }

  std::vector<uint8_t> pixels;
  painter->Paint(width, height, scroll_y, &pixels);
  CefRefPtr<CefListValue> answer = CefListValue::Create();
  answer->SetInt(ipc::kViewPaintedWidth, pixels.empty() ? 0 : width);
  answer->SetInt(ipc::kViewPaintedHeight, pixels.empty() ? 0 : height);
  answer->SetBinary(ipc::kViewPaintedPixels,
                    CefBinaryValue::Create(pixels.data(), pixels.size()));
  answer->SetInt(ipc::kViewPaintedScrollY, painter->last_scroll_y());
  return answer;
}

}  // namespace cef_runtime
