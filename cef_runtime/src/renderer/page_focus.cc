#include "renderer/page_focus.h"

#include "renderer/dom_node_impl.h"

namespace cef_runtime {

void PageFocus::FocusElement(RendererFrame* frame, int index) {
  auto page = pages_->find(frame->GetIdentifier());
  if (page == pages_->end() || index < 0 ||
      index >= static_cast<int>(page->second.document.elements.size())) {
    return;
  }
  SetFocus(frame->browser(), frame, index);
}

void PageFocus::BlurElement(RendererFrame* frame, int index) {
  RendererBrowser* browser = frame->browser();
  auto it = focus_.find(browser->GetIdentifier());
  if (it != focus_.end() && it->second.frame == frame &&
      it->second.index == index) {
    SetFocus(browser, nullptr, -1);
  }
}

int PageFocus::ActiveIndex(RendererFrame* frame) const {
  auto it = focus_.find(frame->browser()->GetIdentifier());
  if (it == focus_.end() || it->second.frame != frame)
    return -1;
  return it->second.index;
}

void PageFocus::ClickAt(RendererBrowser* browser, int x, int y) {
  RendererFrame* main = browser->main_frame();
  if (!main)
    return;
  int hit = -1;
  auto page = pages_->find(main->GetIdentifier());
  if (page != pages_->end() && x >= 0 && x < view_width_ && y >= 0) {
    const int block = y / kBlockHeight;
    const auto& elements = page->second.document.elements;
    for (size_t i = 0; i < elements.size(); ++i) {
      if (elements[i].layout_index == block) {
        hit = static_cast<int>(i);
        break;
      }
    }
  }
  SetFocus(browser, hit >= 0 ? main : nullptr, hit);
}

void PageFocus::Clear(RendererBrowser* browser) {
  SetFocus(browser, nullptr, -1);
}

void PageFocus::ForgetFrame(RendererFrame* frame) {
  for (auto& entry : focus_) {
    if (entry.second.frame == frame)
      entry.second = Focus();
  }
}

void PageFocus::SetFocus(RendererBrowser* browser,
                         RendererFrame* frame,
                         int index) {
  if (!browser)
    return;
  Focus& focus = focus_[browser->GetIdentifier()];
  if (!frame)
    index = -1;
  if (focus.frame == frame && focus.index == index)
    return;
  RendererFrame* previous = focus.frame;
  focus.frame = frame;
  focus.index = index;
  CefRefPtr<CefDOMNode> node;
  if (frame && index >= 0) {
    auto page = pages_->find(frame->GetIdentifier());
    if (page != pages_->end() &&
        index < static_cast<int>(page->second.document.elements.size())) {
      const FramePage& found = page->second;
      CefRefPtr<CefV8Value> object =
          index < static_cast<int>(found.element_objects.size())
              ? found.element_objects[index]
              : nullptr;
      node = new DomNodeImpl(found.document.elements[index], object);
    }
  }
  RendererFrame* target = frame ? frame : previous;
  if (!target)
    target = browser->main_frame();
  if (target)
    host_->NotifyFocusedNodeChanged(target, node);
}

}  // namespace cef_runtime
