/*
 * Keeps the frames of one browser in a list that owns them, and answers lookups by walking that
 * list from the front. The focused frame is a bare pointer into the same list, so removing a frame
 * has to clear it too. Reloads and process messages are handed to the host, and after Detach,
 * which drops the host and the frames, they do nothing or report false.
 */
#include "frame/renderer_browser.h"

#include <algorithm>

#include "frame/renderer_host.h"

namespace cef_runtime {

RendererBrowser::RendererBrowser(RendererHost* host, int identifier)
    : host_(host), identifier_(identifier) {}

void RendererBrowser::Detach() {
  // Others may still hold references to these frames, so each is told it is cut off before the
  // list lets go of it.
  for (auto& frame : frames_)
    frame->Detach();
  frames_.clear();
  focused_frame_ = nullptr;
  host_ = nullptr;
}

void RendererBrowser::AddFrame(CefRefPtr<RendererFrame> frame) {
  frames_.push_back(frame);
}

void RendererBrowser::RemoveFrame(RendererFrame* frame) {
  // The focus pointer holds no reference and would dangle once the frame is freed.
  if (focused_frame_ == frame)
    focused_frame_ = nullptr;
  auto it = std::find_if(frames_.begin(), frames_.end(),
                         [frame](const CefRefPtr<RendererFrame>& candidate) {
                           return candidate.get() == frame;
                         });
  if (it != frames_.end()) {
    // The list may hold the last reference; this one keeps the frame alive through erase so that
    // Detach runs on a live object.
    CefRefPtr<RendererFrame> keep = *it;
    frames_.erase(it);
    keep->Detach();
  }
}

RendererFrame* RendererBrowser::main_frame() const {
  for (const auto& frame : frames_) {
    // The main frame is known by its missing parent, not by its position in the list.
    if (!frame->parent_frame())
      return frame.get();
  }
  return nullptr;
}

RendererFrame* RendererBrowser::FindFrame(int64 identifier) const {
  for (const auto& frame : frames_) {
    if (frame->GetIdentifier() == identifier)
      return frame.get();
  }
  return nullptr;
}

void RendererBrowser::Reload() {
  if (host_)
    host_->delegate()->Reload(this);
}

bool RendererBrowser::IsSame(CefRefPtr<CefBrowser> that) {
  return that && that->GetIdentifier() == identifier_;
}

bool RendererBrowser::HasDocument() {
  RendererFrame* main = main_frame();
  // A document counts as present only while the main frame has a valid script context.
  return main && main->context_state() && main->context_state()->valid();
}

CefRefPtr<CefFrame> RendererBrowser::GetMainFrame() {
  return main_frame();
}

CefRefPtr<CefFrame> RendererBrowser::GetFocusedFrame() {
  return focused_frame_ ? focused_frame_ : main_frame();
}

CefRefPtr<CefFrame> RendererBrowser::GetFrame(int64 identifier) {
  return FindFrame(identifier);
}

CefRefPtr<CefFrame> RendererBrowser::GetFrame(const CefString& name) {
  const std::string wanted = name.ToString();
  for (const auto& frame : frames_) {
    // With duplicate names the frame added first wins.
    if (frame->GetName().ToString() == wanted)
      return frame;
  }
  return nullptr;
}

void RendererBrowser::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  identifiers.clear();
  for (const auto& frame : frames_)
    identifiers.push_back(frame->GetIdentifier());
}

void RendererBrowser::GetFrameNames(std::vector<CefString>& names) {
  names.clear();
  for (const auto& frame : frames_)
    names.push_back(frame->GetName());
}

bool RendererBrowser::SendProcessMessage(CefProcessId target_process,
                                         CefRefPtr<CefProcessMessage> message) {
  if (target_process != PID_BROWSER || !message || !host_)
    return false;
  return host_->SendToBrowser(this, message);
}

}  // namespace cef_runtime
