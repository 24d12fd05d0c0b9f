/*
 * Holds the popup rectangles and spin angles that setters write and getters return; nothing here
 * draws or requests a redraw, so callers do that.
 */
#include "ui/osr_renderer.h"

namespace client {

OsrRenderer::OsrRenderer(cef_color_t background_color)
    : background_color_(background_color) {}

OsrRenderer::~OsrRenderer() = default;

void OsrRenderer::SetPopupRects(const CefRect& drawn,
                                const CefRect& requested) {
  popup_rect_ = drawn;
  original_popup_rect_ = requested;
}

void OsrRenderer::ClearPopupRects() {
  popup_rect_ = CefRect();
  original_popup_rect_ = CefRect();
}

void OsrRenderer::SetSpin(float spin_x, float spin_y) {
  spin_x_ = spin_x;
  spin_y_ = spin_y;
}

// From zero, deltas of 10 and -5 give -10 and 5.
void OsrRenderer::IncrementSpin(float spin_dx, float spin_dy) {
  spin_x_ -= spin_dx;
  spin_y_ -= spin_dy;
}

}  // namespace client
