// The layout engine's window onto the system: fonts and text measured with
// pango, boxes, borders, list markers, images and form controls painted with
// cairo, and the viewport the page is laid out in. One container serves one
// frame's document.
#ifndef CEF_RUNTIME_SRC_LAYOUT_LAYOUT_CONTAINER_H_
#define CEF_RUNTIME_SRC_LAYOUT_LAYOUT_CONTAINER_H_

#include <cairo.h>
#include <litehtml.h>
#include <pango/pangocairo.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "layout/page_image.h"
#include "layout/scroll_positions.h"

namespace cef_runtime {

class LayoutContainer : public litehtml::document_container {
 public:
  LayoutContainer();
  ~LayoutContainer();
  LayoutContainer(const LayoutContainer&) = delete;
  LayoutContainer& operator=(const LayoutContainer&) = delete;

  // Fetches a stylesheet or picture a page names by a URL that is not a
  // local file: `url` as the page wrote it and `base`, the URL it is
  // relative to. True with the bytes and the final URL (after redirects)
  // when it may be and was fetched. Without one, only local files load.
  using ResourceFetcher = std::function<bool(const std::string& url,
                                             const std::string& base,
                                             std::string* body,
                                             std::string* final_url)>;
  void set_resource_fetcher(ResourceFetcher fetcher) {
    fetcher_ = std::move(fetcher);
  }

  void set_viewport(int width, int height) {
    viewport_width_ = width;
    viewport_height_ = height;
  }
  // Where relative image and stylesheet URLs resolve (a file: URL or path).
  void set_document_url(const std::string& url);
  // The cairo context of the paint under way (clips apply to it).
  void set_paint_target(cairo_t* cr) {
    paint_cr_ = cr;
    clip_depth_ = 0;
  }
  // Where the boxes this container makes read their scroll offsets.
  void set_scroll_positions(const ScrollPositions* positions) {
    scroll_positions_ = positions;
  }
  size_t cached_word_widths() const { return word_widths_.size(); }
  const std::string& cursor() const { return cursor_; }

  // A context for measuring text outside a paint.
  cairo_t* measure_context() const { return measure_cr_; }
  // The pango description of a font this container made (null for none).
  const PangoFontDescription* FontDescription(litehtml::uint_ptr font) const;

  // Draws `text` with a font this container made, its top-left at x, y.
  void DrawTextAt(cairo_t* cr,
                  const std::string& text,
                  litehtml::uint_ptr font,
                  litehtml::web_color color,
                  int x,
                  int y);

  litehtml::uint_ptr create_font(const litehtml::tchar_t* face_name,
                                 int size,
                                 int weight,
                                 litehtml::font_style italic,
                                 unsigned int decoration,
                                 litehtml::font_metrics* fm) override;
  void delete_font(litehtml::uint_ptr font) override;
  int text_width(const litehtml::tchar_t* text,
                 litehtml::uint_ptr font) override;
  void draw_text(litehtml::uint_ptr hdc,
                 const litehtml::tchar_t* text,
                 litehtml::uint_ptr font,
                 litehtml::web_color color,
                 const litehtml::position& pos) override;
  int pt_to_px(int pt) const override;
  int get_default_font_size() const override;
  const litehtml::tchar_t* get_default_font_name() const override;
  void draw_list_marker(litehtml::uint_ptr hdc,
                        const litehtml::list_marker& marker) override;
  void load_image(const litehtml::tchar_t* src,
                  const litehtml::tchar_t* baseurl,
                  bool redraw_on_ready) override;
  void get_image_size(const litehtml::tchar_t* src,
                      const litehtml::tchar_t* baseurl,
                      litehtml::size& sz) override;
  void draw_background(litehtml::uint_ptr hdc,
                       const litehtml::background_paint& bg) override;
  void draw_borders(litehtml::uint_ptr hdc,
                    const litehtml::borders& borders,
                    const litehtml::position& draw_pos,
                    bool root) override;
  void set_caption(const litehtml::tchar_t* caption) override;
  void set_base_url(const litehtml::tchar_t* base_url) override;
  void link(const std::shared_ptr<litehtml::document>& doc,
            const litehtml::element::ptr& el) override;
  void on_anchor_click(const litehtml::tchar_t* url,
                       const litehtml::element::ptr& el) override;
  void set_cursor(const litehtml::tchar_t* cursor) override;
  void transform_text(litehtml::tstring& text,
                      litehtml::text_transform tt) override;
  void import_css(litehtml::tstring& text,
                  const litehtml::tstring& url,
                  litehtml::tstring& baseurl) override;
  void set_clip(const litehtml::position& pos,
                const litehtml::border_radiuses& radius,
                bool valid_x,
                bool valid_y) override;
  void del_clip() override;
  void get_client_rect(litehtml::position& client) const override;
  std::shared_ptr<litehtml::element> create_element(
      const litehtml::tchar_t* tag_name,
      const litehtml::string_map& attributes,
      const std::shared_ptr<litehtml::document>& doc) override;
  void get_media_features(litehtml::media_features& media) const override;
  void get_language(litehtml::tstring& language,
                    litehtml::tstring& culture) const override;

 private:
  struct Font {
    PangoFontDescription* description = nullptr;
    unsigned int decoration = 0;
    int ascent = 0;
    int descent = 0;
  };

  // The local file a URL names, or "" when it names none.
  std::string LocalPath(const std::string& src, const std::string& base) const;
  // The URL relative references resolve against: `base` when given, else
  // the document's base or URL.
  const std::string& EffectiveBase(const std::string& base) const;
  // The decoded picture `src` names (cached; null when it shows nothing).
  const PageImage* FindImage(const std::string& src, const std::string& base);

  int viewport_width_ = 1280;
  int viewport_height_ = 800;
  std::string document_url_;
  std::string base_url_;
  std::string cursor_ = "auto";
  // A surface for measuring text outside a paint.
  cairo_surface_t* measure_surface_ = nullptr;
  cairo_t* measure_cr_ = nullptr;
  PangoLayout* measure_layout_ = nullptr;
  // Word widths by font and text: measuring words dominates a layout.
  std::unordered_map<std::string, int> word_widths_;
  std::map<std::string, std::unique_ptr<PageImage>> images_;
  ResourceFetcher fetcher_;
  cairo_t* paint_cr_ = nullptr;
  int clip_depth_ = 0;
  const ScrollPositions* scroll_positions_ = nullptr;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_LAYOUT_LAYOUT_CONTAINER_H_
