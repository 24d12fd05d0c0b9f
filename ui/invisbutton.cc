/*
 * Hands the frame to the base button and paints nothing.
 */
#include "ui/invisbutton.h"

namespace client {

Invisbutton::Invisbutton(const desktop::Rect& frame) : desktop::Button(frame) {}

void Invisbutton::drawRect(const desktop::Rect&) {}

}  // namespace client
