/*
 * Keeps one focused frame and element per browser and tells the host about each change of it.
 * Reports from the pages arrive in FocusChanged, while TakeFromSubFrames and Clear remove the
 * focus from outside. Both ways reach a page through CallFramePage and the host through Notify.
 * The record in focus_ is changed before a page is asked to drop its focus, so a report that comes
 * back during that call meets the new state.
 */
#include "renderer/page_focus.h"

#include <vector>

#include "renderer/dom_node_impl.h"

namespace cef_runtime {

CefRefPtr<CefV8Value> PageFocus::CallFramePage(
    RendererFrame* frame,
    const char* function,
    const CefV8ValueList& arguments) {
  auto page = pages_->find(frame->GetIdentifier());
  if (page == pages_->end())
    return nullptr;
  return CallPage(page->second, frame->GetV8Context(), function, arguments);
}

void PageFocus::FocusChanged(RendererFrame* frame,
                             CefRefPtr<CefV8Value> element) {
  RendererBrowser* browser = frame ? frame->browser() : nullptr;
  if (!browser)
    return;
  Focus& focus = focus_[browser->GetIdentifier()];
  if (element && element->IsObject()) {
    // The record moves to the new frame first; a null report from the previous frame during
    // dropFocus then fails the frame test below and notifies nobody.
    RendererFrame* previous = focus.frame;
    focus.frame = frame;
    focus.element = element;
    // The element that had the focus in another frame loses it.
    if (previous && previous != frame)
      CallFramePage(previous, "dropFocus");
    Notify(browser, frame, element);
    return;
  }
  if (focus.frame != frame)
    return;  // That frame had no focus to give up.
  focus = Focus();
  Notify(browser, frame, nullptr);
}

void PageFocus::TakeFromSubFrames(RendererBrowser* browser) {
  RendererFrame* main = browser->main_frame();
  auto it = focus_.find(browser->GetIdentifier());
  if (!main || it == focus_.end() || !it->second.frame ||
      it->second.frame == main)
    return;
  RendererFrame* previous = it->second.frame;
  it->second = Focus();
  CallFramePage(previous, "dropFocus");
  Notify(browser, previous, nullptr);
}

void PageFocus::Clear(RendererBrowser* browser) {
  auto it = focus_.find(browser->GetIdentifier());
  if (it == focus_.end() || !it->second.frame)
    return;
  RendererFrame* previous = it->second.frame;
  it->second = Focus();
  CallFramePage(previous, "dropFocus");
  Notify(browser, previous, nullptr);
}

void PageFocus::CheckFocus() {
  // The frames are copied out because the reports that come back change focus_ while the pages are
  // being called.
  std::vector<RendererFrame*> focused;
  for (const auto& entry : focus_) {
    if (entry.second.frame)
      focused.push_back(entry.second.frame);
  }
  // checkFocus reports a removed element back through FocusChanged.
  for (RendererFrame* frame : focused)
    CallFramePage(frame, "checkFocus");
}

void PageFocus::ForgetFrame(RendererFrame* frame) {
  for (auto& entry : focus_) {
    if (entry.second.frame == frame)
      entry.second = Focus();
  }
}

void PageFocus::Notify(RendererBrowser* browser,
                       RendererFrame* frame,
                       CefRefPtr<CefV8Value> element) {
  // Stays null when the focus was lost or the frame has no page object; the host is then told
  // without a node.
  CefRefPtr<CefDOMNode> node;
  if (element) {
    auto page = pages_->find(frame->GetIdentifier());
    if (page != pages_->end() && page->second.page) {
      node = DomNodeImpl::Create(frame->GetV8Context(),
                                 page->second.page->GetValue("nodes"), element);
    }
  }
  RendererFrame* target = frame ? frame : browser->main_frame();
  if (target)
    host_->NotifyFocusedNodeChanged(target, node);
}

}  // namespace cef_runtime
