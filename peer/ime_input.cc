#include "peer/ime_input.h"

#include <vector>

namespace peer {

void SendImeComposition(CefRefPtr<CefBrowserHost> host,
                        const std::string& text,
                        InputAction::ImeEnd end) {
  const std::u16string units = CefString(text).ToString16();
  const CefRange no_range(-1, -1);
  // Each step adds one character (a pair of UTF-16 halves beyond the basic
  // plane stays whole); the caret sits at the composition's end.
  for (size_t length = 1; length <= units.size(); ++length) {
    if (length < units.size() && units[length - 1] >= 0xd800 &&
        units[length - 1] <= 0xdbff)
      continue;
    CefCompositionUnderline underline;
    underline.range = CefRange(0, static_cast<int>(length));
    underline.color = CefColorSetARGB(255, 0, 0, 0);
    host->ImeSetComposition(
        CefString(units.substr(0, length)),
        std::vector<CefCompositionUnderline>{underline}, no_range,
        CefRange(static_cast<int>(length), static_cast<int>(length)));
  }
  switch (end) {
    case InputAction::ImeEnd::kCommit:
      host->ImeCommitText(CefString(units), no_range, 0);
      break;
    case InputAction::ImeEnd::kFinish:
      host->ImeFinishComposingText(false);
      break;
    case InputAction::ImeEnd::kCancel:
      host->ImeCancelComposition();
      break;
  }
}

}  // namespace peer
