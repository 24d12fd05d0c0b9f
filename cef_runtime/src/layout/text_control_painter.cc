/*
 * Lays out a control's text with Pango, then either paints it or maps a point back to a byte
 * offset. Painting and hit-testing both go through PlaceText, so a click lands on the character
 * that was drawn there, even when a single line has slid sideways. Two further functions convert
 * between UTF-16 counts and the UTF-8 byte offsets used for the selection. Nothing is kept between
 * calls: each call builds its own layout and releases it.
 */
#include "layout/text_control_painter.h"

#include <algorithm>

namespace cef_runtime {
namespace {

// The highlight behind selected text.
constexpr double kSelectionRed = 0.70, kSelectionGreen = 0.84,
                 kSelectionBlue = 1.0;

}  // namespace

// Steps over whole characters until `units` is reached, so the result never splits one. For "aé"
// followed by an emoji, 2 units give 3 bytes and 2 code points; 3 units fall inside the emoji's
// pair and take all of it, giving 7 bytes and 3 code points. Zero or negative `units` gives an
// empty prefix.
Utf16Prefix MeasureUtf16Prefix(const std::string& utf8, long units) {
  Utf16Prefix prefix;
  const size_t size = utf8.size();
  long counted = 0;
  while (prefix.bytes < size && counted < units) {
    const auto lead = static_cast<unsigned char>(utf8[prefix.bytes]);
    size_t length = 1;
    if (lead >= 0xf0)
      length = 4;
    else if (lead >= 0xe0)
      length = 3;
    else if (lead >= 0xc0)
      length = 2;
    // Characters beyond the basic plane take two UTF-16 units.
    counted += length == 4 ? 2 : 1;
    // A sequence cut off at the end of the text would step past it without this bound.
    prefix.bytes = std::min(size, prefix.bytes + length);
    ++prefix.code_points;
  }
  return prefix;
}

// Counts a character at its lead byte, so an offset in the middle of a character includes it: for
// "é", 1 byte and 2 bytes both give 1 unit.
size_t Utf16Length(const std::string& utf8, size_t bytes) {
  bytes = std::min(bytes, utf8.size());
  size_t units = 0;
  for (size_t i = 0; i < bytes; ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if ((byte & 0xc0) == 0x80)
      continue;  // a continuation byte
    units += byte >= 0xf0 ? 2 : 1;
  }
  return units;
}

namespace {

// The control's text laid out as painted, with where its top-left goes.
struct PlacedText {
  // Owned by whoever called PlaceText, who must release it with g_object_unref.
  PangoLayout* layout = nullptr;
  double x = 0;
  double y = 0;
  int height = 0;
  PangoRectangle caret{};
};

// Computes where the text goes without drawing it. `x` and `y` are in pixels in the context's
// coordinates, while `caret` stays in Pango units relative to the layout.
PlacedText PlaceText(cairo_t* cr,
                     const litehtml::position& box,
                     const TextControlContent& content,
                     const PangoFontDescription* font) {
  PlacedText placed;
  placed.layout = pango_cairo_create_layout(cr);
  PangoLayout* layout = placed.layout;
  pango_layout_set_font_description(layout, font);
  pango_layout_set_text(layout, content.text.c_str(),
                        static_cast<int>(content.text.size()));
  if (content.multiline) {
    // Only a textarea gets a width; without one Pango does not wrap, and a single line may run
    // wider than the box.
    pango_layout_set_width(layout, box.width * PANGO_SCALE);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
  }
  const size_t size = content.text.size();
  // Both offsets are held within the text and the end is never before the start: a start of 5 with
  // an end of 2 becomes an empty selection at 5.
  const int start = static_cast<int>(std::min(content.selection_start, size));
  const int end = static_cast<int>(
      std::max<size_t>(start, std::min(content.selection_end, size)));
  int text_width = 0;
  pango_layout_get_pixel_size(layout, &text_width, &placed.height);
  pango_layout_index_to_pos(layout, end, &placed.caret);
  const int caret_x = PANGO_PIXELS(placed.caret.x);
  // A single line is centred vertically and slides left to show the caret.
  placed.x = box.x;
  placed.y = box.y;
  if (!content.multiline) {
    // Text taller than the box starts at its top instead of above it. A box 30 high with text 18
    // high moves down by 6.
    placed.y += std::max(0, (box.height - placed.height) / 2);
    // Puts the caret in the last pixel column of the box: with a width of 100 and the caret at
    // 130, the text moves left by 31 and the caret shows at 99. Without focus the text stays at
    // its beginning.
    if (content.focused && caret_x > box.width - 1)
      placed.x -= caret_x - (box.width - 1);
  }
  return placed;
}

}  // namespace

size_t TextControlIndexAt(cairo_t* cr,
                          const litehtml::position& box,
                          const TextControlContent& content,
                          const PangoFontDescription* font,
                          int x,
                          int y) {
  if (!cr || !font || content.text.empty())
    return 0;
  PlacedText placed = PlaceText(cr, box, content, font);
  int index = 0, trailing = 0;
  // Pango takes the point relative to the layout and in its own units. For a point outside the
  // text it still sets `index` to the nearest position, so the returned flag is not needed.
  pango_layout_xy_to_index(
      placed.layout, static_cast<int>((x - placed.x) * PANGO_SCALE),
      static_cast<int>((y - placed.y) * PANGO_SCALE), &index, &trailing);
  g_object_unref(placed.layout);
  const char* text = content.text.c_str();
  const char* at = text + std::min<size_t>(index, content.text.size());
  // A point past a character's middle is after it.
  for (; trailing > 0 && *at; --trailing)
    at = g_utf8_next_char(at);
  return static_cast<size_t>(at - text);
}

void PaintTextControl(cairo_t* cr,
                      const litehtml::position& box,
                      const TextControlContent& content,
                      const PangoFontDescription* font,
                      litehtml::web_color color) {
  if (!cr || !font || box.width <= 0 || box.height <= 0)
    return;
  PlacedText placed = PlaceText(cr, box, content, font);
  PangoLayout* layout = placed.layout;
  const size_t size = content.text.size();
  // Clamped the same way as in PlaceText, so the highlight ends exactly at the caret.
  const int start = static_cast<int>(std::min(content.selection_start, size));
  const int end = static_cast<int>(
      std::max<size_t>(start, std::min(content.selection_end, size)));
  const int text_height = placed.height;
  const PangoRectangle caret = placed.caret;
  const int caret_x = PANGO_PIXELS(caret.x);
  const double x = placed.x;
  const double y = placed.y;

  cairo_save(cr);
  cairo_rectangle(cr, box.x, box.y, box.width, box.height);
  cairo_clip(cr);
  // Drawn before the text so that the glyphs stay readable on top of it.
  if (content.focused && start < end) {
    cairo_set_source_rgb(cr, kSelectionRed, kSelectionGreen, kSelectionBlue);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
      PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
      PangoRectangle extents;
      pango_layout_iter_get_line_extents(iter, nullptr, &extents);
      int* ranges = nullptr;
      int count = 0;
      // One line can yield several ranges when it mixes writing directions. They come as left and
      // right pairs measured from the layout's edge, in an array that has to be freed with g_free.
      pango_layout_line_get_x_ranges(line, start, end, &ranges, &count);
      for (int i = 0; i < count; ++i) {
        const double left = x + PANGO_PIXELS(ranges[2 * i]);
        const double right = x + PANGO_PIXELS(ranges[2 * i + 1]);
        cairo_rectangle(cr, left, y + PANGO_PIXELS(extents.y), right - left,
                        PANGO_PIXELS(extents.height));
      }
      g_free(ranges);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    // The rectangles of all lines were gathered in one path and are filled together here.
    cairo_fill(cr);
  }
  cairo_set_source_rgba(cr, color.red / 255.0, color.green / 255.0,
                        color.blue / 255.0, color.alpha / 255.0);
  cairo_move_to(cr, x, y);
  pango_cairo_show_layout(cr, layout);
  if (content.focused) {
    // A one pixel caret, the height of the line it is on.
    const double caret_height =
        std::max(PANGO_PIXELS(caret.height), text_height > 0 ? 1 : 0);
    // When the layout has no height at all, the caret takes the height of the box so that it still
    // shows.
    cairo_rectangle(cr, x + caret_x, y + PANGO_PIXELS(caret.y), 1,
                    caret_height > 0 ? caret_height : box.height);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  g_object_unref(layout);
}

}  // namespace cef_runtime
