#include "renderer/page_input.h"

#include "include/internal/cef_types.h"
#include "ipc/control_messages.h"

namespace cef_runtime {
namespace {

int IntParam(CefRefPtr<CefDictionaryValue> params, const char* key) {
  return params && params->HasKey(key) ? params->GetInt(key) : 0;
}

bool BoolParam(CefRefPtr<CefDictionaryValue> params, const char* key) {
  return params && params->HasKey(key) && params->GetBool(key);
}

// The page's modifier flags: {shift, ctrl, alt, meta}.
CefRefPtr<CefV8Value> ModifierFlags(int modifiers) {
  CefRefPtr<CefV8Value> flags = CefV8Value::CreateObject(nullptr, nullptr);
  const struct {
    const char* name;
    int flag;
  } kFlags[] = {{"shift", EVENTFLAG_SHIFT_DOWN},
                {"ctrl", EVENTFLAG_CONTROL_DOWN},
                {"alt", EVENTFLAG_ALT_DOWN},
                {"meta", EVENTFLAG_COMMAND_DOWN}};
  for (const auto& entry : kFlags) {
    flags->SetValue(entry.name,
                    CefV8Value::CreateBool((modifiers & entry.flag) != 0),
                    V8_PROPERTY_ATTRIBUTE_NONE);
  }
  return flags;
}

CefRefPtr<CefV8Value> Point(int x, int y) {
  CefRefPtr<CefV8Value> point = CefV8Value::CreateObject(nullptr, nullptr);
  point->SetValue("x", CefV8Value::CreateInt(x), V8_PROPERTY_ATTRIBUTE_NONE);
  point->SetValue("y", CefV8Value::CreateInt(y), V8_PROPERTY_ATTRIBUTE_NONE);
  return point;
}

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

CefRefPtr<CefV8Value> PageInput::CallMainPage(
    RendererBrowser* browser,
    const char* function,
    const std::function<CefV8ValueList()>& make_arguments) {
  RendererFrame* main = browser->main_frame();
  auto page = main ? pages_->find(main->GetIdentifier()) : pages_->end();
  CefRefPtr<CefV8Context> context = main ? main->GetV8Context() : nullptr;
  if (page == pages_->end() || !context || !context->IsValid() ||
      !context->Enter())
    return nullptr;
  // The arguments are objects of the page's context.
  CefRefPtr<CefV8Value> result =
      CallPage(page->second, context, function, make_arguments());
  context->Exit();
  return result;
}

void PageInput::MouseClick(RendererBrowser* browser,
                           CefRefPtr<CefDictionaryValue> params) {
  const int x = IntParam(params, ipc::kInputKeyX);
  const int y = IntParam(params, ipc::kInputKeyY);
  const bool up = BoolParam(params, ipc::kInputKeyMouseUp);
  if (!up)
    focus_->TakeFromSubFrames(browser);
  const int index = painter_->ElementAt(browser, x, y);
  CefRefPtr<CefV8Value> cursor =
      CallMainPage(browser, "pointer", [&]() -> CefV8ValueList {
        return {
            CefV8Value::CreateString(up ? "up" : "down"),
            CefV8Value::CreateInt(index),
            Point(x, y),
            CefV8Value::CreateInt(IntParam(params, ipc::kInputKeyButton)),
            CefV8Value::CreateInt(IntParam(params, ipc::kInputKeyClickCount)),
            ModifierFlags(IntParam(params, ipc::kInputKeyModifiers))};
      });
  if (!cursor && !up)
    focus_->Clear(browser);  // No page to click: the focus goes nowhere.
}

void PageInput::MouseMove(RendererBrowser* browser,
                          CefRefPtr<CefDictionaryValue> params) {
  const int x = IntParam(params, ipc::kInputKeyX);
  const int y = IntParam(params, ipc::kInputKeyY);
  const bool leave = BoolParam(params, ipc::kInputKeyMouseLeave);
  const int index = leave ? -1 : painter_->ElementAt(browser, x, y);
  CefRefPtr<CefV8Value> cursor =
      CallMainPage(browser, "pointer", [&]() -> CefV8ValueList {
        return {CefV8Value::CreateString(leave ? "leave" : "move"),
                CefV8Value::CreateInt(index),
                Point(x, y),
                CefV8Value::CreateInt(0),
                CefV8Value::CreateInt(0),
                ModifierFlags(IntParam(params, ipc::kInputKeyModifiers))};
      });
  if (!leave)
    ReportCursor(browser, index, cursor);
}

void PageInput::ReportCursor(RendererBrowser* browser,
                             int index,
                             CefRefPtr<CefV8Value> page_cursor) {
  int type = CursorForCss(painter_->ElementCursor(browser, index));
  if (type < 0) {
    const std::string kind = page_cursor && page_cursor->IsString()
                                 ? page_cursor->GetStringValue().ToString()
                                 : std::string();
    type = kind == "hand" ? CT_HAND : kind == "text" ? CT_IBEAM : CT_POINTER;
  }
  auto last = cursors_.find(browser->GetIdentifier());
  // The view starts with the arrow.
  const int previous = last == cursors_.end() ? CT_POINTER : last->second;
  cursors_[browser->GetIdentifier()] = type;
  if (type != previous)
    delegate_->CursorChanged(browser, type);
}

void PageInput::Key(RendererBrowser* browser,
                    CefRefPtr<CefDictionaryValue> params) {
  const char* kind = nullptr;
  switch (IntParam(params, ipc::kInputKeyKeyType)) {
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
  // Keys go to the main frame's focused element (sub-frames are not
  // painted, so they never hold the keyboard focus here).
  CallMainPage(browser, "key", [&]() -> CefV8ValueList {
    return {
        CefV8Value::CreateString(kind),
        CefV8Value::CreateInt(IntParam(params, ipc::kInputKeyWindowsKeyCode)),
        CefV8Value::CreateInt(IntParam(params, ipc::kInputKeyCharacter)),
        ModifierFlags(IntParam(params, ipc::kInputKeyModifiers))};
  });
}

}  // namespace cef_runtime
