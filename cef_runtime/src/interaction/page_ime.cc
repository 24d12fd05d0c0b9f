/*
 * Turns an input method request from the browser process into one "ime" call on the page of the
 * frame that has the keyboard, then sends back where the composition now is. The answer's
 * character rectangles are relative to that frame, so they are shifted by its origin before they
 * leave. No answer from the page means no message to the browser.
 */
#include "interaction/page_ime.h"

#include "interaction/input_params.h"
#include "ipc/control_messages.h"
#include "script/main_page_call.h"

namespace cef_runtime {
namespace {

// A range {from, to} for the page; a missing one has a negative start.
CefRefPtr<CefV8Value> MakeRange(CefRefPtr<CefDictionaryValue> params,
                                const char* from_key,
                                const char* to_key) {
  CefRefPtr<CefV8Value> range = CefV8Value::CreateObject(nullptr, nullptr);
  range->SetValue("from", CefV8Value::CreateInt(InputInt(params, from_key, -1)),
                  V8_PROPERTY_ATTRIBUTE_NONE);
  range->SetValue("to", CefV8Value::CreateInt(InputInt(params, to_key, -1)),
                  V8_PROPERTY_ATTRIBUTE_NONE);
  return range;
}

// Null for a kind that isn't a composition request; Handle then drops the call.
const char* PageKind(const std::string& kind) {
  if (kind == ipc::kInputKindImeSetComposition)
    return "set";
  if (kind == ipc::kInputKindImeCommitText)
    return "commit";
  if (kind == ipc::kInputKindImeFinishComposing)
    return "finish";
  if (kind == ipc::kInputKindImeCancelComposition)
    return "cancel";
  return nullptr;
}

// The page's character rectangles [[x, y, width, height], ...] in its
// frame's viewport as the kImeRangeBounds list, moved by (dx, dy) into the
// view.
CefRefPtr<CefListValue> BoundsList(CefRefPtr<CefV8Value> bounds,
                                   int dx,
                                   int dy) {
  CefRefPtr<CefListValue> list = CefListValue::Create();
  const int count = bounds && bounds->IsArray() ? bounds->GetArrayLength() : 0;
  for (int i = 0; i < count; ++i) {
    CefRefPtr<CefV8Value> rect = bounds->GetValue(i);
    // A malformed rectangle is skipped, so the result can be shorter than the page's array and its
    // positions need not match.
    if (!rect || !rect->IsArray() || rect->GetArrayLength() != 4)
      continue;
    CefRefPtr<CefListValue> entry = CefListValue::Create();
    for (int j = 0; j < 4; ++j) {
      // Only x and y move; the size stays. With dx 100 and dy 40, [5, 8, 10, 16] becomes [105, 48,
      // 10, 16].
      const int shift = j == 0 ? dx : j == 1 ? dy : 0;
      entry->SetInt(j, PageNumber(rect->GetValue(j)) + shift);
    }
    // Appends at the current size rather than at i, which would leave gaps after a skipped
    // rectangle.
    list->SetList(list->GetSize(), entry);
  }
  return list;
}

}  // namespace

void PageIme::Handle(RendererBrowser* browser,
                     const std::string& kind,
                     CefRefPtr<CefDictionaryValue> params) {
  const char* page_kind = PageKind(kind);
  if (!page_kind)
    return;
  // Requests without a text of string type go on with an empty one.
  const std::string text =
      params && params->GetType(ipc::kInputKeyImeText) == VTYPE_STRING
          ? params->GetString(ipc::kInputKeyImeText).ToString()
          : std::string();
  CefRefPtr<CefListValue> range;
  RendererFrame* frame = focus_->KeyFrame(browser);
  int dx = 0;
  int dy = 0;
  // The main frame needs no shift. If the origin of a sub-frame is unknown, both offsets go back
  // to zero, so that a half-filled pair is not used.
  if (frame && frame != browser->main_frame() &&
      !painter_->sub_frames().FrameOrigin(frame, &dx, &dy)) {
    dx = dy = 0;
  }
  CallPageOfFrame(
      *pages_, frame, "ime",
      [&]() -> CefV8ValueList {
        // The order here is the page function's argument order. The keep-selection flag is true
        // only for a real boolean true; a missing or differently typed value counts as false.
        return {
            CefV8Value::CreateString(page_kind),
            CefV8Value::CreateString(text),
            MakeRange(params, ipc::kInputKeyImeReplacementFrom,
                      ipc::kInputKeyImeReplacementTo),
            MakeRange(params, ipc::kInputKeyImeSelectionFrom,
                      ipc::kInputKeyImeSelectionTo),
            CefV8Value::CreateInt(
                InputInt(params, ipc::kInputKeyImeRelativeCursor, 0)),
            CefV8Value::CreateBool(
                params &&
                params->GetType(ipc::kInputKeyImeKeepSelection) == VTYPE_BOOL &&
                params->GetBool(ipc::kInputKeyImeKeepSelection))};
      },
      [&](CefRefPtr<CefV8Value> where) {
        // An answer that isn't an object leaves the range null, which is what suppresses the
        // message below.
        if (!where || !where->IsObject())
          return;
        range = CefListValue::Create();
        range->SetInt(ipc::kImeRangeFrom, PageInt(where, "from"));
        range->SetInt(ipc::kImeRangeTo, PageInt(where, "to"));
        range->SetList(ipc::kImeRangeBounds,
                       BoundsList(where->GetValue("bounds"), dx, dy));
      });
  // Relies on the callbacks above having run by now: they capture locals by reference, and the
  // range is filled in there.
  if (range)
    delegate_->SendControl(browser->GetIdentifier(), ipc::kImeRangeChanged,
                           range);
}

}  // namespace cef_runtime
