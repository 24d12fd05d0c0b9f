// A button that draws nothing: laid over a view, it is invisible but takes
// every click meant for the content underneath.

#ifndef QOR_UI_INVISBUTTON_H_
#define QOR_UI_INVISBUTTON_H_

#include "desktop/controls.h"

namespace client {

class Invisbutton : public desktop::Button {
 public:
  explicit Invisbutton(const desktop::Rect& frame);

  void drawRect(const desktop::Rect& dirty_rect) override;
};

}  // namespace client

#endif  // QOR_UI_INVISBUTTON_H_
