// The text input client protocol (NSTextInputClient): what an input method
// asks of the view that receives typed text. A view that adopts it gets the
// composition (marked) text while the user composes, the committed text at
// the end, and is asked where its text sits on screen so the input method
// can place its candidate window. Ranges count UTF-16 code units.

#ifndef QOR_DESKTOP_TEXT_INPUT_CLIENT_H_
#define QOR_DESKTOP_TEXT_INPUT_CLIENT_H_

#include <cstddef>
#include <string>

#include "desktop/geometry.h"

namespace desktop {

// NSNotFound: a range's location when there is no such range.
constexpr size_t kNotFound = static_cast<size_t>(-1) >> 1;

struct TextRange {
  size_t location = kNotFound;
  size_t length = 0;
};

inline bool operator==(const TextRange& a, const TextRange& b) {
  return a.location == b.location && a.length == b.length;
}

class TextInputClient {
 public:
  virtual ~TextInputClient() = default;

  // Text to insert, replacing |replacement_range| (location kNotFound: the
  // marked text, or the selection without one).
  virtual void insertText(const std::u16string& text,
                          const TextRange& replacement_range) = 0;
  // The composition so far; |selected_range| lies within |text|. An empty
  // text ends the composition without inserting anything.
  virtual void setMarkedText(const std::u16string& text,
                             const TextRange& selected_range,
                             const TextRange& replacement_range) = 0;
  // Takes the marked text as it stands.
  virtual void unmarkText() = 0;
  virtual bool hasMarkedText() = 0;
  virtual TextRange markedRange() = 0;
  virtual TextRange selectedRange() = 0;
  // The screen rectangle of the text in |range|; |actual_range| (may be
  // null) receives the range the rectangle covers.
  virtual Rect firstRectForCharacterRange(const TextRange& range,
                                          TextRange* actual_range) = 0;
  // The character index at |screen_point|, kNotFound when unknown.
  virtual size_t characterIndexForPoint(const Point& screen_point) = 0;
  // An editing command the key bindings chose ("insertNewline:", ...).
  virtual void doCommandBySelector(const std::string& selector) = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_TEXT_INPUT_CLIENT_H_
