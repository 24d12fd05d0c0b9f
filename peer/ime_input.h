// An input method as qor-peer plays it on the focused field: the text is
// composed one character at a time (each step shown as the composition,
// as an input method does while the user types), then committed, kept as
// shown or cancelled.
#ifndef QOR_PEER_IME_INPUT_H_
#define QOR_PEER_IME_INPUT_H_

#include <string>

#include "include/cef_browser.h"
#include "peer/peer_options.h"

namespace peer {

// Composes `text` (UTF-8) and ends the composition as `end` says.
void SendImeComposition(CefRefPtr<CefBrowserHost> host,
                        const std::string& text,
                        InputAction::ImeEnd end);

}  // namespace peer

#endif  // QOR_PEER_IME_INPUT_H_
