// The native input method on an AppKit window: key presses the desktop views
// offer (TextInputContext::handleEvent) go to the native input manager, and
// what it answers (inserted and marked text, commands, questions about the
// selection and the caret's rectangle) reaches the desktop view that is the
// first responder when that view is a TextInputClient. The native half is a
// category of the host view (NSTextInputClient, and the older NSTextInput
// selectors GNUstep's input manager sends). Main thread only.

#ifndef QOR_DESKTOP_APPKIT_HOST_VIEW_TEXT_INPUT_H_
#define QOR_DESKTOP_APPKIT_HOST_VIEW_TEXT_INPUT_H_

#include "desktop/event.h"
#include "desktop/text_input_context.h"

namespace desktop {
namespace appkit {

class HostViewInputMethod : public TextInputContext {
 public:
  // |host_view| is the window's QORHostView, which outlives this object.
  explicit HostViewInputMethod(void* host_view) : host_view_(host_view) {}

  // TextInputContext: offers a key down to the input manager (which answers
  // through the host view); other events are not taken.
  bool handleEvent(const Event& event) override;

 private:
  void* host_view_;
};

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_HOST_VIEW_TEXT_INPUT_H_
