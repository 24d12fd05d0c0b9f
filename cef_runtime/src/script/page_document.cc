/*
 * Turns HTML text into a title and a flat list of scripts and sub-frames. Parse has gumbo build a
 * tree, then a Builder walks it depth first, each element before its children, which is what puts
 * the items in document order. Strings are copied into the PageDocument on the way, so nothing in
 * it points into the gumbo tree once that is destroyed.
 */
#include "script/page_document.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>

namespace cef_runtime {

namespace {

// The lambda takes an unsigned char because tolower is undefined for negative values, which bytes
// of non-ASCII text would be where char is signed.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Tags gumbo has no constant for are named from the source text: gumbo_tag_from_original_text
// narrows the copied piece in place, say from "<My-Tag a=1>" to "My-Tag", and the result is
// "my-tag".
std::string TagName(const GumboElement& element) {
  if (element.tag != GUMBO_TAG_UNKNOWN)
    return gumbo_normalized_tagname(element.tag);
  GumboStringPiece original = element.original_tag;
  gumbo_tag_from_original_text(&original);
  return Lower(std::string(original.data, original.length));
}

void AppendText(const GumboNode* node, std::string* out) {
  if (node->type == GUMBO_NODE_TEXT || node->type == GUMBO_NODE_WHITESPACE ||
      node->type == GUMBO_NODE_CDATA) {
    out->append(node->v.text.text);
    return;
  }
  // Only elements and templates keep their data in v.element, so other node types, such as
  // comments, must leave before it is read.
  if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
    return;
  const GumboVector& children = node->v.element.children;
  for (unsigned i = 0; i < children.length; ++i)
    AppendText(static_cast<const GumboNode*>(children.data[i]), out);
}

class Builder {
 public:
  explicit Builder(PageDocument* document) : document_(document) {}

  void Visit(const GumboNode* node, bool in_body) {
    if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE)
      return;
    const GumboElement& element = node->v.element;
    const std::string tag = TagName(element);
    std::map<std::string, std::string> attributes;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
      auto* attribute =
          static_cast<const GumboAttribute*>(element.attributes.data[i]);
      // emplace keeps an entry that is already there, so of two names equal in lower case the
      // first one counts.
      attributes.emplace(Lower(attribute->name), attribute->value);
    }

    // Once a title has text, later title elements, such as one inside an inline SVG, add nothing
    // to it.
    if (tag == "title" && document_->title.empty()) {
      AppendText(node, &document_->title);
    } else if (tag == "script") {
      auto type = attributes.find("type");
      // A missing or empty type, "module", or a type containing "javascript" in any case makes an
      // item; "application/json", for instance, is page data and makes none.
      const bool runnable =
          type == attributes.end() || type->second.empty() ||
          Lower(type->second).find("javascript") != std::string::npos ||
          Lower(type->second) == "module";
      auto src = attributes.find("src");
      // The presence of src decides, even when it is empty: the element's inline text is then
      // ignored.
      if (runnable && src != attributes.end()) {
        document_->items.push_back(
            PageItem{PageItem::Kind::kScriptSource, src->second, "", 1});
      } else if (runnable) {
        std::string code;
        AppendText(node, &code);
        int line = static_cast<int>(node->v.element.start_pos.line);
        if (element.children.length > 0) {
          auto* first = static_cast<const GumboNode*>(element.children.data[0]);
          if (first->type == GUMBO_NODE_TEXT)
            line = static_cast<int>(first->v.text.start_pos.line);
        }
        document_->items.push_back(
            PageItem{PageItem::Kind::kInlineScript, code, "", line});
      }
    } else if (tag == "iframe" || tag == "frame") {
      auto src = attributes.find("src");
      auto name = attributes.find("name");
      // A frame with no src, or an empty one, has nothing to load and gets no item.
      if (src != attributes.end() && !src->second.empty()) {
        document_->items.push_back(PageItem{
            PageItem::Kind::kFrame, src->second,
            name != attributes.end() ? name->second : std::string(), 1});
      }
    }

    const bool children_in_body = in_body || tag == "body";
    const GumboVector& children = element.children;
    for (unsigned i = 0; i < children.length; ++i)
      Visit(static_cast<const GumboNode*>(children.data[i]), children_in_body);
  }

 private:
  // Not owned; it must outlive the Builder.
  PageDocument* document_;
};

}  // namespace

// static
PageDocument PageDocument::Parse(const std::string& html) {
  PageDocument document;
  GumboOutput* output =
      gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
  Builder(&document).Visit(output->root, false);
  // The options carry the allocator, so the tree is freed with the same ones it was parsed with.
  gumbo_destroy_output(&kGumboDefaultOptions, output);
  return document;
}

}  // namespace cef_runtime
