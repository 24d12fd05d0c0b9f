// A loaded page as the renderer keeps it: the elements of its body that
// pages can reach (those with an id, plus form controls and editable
// elements), in document order, and the scripts and sub-frames to run and
// load. Built from the HTML with gumbo.
#ifndef CEF_RUNTIME_SRC_PAGE_PAGE_DOCUMENT_H_
#define CEF_RUNTIME_SRC_PAGE_PAGE_DOCUMENT_H_

#include <map>
#include <string>
#include <vector>

namespace cef_runtime {

struct PageElement {
  std::string tag;  // lower case
  std::string id;
  std::map<std::string, std::string> attributes;
  std::string text;   // inner text
  std::string value;  // initial value of form controls
  // Index in the simple layout (elements with an id stack as 20 px blocks
  // from y = 0), -1 for elements without an id.
  int layout_index = -1;

  bool IsEditable() const;
  bool IsFormControl() const;
  std::string FormControlType() const;
};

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
  std::vector<PageElement> elements;
  std::vector<PageItem> items;
  int layout_count = 0;

  // Parses `html` (gumbo never fails; broken markup is repaired).
  static PageDocument Parse(const std::string& html);
};

// Layout of the simple model: every body element with an id is a
// full-width block this high, stacked in document order from y = 0.
constexpr int kBlockHeight = 20;

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_PAGE_PAGE_DOCUMENT_H_
