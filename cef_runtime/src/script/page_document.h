// What the frame loader needs of a loaded document before its context
// exists: the title and the scripts and sub-frames to run and load, in
// document order. Built from the HTML with gumbo (the page's own DOM is
// built by the page script, see page_script.h).
#ifndef CEF_RUNTIME_SRC_SCRIPT_PAGE_DOCUMENT_H_
#define CEF_RUNTIME_SRC_SCRIPT_PAGE_DOCUMENT_H_

#include <map>
#include <string>
#include <vector>

namespace cef_runtime {

// A script or a sub-frame, in document order.
struct PageItem {
  enum class Kind { kInlineScript, kScriptSource, kFrame };
  Kind kind;
  std::string text;  // inline script source, or the src attribute
  std::string name;  // frame name
  int line = 1;      // 1-based line of the inline script in the document
};

struct PageDocument {
  std::string title;
  std::vector<PageItem> items;

  // Parses `html` (gumbo never fails; broken markup is repaired).
  static PageDocument Parse(const std::string& html);
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_SCRIPT_PAGE_DOCUMENT_H_
