// What the renderer keeps of the page loaded in one frame: its parsed
// document and the handles the page globals gave back (the element objects
// and the function that fires the window's load event).
#ifndef CEF_RUNTIME_SRC_PAGE_FRAME_PAGE_H_
#define CEF_RUNTIME_SRC_PAGE_FRAME_PAGE_H_

#include <map>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "page/page_document.h"

namespace cef_runtime {

struct FramePage {
  PageDocument document;
  // The page's markup as loaded; what is laid out and painted.
  std::string markup;
  std::string url;
  std::vector<CefRefPtr<CefV8Value>> element_objects;
  CefRefPtr<CefV8Value> fire_load;
};

// The pages of a renderer, by frame identifier.
using FramePages = std::map<int64, FramePage>;

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_PAGE_FRAME_PAGE_H_
