/*
 * Delivers mouse and key events to the right frame's page. For the mouse, the painter finds the
 * frame and element under the point, CallPointer passes the event on, and the page's answer may
 * name a cursor. Presses are wrapped in the focus bookkeeping, and moves also tell the previously
 * hovered frame that the pointer left. Keys ignore the pointer and follow the focus. The last
 * cursor and hovered frame are remembered per browser until ForgetBrowser.
 */
#include "interaction/page_input.h"

#include "include/internal/cef_types.h"
#include "interaction/input_params.h"
#include "interaction/page_scroll.h"
#include "ipc/control_messages.h"
#include "script/main_page_call.h"

namespace cef_runtime {
namespace {

// The cursor for a CSS cursor value, or -1 when the value leaves it to the
// element ("auto" and values without a cursor of their own here).
int CursorForCss(const std::string& css) {
  // Values are matched exactly. The names cross over: CSS "default" is the arrow, CT_POINTER,
  // while CSS "pointer" is the hand.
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

// The return value tells whether a page answered at all, not whether it acted on the event. The
// cursor string is written only when the answer is a string, so callers start with an empty one.
bool PageInput::CallPointer(RendererFrame* frame,
                            const char* kind,
                            int index,
                            int x,
                            int y,
                            CefRefPtr<CefDictionaryValue> params,
                            int button,
                            int clicks,
                            int modifiers,
                            std::string* cursor) {
  bool answered = false;
  CallPageOfFrame(
      *pages_, frame, "pointer",
      [&]() -> CefV8ValueList {
        CefRefPtr<CefV8Value> point = MakePagePoint(x, y);
        // Without a screen point from the browser the view is the screen.
        const bool on_screen = params && params->HasKey(ipc::kInputKeyScreenX);
        point->SetValue(
            "screenX",
            CefV8Value::CreateInt(
                on_screen ? InputInt(params, ipc::kInputKeyScreenX) : x),
            V8_PROPERTY_ATTRIBUTE_NONE);
        point->SetValue(
            "screenY",
            CefV8Value::CreateInt(
                on_screen ? InputInt(params, ipc::kInputKeyScreenY) : y),
            V8_PROPERTY_ATTRIBUTE_NONE);
        return {CefV8Value::CreateString(kind),
                CefV8Value::CreateInt(index),
                point,
                CefV8Value::CreateInt(button),
                CefV8Value::CreateInt(clicks),
                MakePageModifiers(modifiers)};
      },
      [&](CefRefPtr<CefV8Value> result) {
        // Stays false when the callback doesn't run or gets no result; MouseClick then treats the
        // press as having hit no page.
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
  FramePoint point = painter_->FrameAt(browser, x, y);
  if (!point.frame) {
    // Outside the view: the main frame, at the point as given.
    point.frame = browser->main_frame();
    point.x = x;
    point.y = y;
  }
  // PressIn has to come before the page call and PressHandled after it. When a press moves from a
  // field in one frame to a field in another, PressIn holds back the first field's loss, the page
  // focuses the second, and PressHandled finds nothing left to report. If the press focuses
  // nothing, PressHandled reports the loss. A release changes none of this.
  if (!up)
    focus_->PressIn(browser, point.frame);
  std::string cursor;
  const bool answered =
      CallPointer(point.frame, up ? "up" : "down", point.index, point.x,
                  point.y, params, InputInt(params, ipc::kInputKeyButton),
                  InputInt(params, ipc::kInputKeyClickCount),
                  InputInt(params, ipc::kInputKeyModifiers), &cursor);
  if (!up)
    focus_->PressHandled(browser);
  if (!answered && !up)
    focus_->Clear(browser);  // No page to click: the focus goes nowhere.
}

void PageInput::MouseMove(RendererBrowser* browser,
                          CefRefPtr<CefDictionaryValue> params) {
  const int x = InputInt(params, ipc::kInputKeyX);
  const int y = InputInt(params, ipc::kInputKeyY);
  const bool leave = InputBool(params, ipc::kInputKeyMouseLeave);
  const int modifiers = InputInt(params, ipc::kInputKeyModifiers);
  FramePoint point;
  // A leaving pointer is over no frame, so the lookup is skipped and the main frame stands in
  // below.
  if (!leave)
    point = painter_->FrameAt(browser, x, y);
  if (!point.frame) {
    point.frame = browser->main_frame();
    point.x = x;
    point.y = y;
  }
  // The frame the pointer left sees it leave.
  auto last = hovered_.find(browser->GetIdentifier());
  // Stored by id and looked up again, so a frame removed since the last move comes back as null
  // and gets no event.
  RendererFrame* previous =
      last == hovered_.end() ? nullptr : browser->FindFrame(last->second);
  std::string cursor;
  // Index -1 stands for no element. The frame being left is told before the new frame gets its
  // move.
  if (previous && (leave || previous != point.frame))
    CallPointer(previous, "leave", -1, x, y, params, 0, 0, modifiers, &cursor);
  if (leave) {
    // Here the point's frame is the main frame. If the pointer was last over a sub-frame, that one
    // has had its "leave" above and the main frame gets one too; if it was over the main frame, a
    // second one would be a duplicate.
    if (previous != point.frame)
      CallPointer(point.frame, "leave", -1, x, y, params, 0, 0, modifiers,
                  &cursor);
    // Forgetting the frame makes the next move start without a previous one. The return also skips
    // ReportCursor, so the remembered cursor stays.
    hovered_.erase(browser->GetIdentifier());
    return;
  }
  if (point.frame)
    hovered_[browser->GetIdentifier()] = point.frame->GetIdentifier();
  CallPointer(point.frame, "move", point.index, point.x, point.y, params, 0, 0,
              modifiers, &cursor);
  ReportCursor(browser, point, cursor);
}

// The element's CSS cursor wins over the page's hint. "crosshair" gives CT_CROSS even when the
// page says "hand"; "auto" yields -1, so the hint decides and gives CT_HAND. With neither, it is
// the arrow.
void PageInput::ReportCursor(RendererBrowser* browser,
                             const FramePoint& point,
                             const std::string& kind) {
  int type =
      CursorForCss(painter_->ElementCursor(browser, point.index, point.frame));
  if (type < 0) {
    type = kind == "hand" ? CT_HAND : kind == "text" ? CT_IBEAM : CT_POINTER;
  }
  auto last = cursors_.find(browser->GetIdentifier());
  // The view starts with the arrow.
  const int previous = last == cursors_.end() ? CT_POINTER : last->second;
  // Stored before the delegate is called, so the map already holds the new type during that call.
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
  // Raw and plain key-down events both reach the page as "down", while typed characters come
  // separately as "char". Other types are dropped before any page is called.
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
    default:
      return;
  }
  // Keys go to the focused element of the focused frame.
  CallPageOfFrame(
      *pages_, focus_->KeyFrame(browser), "key", [&]() -> CefV8ValueList {
        // Key code and character are both passed for each kind of event; the kind tells the page
        // which of them matters.
        return {
            CefV8Value::CreateString(kind),
            CefV8Value::CreateInt(
                InputInt(params, ipc::kInputKeyWindowsKeyCode)),
            CefV8Value::CreateInt(InputInt(params, ipc::kInputKeyCharacter)),
            MakePageModifiers(InputInt(params, ipc::kInputKeyModifiers))};
      });
}

}  // namespace cef_runtime
