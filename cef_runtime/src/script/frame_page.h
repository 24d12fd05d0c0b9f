// What the renderer keeps of the page loaded in one frame: its parsed
// document (scripts and sub-frames to load), the HTML its DOM is built
// from, and the page object the page script returned, through which the
// renderer fires load events, clicks, moves the focus and reads nodes.
#ifndef CEF_RUNTIME_SRC_SCRIPT_FRAME_PAGE_H_
#define CEF_RUNTIME_SRC_SCRIPT_FRAME_PAGE_H_

#include <map>
#include <string>

#include "include/cef_v8.h"
#include "script/page_document.h"

namespace cef_runtime {

struct FramePage {
  PageDocument document;
  std::string html;  // kept until the page script has read it
  CefRefPtr<CefV8Value> page;
  // The page's markup as loaded and its URL: what is laid out and painted
  // until the document can be read back from the page.
  std::string markup;
  std::string url;
};

// The pages of a renderer, by frame identifier.
using FramePages = std::map<int64, FramePage>;

// Calls `function` of the frame's page object with `arguments` in the
// frame's context; errors are swallowed (the page reports its own). Returns
// the result or null.
CefRefPtr<CefV8Value> CallPage(const FramePage& page,
                               CefRefPtr<CefV8Context> context,
                               const char* function,
                               const CefV8ValueList& arguments);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_SCRIPT_FRAME_PAGE_H_
