/*
 * Keeps one focused frame and element per browser in step with what the pages do. Pages announce
 * their own moves through FocusChanged, while a mouse press enters through PressIn and must be
 * followed by PressHandled, which settles a loss PressIn held back. Both go through EnterFrame
 * when the frame changes, and reports to the application leave through Notify. The map holds plain
 * frame pointers, so ForgetFrame has to run before a frame goes away.
 */
#include "interaction/page_focus.h"

#include <algorithm>
#include <vector>

#include "frame/dom_node_impl.h"

namespace cef_runtime {

// Gives null when the frame has no page, which callers read as "not handled". The frame itself
// must not be null.
CefRefPtr<CefV8Value> PageFocus::CallFramePage(
    RendererFrame* frame,
    const char* function,
    const CefV8ValueList& arguments) {
  auto page = pages_->find(frame->GetIdentifier());
  if (page == pages_->end())
    return nullptr;
  return CallPage(page->second, frame->GetV8Context(), function, arguments);
}

// The chain runs from the new frame up to its root. Say main frame M holds A and B, A holds A1,
// and the focus goes from A1 to B: the chain is {B, M}, so A1 and A drop their focus, M is spared
// as a shared parent, and M then focuses the element of B.
void PageFocus::EnterFrame(Focus* focus, RendererFrame* frame) {
  std::vector<RendererFrame*> chain;
  for (RendererFrame* at = frame; at; at = at->parent_frame())
    chain.push_back(at);
  const auto on_chain = [&chain](RendererFrame* at) {
    return std::find(chain.begin(), chain.end(), at) != chain.end();
  };
  // Blur first, then focus from the top down, as browsers order it.
  for (RendererFrame* at = focus->frame; at; at = at->parent_frame()) {
    if (!on_chain(at))
      CallFramePage(at, "dropFocus");
  }
  // Counts from the root down to index 1, so chain[i - 1] exists and the new frame itself gets no
  // call. With two frames in the chain only i = 1 runs.
  for (size_t i = chain.size(); i-- > 1;) {
    // A parent whose context can't be entered is passed over; the frames below it are still
    // updated.
    CefRefPtr<CefV8Context> context = chain[i]->GetV8Context();
    if (!context || !context->IsValid() || !context->Enter())
      continue;
    CallFramePage(chain[i], "focusFrameElement",
                  {CefV8Value::CreateInt(chain[i - 1]->frame_index())});
    context->Exit();
  }
  // Set after the page calls, so while they run the old frame still counts as focused. The element
  // is left for the caller to set.
  focus->frame = frame;
}

void PageFocus::FocusChanged(RendererFrame* frame,
                             CefRefPtr<CefV8Value> element) {
  RendererBrowser* browser = frame ? frame->browser() : nullptr;
  if (!browser)
    return;
  Focus& focus = focus_[browser->GetIdentifier()];
  if (element && element->IsObject()) {
    if (focus.frame != frame)
      EnterFrame(&focus, frame);
    focus.element = element;
    // A real new focus cancels the loss a press held back, so PressHandled stays quiet and the
    // application sees a single move.
    focus.unreported_frame_id = 0;
    Notify(browser, frame, element);
    return;
  }
  // A blur arriving from a frame that is no longer the focused one must not clear the element
  // another frame has since focused.
  if (focus.frame != frame || !focus.element)
    return;  // That frame had no focus to give up.
  // The frame keeps the keyboard; its document has no focused element.
  focus.element = nullptr;
  Notify(browser, frame, nullptr);
}

void PageFocus::PressIn(RendererBrowser* browser, RendererFrame* frame) {
  if (!frame)
    return;
  Focus& focus = focus_[browser->GetIdentifier()];
  if (focus.frame == frame)
    return;
  RendererFrame* previous = focus.frame;
  // Read before the element is cleared below: only a frame that really had a focused element owes
  // the application a loss.
  const bool had_element = focus.element != nullptr;
  EnterFrame(&focus, frame);
  focus.element = nullptr;
  // Kept as an id rather than a pointer, because the frame may be gone once the page has handled
  // the press.
  if (had_element && previous)
    focus.unreported_frame_id = previous->GetIdentifier();
}

void PageFocus::PressHandled(RendererBrowser* browser) {
  auto it = focus_.find(browser->GetIdentifier());
  if (it == focus_.end() || !it->second.unreported_frame_id)
    return;
  RendererFrame* previous = browser->FindFrame(it->second.unreported_frame_id);
  // Reset before Notify, so a nested call can't report the same loss twice.
  it->second.unreported_frame_id = 0;
  if (!it->second.element)
    Notify(browser, previous, nullptr);
}

RendererFrame* PageFocus::KeyFrame(RendererBrowser* browser) const {
  auto it = focus_.find(browser->GetIdentifier());
  if (it != focus_.end() && it->second.frame && it->second.frame->IsValid())
    return it->second.frame;
  return browser->main_frame();
}

bool PageFocus::TabOut(RendererFrame* frame, int direction) {
  RendererFrame* parent = frame ? frame->parent_frame() : nullptr;
  // The depth is shared with TabInto, since Tab can go out of one frame and into the next within
  // one call stack. Calls run at depths 0 to 16; a deeper one answers false and ends the walk.
  if (!parent || tab_depth_ > 16)
    return false;
  ++tab_depth_;
  CefRefPtr<CefV8Value> result =
      CallFramePage(parent, "tabFrom",
                    {CefV8Value::CreateInt(frame->frame_index()),
                     CefV8Value::CreateInt(direction)});
  --tab_depth_;
  return result && result->IsBool() && result->GetBoolValue();
}

bool PageFocus::TabInto(RendererFrame* frame, int index, int direction) {
  RendererBrowser* browser = frame ? frame->browser() : nullptr;
  if (!browser || tab_depth_ > 16)
    return false;
  // Only direct children count; the first one with this index decides the answer, and its refusal
  // isn't retried elsewhere.
  for (const auto& child : browser->frames()) {
    if (child->parent_frame() != frame || child->frame_index() != index)
      continue;
    ++tab_depth_;
    CefRefPtr<CefV8Value> result = CallFramePage(
        child.get(), "tabInto", {CefV8Value::CreateInt(direction)});
    --tab_depth_;
    return result && result->IsBool() && result->GetBoolValue();
  }
  return false;
}

void PageFocus::Clear(RendererBrowser* browser) {
  auto it = focus_.find(browser->GetIdentifier());
  if (it == focus_.end() || !it->second.frame)
    return;
  RendererFrame* previous = it->second.frame;
  const bool had_element = it->second.element != nullptr;
  // Reset before the pages are told, so a blur they send back finds no focused frame in
  // FocusChanged and is ignored. The loss is then reported once, below.
  it->second = Focus();
  for (RendererFrame* at = previous; at; at = at->parent_frame())
    CallFramePage(at, "dropFocus");
  if (had_element)
    Notify(browser, previous, nullptr);
}

void PageFocus::CheckFocus() {
  // Copied first, because the page calls can change the map through FocusChanged.
  std::vector<RendererFrame*> focused;
  for (const auto& entry : focus_) {
    if (entry.second.frame)
      focused.push_back(entry.second.frame);
  }
  // checkFocus reports a removed element back through FocusChanged.
  for (RendererFrame* frame : focused)
    CallFramePage(frame, "checkFocus");
}

// Forgets silently: neither the page nor the application is told, and a held-back loss goes too.
void PageFocus::ForgetFrame(RendererFrame* frame) {
  for (auto& entry : focus_) {
    if (entry.second.frame == frame)
      entry.second = Focus();
  }
}

void PageFocus::Notify(RendererBrowser* browser,
                       RendererFrame* frame,
                       CefRefPtr<CefV8Value> element) {
  CefRefPtr<CefDOMNode> node;
  if (element) {
    auto page = pages_->find(frame->GetIdentifier());
    if (page != pages_->end() && page->second.page) {
      node = DomNodeImpl::Create(frame->GetV8Context(),
                                 page->second.page->GetValue("nodes"), element);
    }
  }
  // Without a frame, as when PressHandled no longer finds the old one, the main frame stands in.
  RendererFrame* target = frame ? frame : browser->main_frame();
  if (target)
    host_->NotifyFocusedNodeChanged(target, node);
}

}  // namespace cef_runtime
