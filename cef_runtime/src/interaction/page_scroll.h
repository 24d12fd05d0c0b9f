// Scrolling of a browser's main frame as input and script ask for it: a
// wheel turn scrolls the box or frame under the pointer and tells the page
// (which sends the scroll event), and the page's scroll functions
// (scrollTop, scrollTo, scrollIntoView and the like) read and move the
// positions the painter keeps. What moves is repainted as page changes are.
#ifndef CEF_RUNTIME_SRC_INTERACTION_PAGE_SCROLL_H_
#define CEF_RUNTIME_SRC_INTERACTION_PAGE_SCROLL_H_

#include "frame/renderer_browser.h"
#include "frame/renderer_frame.h"
#include "include/cef_v8.h"
#include "include/cef_values.h"
#include "paint/view_painter.h"
#include "script/frame_page.h"

namespace cef_runtime {

// A wheel turn (the parameters of an "rt.input" message): scrolls and, when
// something moved, calls the page's "scrolled" with its index.
void WheelScroll(const FramePages& pages,
                 ViewPainter* painter,
                 RendererBrowser* browser,
                 CefRefPtr<CefDictionaryValue> params);

// natives.scroll(op, element or null, ...) of `frame`'s page; the frame's
// context is entered. op "state": [left, top, scrollWidth, scrollHeight,
// clientWidth, clientHeight] or null; "to" (left, top): whether it moved;
// "intoView" (block, inline: "start", "center", "end" or "nearest"): the
// indexes of what moved (-1: the frame). Null for anything else.
CefRefPtr<CefV8Value> ScrollNative(ViewPainter* painter,
                                   RendererFrame* frame,
                                   const CefV8ValueList& arguments);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_INTERACTION_PAGE_SCROLL_H_
