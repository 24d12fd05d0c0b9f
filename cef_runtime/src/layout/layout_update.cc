/*
 * Applies single document changes to a live litehtml tree. A change is routed by kind: control
 * state is written onto the element found by its index, while a subtree is parsed with gumbo,
 * built into detached elements, checked, swapped in for the old element and then styled. Both
 * paths share two lazily filled caches, the index-to-element map and the page's parsed
 * stylesheets, and a stylesheet set that cannot be used blocks both. A false result can come after
 * the live tree was touched, so the caller has to lay the page out anew.
 */
#include "layout/layout_update.h"

#include <el_comment.h>
#include <el_space.h>
#include <el_text.h>
#include <gumbo.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "layout/form_control_element.h"
#include "layout/layout_container.h"
#include "layout/paint_markup_attributes.h"

namespace cef_runtime {
namespace {

// Whether the tag name markup[start, end) names a void element (in any
// case), compared in place: the scan runs over every markup laid out.
bool IsVoidElement(const std::string& markup, size_t start, size_t end) {
  static const char* const kVoid[] = {
      "area",  "base", "br",   "col",   "embed",  "hr",    "img",
      "input", "link", "meta", "param", "source", "track", "wbr"};
  // The lengths are compared first, so that "b" does not match "br"; the bounded compare is needed
  // because the tag name inside the markup has no terminator.
  const size_t length = end - start;
  for (const char* name : kVoid) {
    if (std::strlen(name) == length &&
        strncasecmp(markup.data() + start, name, length) == 0)
      return true;
  }
  return false;
}

bool IsTableDisplay(litehtml::style_display display) {
  // The range test leans on the order of litehtml's enum, where the table displays stand together.
  // Cells and captions fall inside the range too, which is why ReplaceSubtree excepts them by name
  // for the parent.
  return display == litehtml::display_inline_table ||
         (display >= litehtml::display_table &&
          display <= litehtml::display_table_row_group);
}

// Elements whose building the parser of a whole page does beyond creating
// them (anonymous table boxes, stylesheets, base URLs): their subtrees are
// never replaced on their own.
bool NeedsWholePage(GumboTag tag) {
  switch (tag) {
    case GUMBO_TAG_TABLE:
    case GUMBO_TAG_CAPTION:
    case GUMBO_TAG_COLGROUP:
    case GUMBO_TAG_COL:
    case GUMBO_TAG_THEAD:
    case GUMBO_TAG_TBODY:
    case GUMBO_TAG_TFOOT:
    case GUMBO_TAG_TR:
    case GUMBO_TAG_TD:
    case GUMBO_TAG_TH:
    case GUMBO_TAG_STYLE:
    case GUMBO_TAG_LINK:
    case GUMBO_TAG_BASE:
    case GUMBO_TAG_TITLE:
    case GUMBO_TAG_META:
    case GUMBO_TAG_SCRIPT:
    case GUMBO_TAG_HTML:
    case GUMBO_TAG_HEAD:
    case GUMBO_TAG_BODY:
      return true;
    default:
      return false;
  }
}

// Appends to `out` the code points of UTF-8 `text`.
std::u32string DecodeUtf8(const char* text) {
  std::u32string out;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  // The lead byte tells how many continuation bytes follow, and each adds six bits: E4 B8 AD
  // starts as 0x4, becomes 0x138, then 0x4E2D. The inner loop stops at a byte that is not a
  // continuation, the terminating NUL included, so a sequence cut short never reads past the end
  // of the text.
  while (*p) {
    char32_t c = *p;
    int extra = 0;
    if (c >= 0xf0) {
      c &= 0x07;
      extra = 3;
    } else if (c >= 0xe0) {
      c &= 0x0f;
      extra = 2;
    } else if (c >= 0xc0) {
      c &= 0x1f;
      extra = 1;
    }
    ++p;
    for (; extra > 0 && (*p & 0xc0) == 0x80; --extra, ++p)
      c = (c << 6) | (*p & 0x3f);
    out.push_back(c);
  }
  return out;
}

// The reverse of DecodeUtf8: six bits go into each trailing byte and the rest into the lead byte,
// so 0x4E2D becomes E4 B8 AD again.
std::string EncodeUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xc0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xe0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    } else {
      out += static_cast<char>(0xf0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      out += static_cast<char>(0x80 | (c & 0x3f));
    }
  }
  return out;
}

// Builds layout elements from parsed nodes the way the engine's own parser
// does: text becomes one element per word and one per white-space
// character, each CJK ideograph a word of its own.
class SubtreeBuilder {
 public:
  explicit SubtreeBuilder(const litehtml::document::ptr& document)
      : document_(document) {}

  // Once set, a refusal stays set and stops further building. Elements may already have been
  // appended by then, so check this before using what Build returned.
  bool refused() const { return refused_; }

  void Build(const GumboNode* node, int depth, litehtml::elements_vector* out) {
    if (refused_)
      return;
    // The recursion is bounded here as well as by MarkupNestingDepth, since that one counts tags
    // in the text while this follows the tree the parser made of them. The top element is at depth
    // 0.
    if (depth > kMaxLaidOutDepth) {
      refused_ = true;
      return;
    }
    switch (node->type) {
      case GUMBO_NODE_ELEMENT:
        BuildElement(node, depth, out);
        break;
      case GUMBO_NODE_TEXT:
        BuildText(node->v.text.text, out);
        break;
      case GUMBO_NODE_WHITESPACE:
        // One element per character, so a run of three blanks gives three el_space elements.
        for (const char* p = node->v.text.text; *p; ++p) {
          out->push_back(std::make_shared<litehtml::el_space>(
              std::string(1, *p).c_str(), document_));
        }
        break;
      case GUMBO_NODE_COMMENT: {
        auto comment = std::make_shared<litehtml::el_comment>(document_);
        comment->set_data(node->v.text.text);
        out->push_back(comment);
        break;
      }
      default:
        // CDATA and templates never reach the painted markup.
        refused_ = true;
        break;
    }
  }

 private:
  void BuildElement(const GumboNode* node,
                    int depth,
                    litehtml::elements_vector* out) {
    const GumboElement& element = node->v.element;
    // Looks at the tag alone, at every level of the subtree. An element that a style turns into a
    // table passes here and is caught in ReplaceSubtree once its display is known.
    if (NeedsWholePage(element.tag)) {
      refused_ = true;
      return;
    }
    litehtml::string_map attributes;
    for (unsigned i = 0; i < element.attributes.length; ++i) {
      const auto* attribute =
          static_cast<const GumboAttribute*>(element.attributes.data[i]);
      attributes[attribute->name] = attribute->value;
    }
    std::string tag = gumbo_normalized_tagname(element.tag);
    // Gumbo has no normalized name for a tag it does not know, so the name is taken from the
    // source text: <My-Box a="1"> is trimmed to My-Box and lowercased to my-box. An element
    // without source text was put in by the parser and is refused.
    if (tag.empty()) {
      GumboStringPiece original = element.original_tag;
      if (!original.data || !original.length) {
        refused_ = true;
        return;
      }
      // The trimmed piece still points into the parsed markup and is not terminated, hence the
      // copy by length; the markup must outlive the parse output.
      gumbo_tag_from_original_text(&original);
      tag.assign(original.data, original.length);
      for (char& c : tag)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    litehtml::element::ptr made =
        document_->create_element(tag.c_str(), attributes);
    if (!made) {
      refused_ = true;
      return;
    }
    litehtml::elements_vector children;
    for (unsigned i = 0; i < element.children.length && !refused_; ++i) {
      children.clear();
      Build(static_cast<const GumboNode*>(element.children.data[i]), depth + 1,
            &children);
      for (const auto& child : children)
        made->appendChild(child);
    }
    out->push_back(made);
  }

  // Splits at white space and around ideographs: "ab 中文" becomes the text "ab", a space, the text
  // "中" and the text "文". Characters outside the ideograph range, such as kana, stay joined to the
  // word around them.
  void BuildText(const char* text, litehtml::elements_vector* out) {
    std::u32string word;
    // Does nothing on an empty word, so that neighbouring spaces or ideographs leave no empty text
    // elements between them.
    auto flush = [&] {
      if (word.empty())
        return;
      out->push_back(std::make_shared<litehtml::el_text>(
          EncodeUtf8(word).c_str(), document_));
      word.clear();
    };
    for (char32_t c : DecodeUtf8(text)) {
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
        flush();
        out->push_back(std::make_shared<litehtml::el_space>(
            EncodeUtf8(std::u32string(1, c)).c_str(), document_));
      } else if (c >= 0x4E00 && c <= 0x9FCC) {
        flush();
        word.push_back(c);
        flush();
      } else {
        word.push_back(c);
      }
    }
    flush();
  }

  litehtml::document::ptr document_;
  bool refused_ = false;
};

// Frees the whole parse tree with the options it was parsed with. Node pointers taken from the
// output are invalid afterwards.
struct GumboOutputDeleter {
  void operator()(GumboOutput* output) const {
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
};
using GumboOutputPtr = std::unique_ptr<GumboOutput, GumboOutputDeleter>;

// Walks every selector from its rightmost part leftwards, since in "h1 + p span" the sibling
// combinator sits on p and not on span. Such rules matter because a replacement restyles the new
// subtree alone, while they could change the look of the siblings after it.
bool HasSiblingCombinator(const litehtml::css& styles) {
  for (const auto& selector : styles.selectors()) {
    for (const litehtml::css_selector* s = selector.get(); s;
         s = s->m_left.get()) {
      if (s->m_combinator == litehtml::combinator_adjacent_sibling ||
          s->m_combinator == litehtml::combinator_general_sibling)
        return true;
    }
  }
  return false;
}

// Whether CSS text may select on an attribute the page updates in place.
bool MentionsStateAttribute(const std::string& css) {
  // A plain text search that prefers to match too much: a name counts when '[' or ':' precedes it,
  // with white space allowed between. In "[ checked]" the step back over the blank finds the
  // bracket; "x: value" counts as well, though it selects nothing. A needless match merely costs a
  // new layout.
  for (const char* name : {"value", "checked", kPaintedSelectionAttribute,
                           kPaintedTextAreaValueAttribute}) {
    size_t at = 0;
    while ((at = css.find(name, at)) != std::string::npos) {
      size_t before = at;
      while (before > 0 &&
             std::isspace(static_cast<unsigned char>(css[before - 1])))
        --before;
      if (before > 0 && (css[before - 1] == '[' || css[before - 1] == ':'))
        return true;
      // Moves past this occurrence; without it the search would find the same one forever.
      at += std::strlen(name);
    }
  }
  return false;
}

}  // namespace

int MarkupNestingDepth(const std::string& markup) {
  int depth = 0;
  int deepest = 0;
  const size_t n = markup.size();
  // Counts tags in the text without parsing: "<div><p>a<br></p></div>" goes 1, 2, skips br, and
  // returns 2. The bound i + 1 < n keeps the look at the next character in range and handles empty
  // markup.
  for (size_t i = 0; i + 1 < n; ++i) {
    if (markup[i] != '<')
      continue;
    const bool closing = markup[i + 1] == '/';
    size_t start = i + (closing ? 2 : 1);
    size_t end = start;
    while (end < n && std::isalnum(static_cast<unsigned char>(markup[end])))
      ++end;
    // No name follows the '<', as in a comment, a doctype or a bare "<" in text.
    if (end == start)
      continue;
    if (closing) {
      // End tags are not matched to their start tags; the floor at 0 keeps stray ones from hiding
      // the depth of what follows.
      depth = std::max(0, depth - 1);
    } else if (!IsVoidElement(markup, start, end)) {
      const size_t close = markup.find('>', end);
      if (close != std::string::npos && close > 0 && markup[close - 1] == '/')
        continue;
      deepest = std::max(deepest, ++depth);
    }
  }
  return deepest;
}

int PaintedIndexOf(const litehtml::element& element) {
  const char* index = element.get_attr(kPaintedNodeAttribute);
  // The whole attribute has to be a number from 0 to INT32_MAX: "12" gives 12, while "12a", "-3"
  // and an empty value give -1. The upper limit keeps the cast to int from changing the value.
  if (!index || !*index)
    return -1;
  char* end = nullptr;
  const long value = std::strtol(index, &end, 10);
  if (!end || *end != '\0' || value < 0 || value > INT32_MAX)
    return -1;
  return static_cast<int>(value);
}

// Nothing is parsed or indexed here; both wait for the first need. The context and the container
// are held as plain pointers and must stay valid while changes are applied.
LayoutUpdater::LayoutUpdater(litehtml::document::ptr document,
                             litehtml::context* context,
                             LayoutContainer* container,
                             std::string markup)
    : document_(std::move(document)),
      context_(context),
      container_(container),
      markup_(std::move(markup)) {}

void LayoutUpdater::IndexSubtree(const litehtml::element::ptr& element) {
  // An explicit stack instead of recursion, so that deep trees do not use up the call stack. An
  // index already in the map is overwritten, which is how a new subtree takes over from the one it
  // replaces.
  std::vector<litehtml::element::ptr> stack = {element};
  while (!stack.empty()) {
    litehtml::element::ptr current = std::move(stack.back());
    stack.pop_back();
    const int index = PaintedIndexOf(*current);
    if (index >= 0)
      by_index_[index] = current;
    for (size_t i = 0; i < current->get_children_count(); ++i) {
      litehtml::element::ptr child = current->get_child(static_cast<int>(i));
      if (child)
        stack.push_back(std::move(child));
    }
  }
}

litehtml::element::ptr LayoutUpdater::Find(int index) {
  if (!document_ || !document_->root() || index < 0)
    return nullptr;
  // The full walk happens once, on the first lookup; after that ReplaceSubtree adds the elements
  // it brings in.
  if (!indexed_) {
    IndexSubtree(document_->root());
    indexed_ = true;
  }
  auto found = by_index_.find(index);
  if (found == by_index_.end())
    return nullptr;
  // The map holds weak pointers and may be out of date. An element can also be kept alive by
  // another owner after its removal, so the climb below accepts it only if its parents lead to the
  // current root.
  litehtml::element::ptr element = found->second.lock();
  // Elements of a replaced subtree are gone from the tree.
  if (!element || PaintedIndexOf(*element) != index)
    return nullptr;
  for (litehtml::element::ptr up = element; up != document_->root();
       up = up->parent()) {
    if (!up)
      return nullptr;
  }
  return element;
}

bool LayoutUpdater::Apply(const LayoutChange& change, bool* needs_layout) {
  // *needs_layout is written only when a subtree was replaced, never cleared, so the caller must
  // initialize it and can pass the same flag for a series of changes.
  switch (change.kind) {
    case LayoutChange::Kind::kControlState:
      return SetControlState(change);
    case LayoutChange::Kind::kSubtree:
      if (!ReplaceSubtree(change))
        return false;
      *needs_layout = true;
      return true;
  }
  return false;
}

bool LayoutUpdater::SetControlState(const LayoutChange& change) {
  // The cast gives null both for an unknown index and for an element of another type. PageStyles
  // has to run before styles_select_state_ is read, because reading the stylesheets is what sets
  // that flag.
  auto control =
      std::dynamic_pointer_cast<FormControlElement>(Find(change.index));
  // A stylesheet may style the state: that needs styling anew.
  if (!control || !PageStyles() || styles_select_state_)
    return false;
  // Attributes are set one by one, so those before a refused name have already been changed when
  // this returns false.
  for (const auto& attribute : change.attributes) {
    if (attribute.first != "value" && attribute.first != "checked" &&
        attribute.first != kPaintedSelectionAttribute &&
        attribute.first != kPaintedTextAreaValueAttribute)
      return false;
    // A control's box does not depend on its state: no layout.
    control->SetStateAttribute(attribute.first, attribute.second);
  }
  return true;
}

const litehtml::css* LayoutUpdater::PageStyles() {
  // Failure is cached like success: the flag is set before any work, so after an early return
  // later calls get null without parsing again.
  if (styles_read_)
    return styles_.get();
  styles_read_ = true;
  GumboOutputPtr output(gumbo_parse(markup_.c_str()));
  if (!output)
    return nullptr;
  auto styles = std::make_unique<litehtml::css>();
  // The stylesheets in document order, as the parser adds them.
  std::vector<const GumboNode*> stack = {output->root};
  while (!stack.empty()) {
    const GumboNode* node = stack.back();
    stack.pop_back();
    if (node->type != GUMBO_NODE_ELEMENT)
      continue;
    const GumboElement& element = node->v.element;
    auto attribute = [&](const char* name) -> const char* {
      const GumboAttribute* found =
          gumbo_get_attribute(&element.attributes, name);
      return found ? found->value : nullptr;
    };
    std::string text;
    // import_css fills in both strings; the base URL is passed on with the text so that relative
    // addresses in the sheet can be resolved against it.
    std::string base_url;
    bool sheet = false;
    if (element.tag == GUMBO_TAG_STYLE) {
      sheet = true;
      for (unsigned i = 0; i < element.children.length; ++i) {
        const auto* child =
            static_cast<const GumboNode*>(element.children.data[i]);
        if (child->type == GUMBO_NODE_TEXT ||
            child->type == GUMBO_NODE_WHITESPACE)
          text += child->v.text.text;
      }
    } else if (element.tag == GUMBO_TAG_LINK) {
      const char* rel = attribute("rel");
      const char* href = attribute("href");
      if (rel && std::strcmp(rel, "stylesheet") == 0 && href && *href) {
        container_->import_css(text, href, base_url);
        sheet = !text.empty();
      }
    }
    if (sheet) {
      // Any non-empty media attribute ends the reading, even "all". Because styles_ is not yet
      // assigned, the sheets gathered so far are dropped.
      const char* media = attribute("media");
      // Media queries are re-evaluated by the engine only for a whole
      // document.
      if ((media && *media) || text.find("@media") != std::string::npos)
        return nullptr;
      styles_select_state_ =
          styles_select_state_ || MentionsStateAttribute(text);
      styles->parse_stylesheet(text.c_str(), base_url.c_str(), document_,
                               nullptr);
    }
    // Pushed last to first, so that the first child is popped first. Document order matters:
    // between rules of equal specificity the later one wins.
    for (unsigned i = element.children.length; i > 0; --i)
      stack.push_back(
          static_cast<const GumboNode*>(element.children.data[i - 1]));
  }
  // Sorting waits until every sheet is in, since the cascade order spans them all.
  styles->sort_selectors();
  if (HasSiblingCombinator(*styles) ||
      HasSiblingCombinator(context_->master_css()))
    return nullptr;
  styles_ = std::move(styles);
  return styles_.get();
}

bool LayoutUpdater::ReplaceSubtree(const LayoutChange& change) {
  // The root has no parent and therefore cannot be replaced this way.
  litehtml::element::ptr old = Find(change.index);
  litehtml::element::ptr parent = old ? old->parent() : nullptr;
  const litehtml::css* styles = PageStyles();
  // Children of a table's own boxes need the parser's anonymous boxes.
  const litehtml::style_display around =
      parent ? parent->get_display() : litehtml::display_none;
  if (!parent || !styles ||
      (IsTableDisplay(around) && around != litehtml::display_table_cell &&
       around != litehtml::display_table_caption) ||
      IsTableDisplay(old->get_display()) ||
      MarkupNestingDepth(change.markup) > kMaxLaidOutDepth)
    return false;

  // The markup as the parser reads it in a page's body (elements that
  // belong elsewhere are refused above or by the builder).
  GumboOutputPtr output(gumbo_parse_with_options(
      &kGumboDefaultOptions, change.markup.c_str(), change.markup.size()));
  if (!output || !output->root)
    return false;
  // Gumbo wraps the fragment in html, head and body. Anything that landed in the head, or a body
  // with other than one child, means the markup was rearranged: "<p><div>x</div></p>" comes out as
  // p, div and an empty p, and is refused.
  const GumboNode* body = nullptr;
  const GumboVector& parts = output->root->v.element.children;
  for (unsigned i = 0; i < parts.length; ++i) {
    const auto* part = static_cast<const GumboNode*>(parts.data[i]);
    if (part->type != GUMBO_NODE_ELEMENT)
      continue;
    if (part->v.element.tag == GUMBO_TAG_HEAD &&
        part->v.element.children.length != 0)
      return false;
    if (part->v.element.tag == GUMBO_TAG_BODY)
      body = part;
  }
  if (!body || body->v.element.children.length != 1)
    return false;  // The parser moved part of it out: not what the page has.
  const auto* top =
      static_cast<const GumboNode*>(body->v.element.children.data[0]);
  if (top->type != GUMBO_NODE_ELEMENT)
    return false;
  // Built detached, so a refusal up to this point leaves the live tree as it was. The new element
  // must carry the index of the change, or later lookups would miss it.
  SubtreeBuilder builder(document_);
  litehtml::elements_vector made;
  builder.Build(top, 0, &made);
  if (builder.refused() || made.size() != 1 ||
      PaintedIndexOf(*made[0]) != change.index)
    return false;
  litehtml::element::ptr fresh = made[0];

  // In the old one's place among its siblings.
  std::vector<litehtml::element::ptr> after;
  bool seen = false;
  for (size_t i = 0; i < parent->get_children_count(); ++i) {
    litehtml::element::ptr child = parent->get_child(static_cast<int>(i));
    if (seen)
      after.push_back(child);
    // Set after the test above, so that the old element itself does not land among those to be put
    // back.
    seen = seen || child == old;
  }
  if (!seen)
    return false;
  // Children can only be appended here, so the later siblings are taken out and put back: with a,
  // old, b, c, the list after holds b and c, and the parent ends up with a, fresh, b, c.
  for (const auto& child : after)
    parent->removeChild(child);
  parent->removeChild(old);
  // Attached before it is styled, because selectors with ancestors and inherited properties look
  // at the parents.
  parent->appendChild(fresh);
  for (const auto& child : after)
    parent->appendChild(child);

  // Styled in the order the parser of a whole page styles.
  fresh->apply_stylesheet(context_->master_css());
  // Attributes come between the two sheets, so that they override the master stylesheet and the
  // page's rules override them. parse_styles then computes the values from what has been gathered,
  // so it has to come last.
  fresh->parse_attributes();
  fresh->apply_stylesheet(*styles);
  fresh->parse_styles();
  std::vector<litehtml::element::ptr> stack = {fresh};
  // Displays are known only now that styles are computed. The old element is already gone, so
  // returning false here leaves a changed tree behind.
  while (!stack.empty()) {
    litehtml::element::ptr current = std::move(stack.back());
    stack.pop_back();
    if (IsTableDisplay(current->get_display()))
      return false;  // Needs the parser's anonymous table boxes.
    for (size_t i = 0; i < current->get_children_count(); ++i)
      stack.push_back(current->get_child(static_cast<int>(i)));
  }
  fresh->init();
  // Indexes that the new subtree no longer uses keep their old entries; the checks in Find reject
  // those.
  if (indexed_)
    IndexSubtree(fresh);
  return true;
}

}  // namespace cef_runtime
