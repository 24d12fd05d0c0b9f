// The text input context of a view: the input-method machinery key presses
// pass through before the view sees the text they produce.

#ifndef QOR_DESKTOP_TEXT_INPUT_CONTEXT_H_
#define QOR_DESKTOP_TEXT_INPUT_CONTEXT_H_

#include "desktop/event.h"

namespace desktop {

class TextInputContext {
 public:
  virtual ~TextInputContext() = default;
  // Offers |event| to the input method; true when it consumed it.
  virtual bool handleEvent(const Event& event) = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_TEXT_INPUT_CONTEXT_H_
