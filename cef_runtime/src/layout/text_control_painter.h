// Draws the content of a text field or a textarea inside its content box:
// the value (one line, or lines wrapped to the box for a textarea), the
// selection highlighted and a caret at the selection's end while the
// control has the focus. A single line slides sideways so that the caret
// stays in view.
#ifndef CEF_RUNTIME_SRC_LAYOUT_TEXT_CONTROL_PAINTER_H_
#define CEF_RUNTIME_SRC_LAYOUT_TEXT_CONTROL_PAINTER_H_

#include <cairo.h>
#include <litehtml.h>
#include <pango/pangocairo.h>

#include <cstddef>
#include <string>

namespace cef_runtime {

struct TextControlContent {
  std::string text;  // UTF-8, as shown (one bullet per character of a password)
  bool multiline = false;
  bool focused = false;
  // Byte offsets into `text`.
  size_t selection_start = 0;
  size_t selection_end = 0;
};

// How far the first `units` UTF-16 code units of `utf8` reach: in bytes
// and in code points (clamped to the text).
struct Utf16Prefix {
  size_t bytes = 0;
  size_t code_points = 0;
};
Utf16Prefix MeasureUtf16Prefix(const std::string& utf8, long units);
// How many UTF-16 code units the first `bytes` bytes of `utf8` make.
size_t Utf16Length(const std::string& utf8, size_t bytes);

void PaintTextControl(cairo_t* cr,
                      const litehtml::position& box,
                      const TextControlContent& content,
                      const PangoFontDescription* font,
                      litehtml::web_color color);

// The byte offset into content.text of the character boundary nearest the
// point (x, y), with the text placed in `box` as PaintTextControl places
// it; `cr` is any context to measure with.
size_t TextControlIndexAt(cairo_t* cr,
                          const litehtml::position& box,
                          const TextControlContent& content,
                          const PangoFontDescription* font,
                          int x,
                          int y);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_LAYOUT_TEXT_CONTROL_PAINTER_H_
