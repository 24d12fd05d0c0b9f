/*
 * Turns the input messages of a browser into calls of its main frame's page and reports the cursor
 * that results. Mouse events are first matched to a laid-out element through the painter, then
 * passed on by CallPointer, whose answer tells whether a page took the event and may name a
 * cursor. Wheel events go to WheelScroll, and keys go to the page without an element index. The
 * last cursor of each browser is kept in cursors_, so only changes are sent to the delegate.
 */
#include "renderer/page_input.h"

#include "include/internal/cef_types.h"
#include "ipc/control_messages.h"
#include "renderer/input_params.h"
#include "renderer/main_page_call.h"
#include "renderer/page_scroll.h"

namespace cef_runtime {
namespace {

// The cursor for a CSS cursor value, or -1 when the value leaves it to the
// element ("auto" and values without a cursor of their own here).
int CursorForCss(const std::string& css) {
  static const struct {
    const char* css;
    cef_cursor_type_t type;
  } kCursors[] = {{"default", CT_POINTER},  {"pointer", CT_HAND},
                  {"text", CT_IBEAM},       {"crosshair", CT_CROSS},
                  {"wait", CT_WAIT},        {"help", CT_HELP},
                  {"move", CT_MOVE},        {"not-allowed", CT_NOTALLOWED},
                  {"progress", CT_PROGRESS}};
  for (const auto& entry : kCursors) {
    if (css == entry.css)
      return entry.type;
  }
  return -1;
}

}  // namespace

bool PageInput::CallPointer(RendererBrowser* browser,
                            const char* kind,
                            int index,
                            int x,
                            int y,
                            int button,
                            int clicks,
                            int modifiers,
                            std::string* cursor) {
  // Remains false unless the page call hands back a result, which is how MouseClick learns that no
  // page took the press.
  bool answered = false;
  CallMainFramePage(
      *pages_, browser, "pointer",
      [&]() -> CefV8ValueList {
        return {CefV8Value::CreateString(kind),
                CefV8Value::CreateInt(index),
                MakePagePoint(x, y),
                CefV8Value::CreateInt(button),
                CefV8Value::CreateInt(clicks),
                MakePageModifiers(modifiers)};
      },
      [&](CefRefPtr<CefV8Value> result) {
        answered = result != nullptr;
        if (result && result->IsString())
          *cursor = result->GetStringValue().ToString();
      });
  return answered;
}

void PageInput::MouseClick(RendererBrowser* browser,
                           CefRefPtr<CefDictionaryValue> params) {
  const int x = InputInt(params, ipc::kInputKeyX);
  const int y = InputInt(params, ipc::kInputKeyY);
  const bool up = InputBool(params, ipc::kInputKeyMouseUp);
  // Only a press moves the focus; a release leaves it where the press put it. A sub-frame gives up
  // its element before the main frame's page sees the press and picks its own.
  if (!up)
    focus_->TakeFromSubFrames(browser);
  const int index = painter_->ElementAt(browser, x, y);
  std::string cursor;
  const bool answered =
      CallPointer(browser, up ? "up" : "down", index, x, y,
                  InputInt(params, ipc::kInputKeyButton),
                  InputInt(params, ipc::kInputKeyClickCount),
                  InputInt(params, ipc::kInputKeyModifiers), &cursor);
  if (!answered && !up)
    focus_->Clear(browser);  // No page to click: the focus goes nowhere.
}

void PageInput::MouseMove(RendererBrowser* browser,
                          CefRefPtr<CefDictionaryValue> params) {
  const int x = InputInt(params, ipc::kInputKeyX);
  const int y = InputInt(params, ipc::kInputKeyY);
  const bool leave = InputBool(params, ipc::kInputKeyMouseLeave);
  // A pointer that left the view is over no element, so the page gets index -1 with the kind
  // "leave".
  const int index = leave ? -1 : painter_->ElementAt(browser, x, y);
  std::string cursor;
  CallPointer(browser, leave ? "leave" : "move", index, x, y, 0, 0,
              InputInt(params, ipc::kInputKeyModifiers), &cursor);
  // Leaving reports no cursor and keeps the recorded one. If that was CT_HAND, coming back over a
  // link sends nothing, while coming back over plain space sends CT_POINTER.
  if (!leave)
    ReportCursor(browser, index, cursor);
}

void PageInput::ReportCursor(RendererBrowser* browser,
                             int index,
                             const std::string& kind) {
  // The element's CSS cursor wins over the page's hint. With CSS "wait" and the hint "text" the
  // result is CT_WAIT; with "auto" CursorForCss gives -1 and the hint makes it CT_IBEAM. An empty
  // or unknown hint ends as CT_POINTER.
  int type = CursorForCss(painter_->ElementCursor(browser, index));
  if (type < 0) {
    type = kind == "hand" ? CT_HAND : kind == "text" ? CT_IBEAM : CT_POINTER;
  }
  auto last = cursors_.find(browser->GetIdentifier());
  // The view starts with the arrow.
  const int previous = last == cursors_.end() ? CT_POINTER : last->second;
  cursors_[browser->GetIdentifier()] = type;
  if (type != previous)
    delegate_->CursorChanged(browser, type);
}

void PageInput::MouseWheel(RendererBrowser* browser,
                           CefRefPtr<CefDictionaryValue> params) {
  WheelScroll(*pages_, painter_, browser, params);
}

void PageInput::Key(RendererBrowser* browser,
                    CefRefPtr<CefDictionaryValue> params) {
  const char* kind = nullptr;
  switch (InputInt(params, ipc::kInputKeyKeyType)) {
    case KEYEVENT_RAWKEYDOWN:
    case KEYEVENT_KEYDOWN:
      kind = "down";
      break;
    case KEYEVENT_CHAR:
      kind = "char";
      break;
    case KEYEVENT_KEYUP:
      kind = "up";
      break;
    // Other key event types have no counterpart in the page and are dropped.
    default:
      return;
  }
  // Keys go to the main frame's focused element (sub-frames are not
  // painted, so they never hold the keyboard focus here).
  CallMainFramePage(*pages_, browser, "key", [&]() -> CefV8ValueList {
    return {
        CefV8Value::CreateString(kind),
        CefV8Value::CreateInt(InputInt(params, ipc::kInputKeyWindowsKeyCode)),
        CefV8Value::CreateInt(InputInt(params, ipc::kInputKeyCharacter)),
        MakePageModifiers(InputInt(params, ipc::kInputKeyModifiers))};
  });
}

}  // namespace cef_runtime
