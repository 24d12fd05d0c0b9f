/*
 * Paints form controls over the box litehtml draws for them and turns a point in a text control
 * into a text offset. Create picks the handled tags, and kind() sorts an element by tag and
 * `type`, which drawing, child painting and hit testing branch on. Values, selection and checked
 * state are read from the element's attributes at each call, so a change made through
 * SetStateAttribute shows at the next draw. TextContent builds the description that both
 * DrawTextControl and TextOffsetAt use, which keeps hit testing in step with what is painted.
 */
#include "layout/form_control_element.h"

#include <cairo.h>

#include <strings.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

#include "layout/layout_container.h"
#include "layout/paint_markup_attributes.h"
#include "layout/select_list_painter.h"
#include "layout/text_control_painter.h"

namespace cef_runtime {
namespace {

// Compares without regard to case; a null value matches nothing, so the result of get_attr can be
// passed in directly.
bool Is(const char* value, const char* expected) {
  return value && strcasecmp(value, expected) == 0;
}

litehtml::web_color Rgb(int r, int g, int b) {
  return litehtml::web_color(static_cast<litehtml::byte>(r),
                             static_cast<litehtml::byte>(g),
                             static_cast<litehtml::byte>(b));
}

}  // namespace

// Returns null for a tag that is not handled here. The last constructor argument marks frames,
// which kind() tests before it looks at the tag name.
std::shared_ptr<litehtml::element> FormControlElement::Create(
    const std::string& tag_name,
    const std::shared_ptr<litehtml::document>& doc,
    LayoutContainer* container) {
  if (strcasecmp(tag_name.c_str(), "input") == 0 ||
      strcasecmp(tag_name.c_str(), "select") == 0 ||
      strcasecmp(tag_name.c_str(), "textarea") == 0)
    return std::make_shared<FormControlElement>(doc, container, false);
  if (strcasecmp(tag_name.c_str(), "iframe") == 0 ||
      strcasecmp(tag_name.c_str(), "frame") == 0)
    return std::make_shared<FormControlElement>(doc, container, true);
  return nullptr;
}

// The container is used whenever text is drawn or hit-tested, so it must outlive the element.
FormControlElement::FormControlElement(
    const std::shared_ptr<litehtml::document>& doc,
    LayoutContainer* container,
    bool is_frame)
    : litehtml::html_tag(doc), container_(container), is_frame_(is_frame) {}

// No value removes the attribute instead of emptying it: `checked` and the painted selection count
// as set by being present, even with an empty string.
void FormControlElement::SetStateAttribute(
    const std::string& name,
    const std::optional<std::string>& value) {
  if (value)
    set_attr(name.c_str(), value->c_str());
  else
    m_attrs.erase(name);
}

FormControlElement::Kind FormControlElement::kind() const {
  if (is_frame_)
    return Kind::kFrame;
  if (Is(get_tagName(), "select"))
    return Kind::kSelect;
  if (Is(get_tagName(), "textarea"))
    return Kind::kTextArea;
  const char* type = get_attr("type", "text");
  if (Is(type, "checkbox"))
    return Kind::kCheckbox;
  if (Is(type, "radio"))
    return Kind::kRadio;
  if (Is(type, "submit") || Is(type, "button") || Is(type, "reset"))
    return Kind::kPushButton;
  // Any other `type` is edited as plain text, so "email" or "password" ends up here, as does an
  // input without a type.
  return Kind::kTextField;
}

// Returns the text of the first option marked `selected`, else of the first option, else an empty
// string. The separate flag lets an option with empty text remain the fallback: for "" followed by
// "A", with neither selected, the result is "".
std::string FormControlElement::SelectedOptionText() const {
  std::string first;
  bool have_first = false;
  for (size_t i = 0; i < get_children_count(); ++i) {
    litehtml::element::ptr child = get_child(static_cast<int>(i));
    if (!child || !Is(child->get_tagName(), "option"))
      continue;
    std::string text;
    child->get_text(text);
    if (child->get_attr("selected"))
      return text;
    if (!have_first) {
      first = text;
      have_first = true;
    }
  }
  return first;
}

void FormControlElement::DrawTextInBox(litehtml::uint_ptr hdc,
                                       const litehtml::position& box,
                                       const std::string& text,
                                       litehtml::web_color color,
                                       bool centered) {
  if (text.empty())
    return;
  litehtml::font_metrics fm;
  litehtml::uint_ptr font =
      const_cast<FormControlElement*>(this)->get_font(&fm);
  if (!font)
    return;
  int x = box.x;
  // Text wider or taller than the box gets an offset of 0, so its start stays visible and the clip
  // below cuts the rest. A box 100 wide with text 60 wide starts it 20 in.
  if (centered)
    x += std::max(0,
                  (box.width - container_->text_width(text.c_str(), font)) / 2);
  const int y = box.y + std::max(0, (box.height - fm.height) / 2);
  auto* cr = reinterpret_cast<cairo_t*>(hdc);
  cairo_save(cr);
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_clip(cr);
  container_->DrawTextAt(cr, text, font, color, x, y);
  cairo_restore(cr);
}

// Returns false when there is no value or selection to paint, which lets the caller try the
// placeholder. `password` is not written on that path, so callers set it to false first.
bool FormControlElement::TextContent(TextControlContent* content,
                                     bool* password) const {
  const bool multiline = Is(get_tagName(), "textarea");
  if (multiline && !get_attr(kPaintedTextAreaValueAttribute))
    return false;  // Markup the page did not give: its content shows as text.
  const char* value =
      get_attr(multiline ? kPaintedTextAreaValueAttribute : "value", "");
  const char* selection = get_attr(kPaintedSelectionAttribute);
  // An empty value with a selection still counts as content, so a focused empty field reaches the
  // text painter and not the placeholder.
  if (!*value && !selection)
    return false;
  content->text = value;
  content->multiline = multiline;
  content->focused = selection != nullptr;
  *password = !multiline && Is(get_attr("type"), "password");
  if (content->focused) {
    // "start,end" in UTF-16 units of the value.
    long start = 0, end = 0;
    // A selection that does not parse becomes an empty one at the start of the text.
    if (std::sscanf(selection, "%ld,%ld", &start, &end) != 2)
      start = end = 0;
    const Utf16Prefix from = MeasureUtf16Prefix(content->text, start);
    const Utf16Prefix to = MeasureUtf16Prefix(content->text, end);
    // Offsets must index the text that is painted. The mask has one single-byte character per code
    // point, so there the code point count is the byte offset: after a leading "é" the offset is 2
    // in plain text but 1 in the mask.
    content->selection_start = *password ? from.code_points : from.bytes;
    content->selection_end = *password ? to.code_points : to.bytes;
  }
  // Masking comes last because the selection above is measured on the real value.
  if (*password) {
    // One bullet per character.
    content->text.assign(MeasureUtf16Prefix(value, LONG_MAX).code_points, '*');
  }
  return true;
}

void FormControlElement::DrawTextControl(litehtml::uint_ptr hdc,
                                         const litehtml::position& box,
                                         bool multiline,
                                         litehtml::web_color color) {
  TextControlContent content;
  bool password = false;
  if (!TextContent(&content, &password)) {
    const char* placeholder = get_attr("placeholder");
    // A textarea without the painted value attribute shows its child text through draw_children,
    // so a placeholder would be drawn over it.
    if (placeholder && *placeholder &&
        (!multiline || get_attr(kPaintedTextAreaValueAttribute)))
      DrawTextInBox(hdc, box, placeholder, Rgb(117, 117, 117), false);
    return;
  }
  litehtml::font_metrics metrics;
  const PangoFontDescription* font = container_->FontDescription(
      const_cast<FormControlElement*>(this)->get_font(&metrics));
  PaintTextControl(reinterpret_cast<cairo_t*>(hdc), box, content, font, color);
}

// Returns an offset in UTF-16 units of the real value, -1 for a control that is not a text one,
// and 0 when there is no content to hit. The point must be in the same coordinates as
// get_placement().
long FormControlElement::TextOffsetAt(int x, int y) {
  if (kind() != Kind::kTextField && kind() != Kind::kTextArea)
    return -1;
  TextControlContent content;
  bool password = false;
  if (!TextContent(&content, &password))
    return 0;
  litehtml::font_metrics metrics;
  const PangoFontDescription* font =
      container_->FontDescription(get_font(&metrics));
  const size_t index = TextControlIndexAt(container_->measure_context(),
                                          get_placement(), content, font, x, y);
  if (!password)
    return static_cast<long>(Utf16Length(content.text, index));
  // A bullet per code point of the value: count the value's units.
  const std::string value = get_attr("value", "");
  size_t bytes = 0;
  // The index counts mask characters, so step that many code points through the value and stop at
  // its end. For an emoji of four bytes followed by "a", index 1 gives 4 bytes and so offset 2, as
  // the emoji takes two UTF-16 units.
  for (size_t points = 0; points < index && bytes < value.size(); ++points)
    bytes = g_utf8_next_char(value.c_str() + bytes) - value.c_str();
  return static_cast<long>(Utf16Length(value, bytes));
}

void FormControlElement::draw(litehtml::uint_ptr hdc,
                              int x,
                              int y,
                              const litehtml::position* clip) {
  // The base class goes first, since its background would otherwise cover the control's own
  // painting.
  litehtml::html_tag::draw(hdc, x, y, clip);
  auto* cr = reinterpret_cast<cairo_t*>(hdc);
  if (!cr)
    return;
  // The content box: m_pos is relative to the parent's origin (x, y).
  litehtml::position box = m_pos;
  box.x += x;
  box.y += y;
  const litehtml::web_color text_color =
      get_color(_t("color"), true, Rgb(0, 0, 0));
  switch (kind()) {
    case Kind::kTextField:
    case Kind::kTextArea:
      DrawTextControl(hdc, box, kind() == Kind::kTextArea, text_color);
      break;
    case Kind::kPushButton:
      DrawTextInBox(hdc, box, get_attr("value", ""), text_color, true);
      break;
    case Kind::kSelect: {
      // A list box shows its rows in place of one chosen text and has no arrow, hence the early
      // break.
      if (IsListBoxSelect(this)) {
        litehtml::font_metrics fm;
        PaintSelectRows(cr, box, SelectRowsOf(shared_from_this()), -1,
                        get_font(&fm), container_);
        break;
      }
      litehtml::position text_box = box;
      // Keeps 14 pixels free at the right for the arrow, which spans from 10 to 2 pixels before
      // the edge. With a box from 10 to 110, text is clipped at 96 and the arrow runs from 100 to
      // 108.
      text_box.width = std::max(0, box.width - 14);
      DrawTextInBox(hdc, text_box, SelectedOptionText(), text_color, false);
      // The drop-down arrow.
      cairo_save(cr);
      cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
      const double cx = box.right() - 6, cy = box.y + box.height / 2.0;
      cairo_move_to(cr, cx - 4, cy - 2);
      cairo_line_to(cr, cx + 4, cy - 2);
      cairo_line_to(cr, cx, cy + 3);
      cairo_close_path(cr);
      cairo_fill(cr);
      cairo_restore(cr);
      break;
    }
    case Kind::kCheckbox:
      if (get_attr("checked")) {
        cairo_save(cr);
        cairo_set_source_rgb(cr, 0, 0.46, 0.84);
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        // The tick scales with the box but never gets thinner than 1.5: a width of 14 gives 2, a
        // width of 7 gives 1.5.
        cairo_set_line_width(cr, std::max(1.5, box.width / 7.0));
        cairo_move_to(cr, box.x + box.width * 0.2, box.y + box.height * 0.5);
        cairo_line_to(cr, box.x + box.width * 0.42, box.y + box.height * 0.75);
        cairo_line_to(cr, box.x + box.width * 0.8, box.y + box.height * 0.25);
        cairo_stroke(cr);
        cairo_restore(cr);
      }
      break;
    case Kind::kRadio:
      if (get_attr("checked")) {
        cairo_save(cr);
        cairo_set_source_rgb(cr, 0, 0.46, 0.84);
        // The dot's radius is a third of the shorter side, so it stays round and inside a box that
        // is not square.
        cairo_arc(cr, box.x + box.width / 2.0, box.y + box.height / 2.0,
                  std::min(box.width, box.height) / 3.0, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_restore(cr);
      }
      break;
    case Kind::kFrame:
      break;
  }
}

// The textarea test must agree with the one in TextContent: with the attribute the value is
// painted by draw(), without it the children are. If the two differed, the text would show twice
// or not at all.
void FormControlElement::draw_children(litehtml::uint_ptr hdc,
                                       int x,
                                       int y,
                                       const litehtml::position* clip,
                                       litehtml::draw_flag flag,
                                       int zindex) {
  // Options of a select, the fallback content of a sub-frame and the
  // markup content of a textarea never show.
  if (kind() == Kind::kSelect || kind() == Kind::kFrame ||
      (kind() == Kind::kTextArea && get_attr(kPaintedTextAreaValueAttribute)))
    return;
  litehtml::html_tag::draw_children(hdc, x, y, clip, flag, zindex);
}

}  // namespace cef_runtime
