// The renderer of an off-screen browser as its view sees it: the background
// colour, the popup widget's drawn and requested rectangles (backing pixels)
// and the two rotation angles of the rendered page.

#ifndef QOR_UI_OSR_RENDERER_H_
#define QOR_UI_OSR_RENDERER_H_

#include "include/internal/cef_types_wrappers.h"

namespace client {

class OsrRenderer {
 public:
  // |background_color| is 32-bit ARGB.
  explicit OsrRenderer(cef_color_t background_color);
  virtual ~OsrRenderer();

  cef_color_t GetBackgroundColor() const { return background_color_; }

  // Where the popup is drawn (moved to fit the view) and where it asked to
  // be; both empty while no popup is shown.
  const CefRect& popup_rect() const { return popup_rect_; }
  const CefRect& original_popup_rect() const { return original_popup_rect_; }
  void SetPopupRects(const CefRect& drawn, const CefRect& requested);
  void ClearPopupRects();

  float GetSpinX() const { return spin_x_; }
  float GetSpinY() const { return spin_y_; }
  void SetSpin(float spin_x, float spin_y);
  // Turns the page by the pointer's movement: subtracts the deltas.
  void IncrementSpin(float spin_dx, float spin_dy);

 private:
  cef_color_t background_color_;
  CefRect popup_rect_;
  CefRect original_popup_rect_;
  float spin_x_ = 0;
  float spin_y_ = 0;
};

}  // namespace client

#endif  // QOR_UI_OSR_RENDERER_H_
