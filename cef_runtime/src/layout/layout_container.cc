/*
 * Answers litehtml's callbacks: it measures fonts and words with pango, paints backgrounds,
 * borders, markers and text with cairo, and finds the pictures and stylesheets a page names.
 * Layout goes through create_font, text_width and get_image_size, which work on a private 1x1
 * surface, so no paint target is needed. Painting uses the cairo context passed as hdc, except for
 * clips, which go to the one given to set_paint_target. References are first tried as local files
 * through LocalPath and otherwise go to the fetcher, if one is set. Word widths and decoded
 * pictures are cached between calls in maps of limited size.
 */
#include "layout/layout_container.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "layout/form_control_element.h"
#include "layout/scroll_box_element.h"

namespace cef_runtime {
namespace {

// Reported to litehtml through get_default_font_size, in pixels.
constexpr int kDefaultFontSize = 16;
constexpr char kDefaultFontFamily[] = "sans-serif";
// At this many entries text_width empties the whole map and starts again; there is no per-entry
// eviction.
constexpr size_t kMaxCachedWords = 64 * 1024;
constexpr size_t kMaxCachedImages = 256;
// Larger stylesheets are cut (a file) or left out (from the network).
constexpr size_t kMaxStylesheetBytes = 4 * 1024 * 1024;

// The handle litehtml passes around while drawing is the cairo context itself. A zero handle
// becomes a null context, which the drawing methods test for before use.
cairo_t* Cr(litehtml::uint_ptr hdc) {
  return reinterpret_cast<cairo_t*>(hdc);
}

// litehtml colours run from 0 to 255 and cairo's from 0 to 1, so an alpha of 51 becomes 0.2.
void SetColor(cairo_t* cr, const litehtml::web_color& c) {
  cairo_set_source_rgba(cr, c.red / 255.0, c.green / 255.0, c.blue / 255.0,
                        c.alpha / 255.0);
}

// CSS gives the family list with quotes; pango takes a bare comma list.
std::string PangoFamilies(const char* face_name) {
  // A list such as "My Font", serif comes out as My Font, serif. A null, empty or quotes-only list
  // falls back to the default family, so pango is not given an empty name.
  std::string out;
  for (const char* p = face_name ? face_name : ""; *p; ++p) {
    if (*p != '"' && *p != '\'')
      out += *p;
  }
  return out.empty() ? std::string(kDefaultFontFamily) : out;
}

// Adds the box outline to the current path and leaves it to the caller to clip or stroke it. Both
// axes of a corner use its horizontal radius, so corners are circular arcs.
void RoundedRectangle(cairo_t* cr,
                      const litehtml::position& pos,
                      const litehtml::border_radiuses& r) {
  if (!r.top_left_x && !r.top_right_x && !r.bottom_right_x &&
      !r.bottom_left_x) {
    cairo_rectangle(cr, pos.x, pos.y, pos.width, pos.height);
    return;
  }
  const double x = pos.x, y = pos.y, w = pos.width, h = pos.height;
  // Without a new sub-path, cairo would join the first arc to whatever point earlier drawing left
  // current.
  cairo_new_sub_path(cr);
  // cairo_arc draws a line from the current point to the start of the arc, so the straight edges
  // need no calls of their own. A corner with no radius is just a line to its point.
  auto corner = [cr](double cx, double cy, double radius, double from,
                     double to) {
    if (radius > 0)
      cairo_arc(cr, cx, cy, radius, from, to);
    else
      cairo_line_to(cr, cx, cy);
  };
  // Corners run clockwise from the top right, since cairo's angles grow clockwise with y pointing
  // down. For a box at x 10, 100 wide, with radius 8, this arc is centred at x 102 and ends on the
  // right edge at 110.
  corner(x + w - r.top_right_x, y + r.top_right_x, r.top_right_x, -M_PI / 2, 0);
  corner(x + w - r.bottom_right_x, y + h - r.bottom_right_x, r.bottom_right_x,
         0, M_PI / 2);
  corner(x + r.bottom_left_x, y + h - r.bottom_left_x, r.bottom_left_x,
         M_PI / 2, M_PI);
  corner(x + r.top_left_x, y + r.top_left_x, r.top_left_x, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
}

std::string FileUrlToPath(const std::string& url) {
  std::string path = url.substr(std::strlen("file://"));
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    // Both digits are checked before std::stoi, which would throw on other characters. A percent
    // sign without two hex digits after it is copied as it stands.
    if (path[i] == '%' && i + 2 < path.size() &&
        std::isxdigit(static_cast<unsigned char>(path[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(path[i + 2]))) {
      out += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

}  // namespace

LayoutContainer::LayoutContainer() {
  measure_surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1);
  measure_cr_ = cairo_create(measure_surface_);
  measure_layout_ = pango_cairo_create_layout(measure_cr_);
}

// Releases the measuring objects in the reverse order of their creation. Fonts are not freed here;
// each one lives until delete_font gets its handle.
LayoutContainer::~LayoutContainer() {
  g_object_unref(measure_layout_);
  cairo_destroy(measure_cr_);
  cairo_surface_destroy(measure_surface_);
}

// Dropping the old base matters because a non-empty base_url_ takes precedence over document_url_
// when references are resolved. A base for the new document therefore has to be set after this
// call.
void LayoutContainer::set_document_url(const std::string& url) {
  document_url_ = url;
  base_url_.clear();
}

// The returned handle is a pointer to a heap-allocated Font that delete_font must release. Its
// rounded ascent and descent are the ones DrawTextAt and draw_text later use to place the
// baseline, so layout and painting agree.
litehtml::uint_ptr LayoutContainer::create_font(
    const litehtml::tchar_t* face_name,
    int size,
    int weight,
    litehtml::font_style italic,
    unsigned int decoration,
    litehtml::font_metrics* fm) {
  auto* font = new Font;
  font->description = pango_font_description_new();
  pango_font_description_set_family(font->description,
                                    PangoFamilies(face_name).c_str());
  // An absolute size is in pixels times PANGO_SCALE, which is 1024: 16 pixels become 16384. A size
  // of zero or less is raised to one pixel.
  pango_font_description_set_absolute_size(
      font->description, std::max(1, size) * static_cast<double>(PANGO_SCALE));
  // Keeps the weight within the 100 to 1000 that pango accepts.
  pango_font_description_set_weight(
      font->description,
      static_cast<PangoWeight>(std::min(1000, std::max(100, weight))));
  pango_font_description_set_style(font->description,
                                   italic == litehtml::fontStyleItalic
                                       ? PANGO_STYLE_ITALIC
                                       : PANGO_STYLE_NORMAL);
  font->decoration = decoration;

  PangoContext* context = pango_layout_get_context(measure_layout_);
  PangoFontMetrics* metrics =
      pango_context_get_metrics(context, font->description, nullptr);
  font->ascent = PANGO_PIXELS(pango_font_metrics_get_ascent(metrics));
  font->descent = PANGO_PIXELS(pango_font_metrics_get_descent(metrics));
  pango_font_metrics_unref(metrics);
  if (fm) {
    fm->ascent = font->ascent;
    fm->descent = font->descent;
    fm->height = font->ascent + font->descent;
    // The measuring layout is shared with text_width, so each user sets both font and text before
    // reading sizes from it.
    pango_layout_set_font_description(measure_layout_, font->description);
    pango_layout_set_text(measure_layout_, "x", 1);
    PangoRectangle ink;
    pango_layout_get_pixel_extents(measure_layout_, &ink, nullptr);
    // The inked height of an "x" serves as the x-height; a font that draws nothing for it gets
    // half the line height.
    fm->x_height = ink.height > 0 ? ink.height : fm->height / 2;
    // DrawTextAt rules lines only under the text it is given, so decorated text needs its spaces
    // drawn too, or the line would break between words.
    fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
  }
  return reinterpret_cast<litehtml::uint_ptr>(font);
}

void LayoutContainer::delete_font(litehtml::uint_ptr handle) {
  auto* font = reinterpret_cast<Font*>(handle);
  if (!font)
    return;
  pango_font_description_free(font->description);
  delete font;
}

int LayoutContainer::text_width(const litehtml::tchar_t* text,
                                litehtml::uint_ptr handle) {
  auto* font = reinterpret_cast<Font*>(handle);
  if (!font || !text || !*text)
    return 0;
  // The newline keeps handle and text apart: handle 12 with "34" and handle 123 with "4" would
  // otherwise share the key 1234.
  std::string key = std::to_string(handle);
  key += '\n';
  key += text;
  auto found = word_widths_.find(key);
  if (found != word_widths_.end())
    return found->second;
  pango_layout_set_font_description(measure_layout_, font->description);
  pango_layout_set_text(measure_layout_, text, -1);
  int width = 0;
  pango_layout_get_pixel_size(measure_layout_, &width, nullptr);
  if (word_widths_.size() >= kMaxCachedWords)
    word_widths_.clear();
  word_widths_.emplace(std::move(key), width);
  return width;
}

const PangoFontDescription* LayoutContainer::FontDescription(
    litehtml::uint_ptr handle) const {
  const auto* font = reinterpret_cast<const Font*>(handle);
  return font ? font->description : nullptr;
}

// Here y is the top of the font's line, not the baseline. Save and restore keep the colour and
// line width from leaking into later drawing.
void LayoutContainer::DrawTextAt(cairo_t* cr,
                                 const std::string& text,
                                 litehtml::uint_ptr handle,
                                 litehtml::web_color color,
                                 int x,
                                 int y) {
  auto* font = reinterpret_cast<Font*>(handle);
  if (!cr || !font || text.empty())
    return;
  PangoLayout* layout = pango_cairo_create_layout(cr);
  pango_layout_set_font_description(layout, font->description);
  pango_layout_set_text(layout, text.c_str(), -1);
  cairo_save(cr);
  SetColor(cr, color);
  // Keep the baseline where the layout engine measured it.
  const int baseline = PANGO_PIXELS(pango_layout_get_baseline(layout));
  // A layout that falls back to another font can have a lower baseline than the one measured. With
  // an ascent of 15 and a layout baseline of 18, the text starts at y - 3 and its baseline still
  // lands on y + 15.
  cairo_move_to(cr, x, y + font->ascent - baseline);
  pango_cairo_show_layout(cr, layout);
  int width = 0;
  pango_layout_get_pixel_size(layout, &width, nullptr);
  // Rules grow with the font but never get thinner than one pixel: an ascent of 22 and a descent
  // of 6 give 28 / 14 = 2 pixels.
  const double line = std::max(1.0, (font->ascent + font->descent) / 14.0);
  cairo_set_line_width(cr, line);
  auto rule = [&](double at) {
    cairo_move_to(cr, x, at);
    cairo_line_to(cr, x + width, at);
    cairo_stroke(cr);
  };
  if (font->decoration & litehtml::font_decoration_underline)
    rule(y + font->ascent + line + 0.5);
  if (font->decoration & litehtml::font_decoration_linethrough)
    rule(y + font->ascent * 0.65);
  if (font->decoration & litehtml::font_decoration_overline)
    rule(y + 0.5);
  cairo_restore(cr);
  g_object_unref(layout);
}

void LayoutContainer::draw_text(litehtml::uint_ptr hdc,
                                const litehtml::tchar_t* text,
                                litehtml::uint_ptr font,
                                litehtml::web_color color,
                                const litehtml::position& pos) {
  if (!text)
    return;
  auto* f = reinterpret_cast<Font*>(font);
  if (!f)
    return;
  // Text sits on the bottom of its box. For a box from 100 to 120 with ascent 14 and descent 4,
  // the top is 102 and the baseline 116.
  DrawTextAt(Cr(hdc), text, font, color, pos.x,
             pos.bottom() - f->descent - f->ascent);
}

int LayoutContainer::pt_to_px(int pt) const {
  // Multiplying first matters, as 96 / 72 is 1 in integers. 12pt gives 16 pixels, and 10pt gives
  // 13 after truncation.
  return pt * 96 / 72;
}

int LayoutContainer::get_default_font_size() const {
  return kDefaultFontSize;
}

const litehtml::tchar_t* LayoutContainer::get_default_font_name() const {
  return kDefaultFontFamily;
}

void LayoutContainer::draw_list_marker(litehtml::uint_ptr hdc,
                                       const litehtml::list_marker& marker) {
  cairo_t* cr = Cr(hdc);
  if (!cr)
    return;
  const litehtml::position& p = marker.pos;
  if (marker.marker_type == litehtml::list_style_type_none)
    return;
  cairo_save(cr);
  SetColor(cr, marker.color);
  switch (marker.marker_type) {
    case litehtml::list_style_type_disc:
    case litehtml::list_style_type_circle: {
      const double r = std::max(1.0, std::min(p.width, p.height) / 2.0);
      cairo_arc(cr, p.x + p.width / 2.0, p.y + p.height / 2.0, r, 0, 2 * M_PI);
      if (marker.marker_type == litehtml::list_style_type_disc) {
        cairo_fill(cr);
      } else {
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
      }
      break;
    }
    case litehtml::list_style_type_square:
      cairo_rectangle(cr, p.x, p.y, p.width, p.height);
      cairo_fill(cr);
      break;
    default:
      // Numbered markers: litehtml 0.6 draws their text itself through
      // ::before content when the marker has a font; draw the number here.
      if (marker.font) {
        std::string text = std::to_string(marker.index) + ".";
        // Right-aligns the number in the marker box, so a text wider than the box sticks out to
        // the left: with the box at 20, 15 wide, a text of 22 starts at 13.
        const int width = text_width(text.c_str(), marker.font);
        DrawTextAt(cr, text, marker.font, marker.color, p.x + p.width - width,
                   p.y - p.height / 2);
      }
      break;
  }
  cairo_restore(cr);
}

// An empty result sends callers to the fetcher. The network test looks at document_url_ and not at
// any base, so a page cannot change its outcome by naming another base.
std::string LayoutContainer::LocalPath(const std::string& src,
                                       const std::string& base) const {
  // A page from the network must not pull local files into itself.
  if (document_url_.rfind("http://", 0) == 0 ||
      document_url_.rfind("https://", 0) == 0)
    return std::string();
  if (src.rfind("file://", 0) == 0)
    return FileUrlToPath(src);
  if (src.find("://") != std::string::npos || src.rfind("data:", 0) == 0)
    return std::string();
  if (!src.empty() && src[0] == '/')
    return src;
  // The order of precedence is the same as in EffectiveBase and should stay so, as one reference
  // may pass through both.
  std::string from = !base.empty()        ? base
                     : !base_url_.empty() ? base_url_
                                          : document_url_;
  if (from.rfind("file://", 0) == 0)
    from = FileUrlToPath(from);
  else if (from.find("://") != std::string::npos)
    return std::string();
  // Replaces the last part of the base: /srv/site/index.html with a.png gives /srv/site/a.png. A
  // base without a slash leaves src as it is.
  const size_t slash = from.rfind('/');
  return (slash == std::string::npos ? std::string()
                                     : from.substr(0, slash + 1)) +
         src;
}

// Returns a reference to the argument or to a field, so the result must not outlive either.
const std::string& LayoutContainer::EffectiveBase(
    const std::string& base) const {
  return !base.empty() ? base : !base_url_.empty() ? base_url_ : document_url_;
}

// The cache owns the picture, so the returned pointer holds only until a later call empties the
// map. Use it at once, as draw_background and get_image_size do, and don't store it.
const PageImage* LayoutContainer::FindImage(const std::string& src,
                                            const std::string& base) {
  const std::string path = LocalPath(src, base);
  // A picture from the network is kept by its reference and base.
  const std::string key = !path.empty() || !fetcher_
                              ? path
                              : "\n" + EffectiveBase(base) + "\n" + src;
  auto found = images_.find(key);
  if (found != images_.end())
    return found->second.get();
  // A page that keeps naming new pictures does not grow the cache forever.
  if (images_.size() >= kMaxCachedImages)
    images_.clear();
  std::unique_ptr<PageImage> image;
  if (!path.empty()) {
    image = PageImage::DecodeFile(path);
  } else if (fetcher_ && !src.empty()) {
    std::string bytes;
    std::string final_url;
    if (fetcher_(src, EffectiveBase(base), &bytes, &final_url))
      image = PageImage::Decode(bytes);
  }
  // Taken before the move, which leaves image null.
  const PageImage* shown = image.get();
  // A failure is stored as null as well, so a missing or undecodable picture is not read or
  // fetched again until the cache is emptied.
  images_[key] = std::move(image);
  return shown;
}

// Loading finishes within the call, so there is no later redraw to ask for; the result just waits
// in the cache for get_image_size and draw_background.
void LayoutContainer::load_image(const litehtml::tchar_t* src,
                                 const litehtml::tchar_t* baseurl,
                                 bool /*redraw_on_ready*/) {
  if (src)
    FindImage(src, baseurl ? baseurl : "");
}

void LayoutContainer::get_image_size(const litehtml::tchar_t* src,
                                     const litehtml::tchar_t* baseurl,
                                     litehtml::size& sz) {
  const PageImage* image =
      src ? FindImage(src, baseurl ? baseurl : "") : nullptr;
  // A picture that could not be loaded counts as 0 by 0.
  sz.width = image ? image->width() : 0;
  sz.height = image ? image->height() : 0;
}

void LayoutContainer::draw_background(litehtml::uint_ptr hdc,
                                      const litehtml::background_paint& bg) {
  cairo_t* cr = Cr(hdc);
  if (!cr)
    return;
  cairo_save(cr);
  RoundedRectangle(cr, bg.border_box, bg.border_radius);
  cairo_clip(cr);
  // A second cairo_clip intersects with the first, so painting stays inside both the rounded
  // border box and the clip box until the restore.
  cairo_rectangle(cr, bg.clip_box.x, bg.clip_box.y, bg.clip_box.width,
                  bg.clip_box.height);
  cairo_clip(cr);
  if (bg.color.alpha) {
    SetColor(cr, bg.color);
    cairo_paint(cr);
  }
  const PageImage* image =
      bg.image.empty() ? nullptr : FindImage(bg.image, bg.baseurl);
  if (image) {
    // The last two arguments are tiling across and down: plain repeat sets both, repeat-x and
    // repeat-y one each, and no-repeat neither.
    image->Draw(cr, bg.position_x, bg.position_y, bg.image_size.width,
                bg.image_size.height,
                bg.repeat == litehtml::background_repeat_repeat ||
                    bg.repeat == litehtml::background_repeat_repeat_x,
                bg.repeat == litehtml::background_repeat_repeat ||
                    bg.repeat == litehtml::background_repeat_repeat_y);
  }
  cairo_restore(cr);
}

void LayoutContainer::draw_borders(litehtml::uint_ptr hdc,
                                   const litehtml::borders& borders,
                                   const litehtml::position& draw_pos,
                                   bool /*root*/) {
  cairo_t* cr = Cr(hdc);
  if (!cr)
    return;
  auto visible = [](const litehtml::border& b) {
    return b.width > 0 && b.style != litehtml::border_style_none &&
           b.style != litehtml::border_style_hidden && b.color.alpha;
  };
  const litehtml::position& p = draw_pos;
  const litehtml::border_radiuses& r = borders.radius;
  const bool rounded =
      r.top_left_x || r.top_right_x || r.bottom_left_x || r.bottom_right_x;
  cairo_save(cr);
  if (rounded && visible(borders.top) &&
      borders.top.width == borders.left.width &&
      borders.top.width == borders.right.width &&
      borders.top.width == borders.bottom.width) {
    const double w = borders.top.width;
    // cairo centres a stroke on its path, so the path moves in by half the width. A 4 pixel border
    // on a box from 10 to 110 follows 12 to 108 and covers 10 to 14 on the left.
    litehtml::position inner(p.x + w / 2, p.y + w / 2, p.width - w,
                             p.height - w);
    RoundedRectangle(cr, inner, r);
    SetColor(cr, borders.top.color);
    cairo_set_line_width(cr, w);
    cairo_stroke(cr);
    cairo_restore(cr);
    return;
  }
  // Each side as a trapezoid, so corners meet on the diagonal.
  const int l = visible(borders.left) ? borders.left.width : 0;
  // An invisible side counts as zero wide, so its neighbours end square there instead of on a
  // diagonal.
  const int t = visible(borders.top) ? borders.top.width : 0;
  const int rt = visible(borders.right) ? borders.right.width : 0;
  const int b = visible(borders.bottom) ? borders.bottom.width : 0;
  // Takes the corners as a flat list of x, y pairs, with the first pair as the starting point.
  auto side = [cr](const litehtml::web_color& color,
                   std::initializer_list<double> xy) {
    SetColor(cr, color);
    auto it = xy.begin();
    cairo_move_to(cr, it[0], it[1]);
    for (size_t i = 2; i < xy.size(); i += 2)
      cairo_line_to(cr, it[i], it[i + 1]);
    cairo_close_path(cr);
    cairo_fill(cr);
  };
  const double x0 = p.x, y0 = p.y, x1 = p.right(), y1 = p.bottom();
  // For a 100 by 50 box at the origin with sides 5 wide and a top of 2, the points are (0,0),
  // (100,0), (95,2) and (5,2). The left and right sides share those slanted edges.
  if (t)
    side(borders.top.color, {x0, y0, x1, y0, x1 - rt, y0 + t, x0 + l, y0 + t});
  if (b)
    side(borders.bottom.color,
         {x0, y1, x1, y1, x1 - rt, y1 - b, x0 + l, y1 - b});
  if (l)
    side(borders.left.color, {x0, y0, x0 + l, y0 + t, x0 + l, y1 - b, x0, y1});
  if (rt)
    side(borders.right.color,
         {x1, y0, x1 - rt, y0 + t, x1 - rt, y1 - b, x1, y1});
  cairo_restore(cr);
}

void LayoutContainer::set_caption(const litehtml::tchar_t*) {}

void LayoutContainer::set_base_url(const litehtml::tchar_t* base_url) {
  base_url_ = base_url ? base_url : "";
}

void LayoutContainer::link(const std::shared_ptr<litehtml::document>&,
                           const litehtml::element::ptr&) {}

void LayoutContainer::on_anchor_click(const litehtml::tchar_t*,
                                      const litehtml::element::ptr&) {}

void LayoutContainer::set_cursor(const litehtml::tchar_t* cursor) {
  cursor_ = cursor ? cursor : "auto";
}

void LayoutContainer::transform_text(litehtml::tstring& text,
                                     litehtml::text_transform tt) {
  if (tt == litehtml::text_transform_uppercase) {
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which bytes of non-ASCII text can be.
    for (char& c : text)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  } else if (tt == litehtml::text_transform_lowercase) {
    for (char& c : text)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  } else if (tt == litehtml::text_transform_capitalize && !text.empty()) {
    text[0] =
        static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  }
}

// On success text holds the stylesheet and baseurl its own location, so that references inside it
// resolve against the sheet and not the page. When nothing can be loaded, text is empty and
// baseurl stays unchanged.
void LayoutContainer::import_css(litehtml::tstring& text,
                                 const litehtml::tstring& url,
                                 litehtml::tstring& baseurl) {
  text.clear();
  const std::string path = LocalPath(url, baseurl);
  if (path.empty()) {
    // The base handed to the fetcher may be a reference to baseurl itself, so the final URL is
    // collected separately and assigned only after the call.
    std::string final_url;
    if (fetcher_ && !url.empty() &&
        fetcher_(url, EffectiveBase(baseurl), &text, &final_url)) {
      if (text.size() > kMaxStylesheetBytes)
        text.clear();
      baseurl = final_url;
    } else {
      // Drops whatever a failed fetch may have left in the buffer.
      text.clear();
    }
    return;
  }
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return;
  char chunk[4096];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0 &&
         text.size() < kMaxStylesheetBytes)
    text.append(chunk, n);
  std::fclose(file);
  baseurl = "file://" + path;
}

// Each clip that takes effect pushes one cairo state, which del_clip must pop. The count goes up
// only when a save was made, so calls without a paint target stay balanced.
void LayoutContainer::set_clip(const litehtml::position& pos,
                               const litehtml::border_radiuses& radius,
                               bool /*valid_x*/,
                               bool /*valid_y*/) {
  if (!paint_cr_)
    return;
  cairo_save(paint_cr_);
  RoundedRectangle(paint_cr_, pos, radius);
  cairo_clip(paint_cr_);
  ++clip_depth_;
}

void LayoutContainer::del_clip() {
  // A cairo_restore without a matching save would put the context into an error state, after which
  // it draws nothing more. Surplus calls are therefore ignored.
  if (!paint_cr_ || clip_depth_ == 0)
    return;
  cairo_restore(paint_cr_);
  --clip_depth_;
}

void LayoutContainer::get_client_rect(litehtml::position& client) const {
  client = litehtml::position(0, 0, viewport_width_, viewport_height_);
}

std::shared_ptr<litehtml::element> LayoutContainer::create_element(
    const litehtml::tchar_t* tag_name,
    const litehtml::string_map& /*attributes*/,
    const std::shared_ptr<litehtml::document>& doc) {
  if (!tag_name)
    return nullptr;
  // Form controls get the first say, and scroll boxes are tried only for tags they decline. The
  // box gets the pointer last stored by set_scroll_positions, so that must be set before the
  // document is built.
  if (auto control = FormControlElement::Create(tag_name, doc, this))
    return control;
  return CreateScrollBoxElement(tag_name, doc, scroll_positions_);
}

void LayoutContainer::get_media_features(
    litehtml::media_features& media) const {
  media.type = litehtml::media_type_screen;
  media.width = viewport_width_;
  media.height = viewport_height_;
  // Device size equals the viewport, so device-width queries match just as width queries do.
  media.device_width = viewport_width_;
  media.device_height = viewport_height_;
  media.color = 8;
  media.monochrome = 0;
  media.color_index = 256;
  // Matches the 96 pixels per inch that pt_to_px assumes; change the two together.
  media.resolution = 96;
}

void LayoutContainer::get_language(litehtml::tstring& language,
                                   litehtml::tstring& culture) const {
  language = "en";
  culture = "";
}

}  // namespace cef_runtime
