/*
 * Carries drag events between the browser process and the page's drag code. For a drag over the
 * view, CallTarget finds the frame under the pointer, makes up the leave and enter calls when the
 * drag crosses frames, and returns the operation the page chose, which DragEnter and DragOver
 * report back. For a drag out of the page, MouseMove asks the main frame whether one starts and
 * SourceEnded tells it of the end. What the view drag was last over is kept per browser in over_,
 * from enter until leave or drop.
 */
#include "interaction/page_drag.h"

#include "include/internal/cef_types.h"
#include "interaction/input_params.h"
#include "ipc/control_messages.h"
#include "script/main_page_call.h"

namespace cef_runtime {
namespace {

// What a drag into the view carries, as the page's drag code takes it:
// {text, html, url, files: [names]}.
CefRefPtr<CefV8Value> MakeDragData(CefRefPtr<CefDictionaryValue> params) {
  // Creating V8 objects needs an entered context, so call this only from within a page call's
  // argument callback.
  CefRefPtr<CefV8Value> data = CefV8Value::CreateObject(nullptr, nullptr);
  const struct {
    const char* name;
    const char* key;
  } kTexts[] = {{"text", ipc::kInputKeyDragText},
                {"html", ipc::kInputKeyDragHtml},
                {"url", ipc::kInputKeyDragUrl}};
  for (const auto& text : kTexts) {
    // A text that is missing or of another type becomes an empty string, so the page finds all
    // three members set.
    data->SetValue(text.name,
                   CefV8Value::CreateString(InputString(params, text.key)),
                   V8_PROPERTY_ATTRIBUTE_NONE);
  }
  CefRefPtr<CefListValue> names =
      params && params->GetType(ipc::kInputKeyDragFileNames) == VTYPE_LIST
          ? params->GetList(ipc::kInputKeyDragFileNames)
          : nullptr;
  CefRefPtr<CefV8Value> files = CefV8Value::CreateArray(0);
  for (size_t i = 0; names && i < names->GetSize(); ++i) {
    if (names->GetType(i) == VTYPE_STRING) {
      // Appends at the current length rather than at i, so skipped entries leave no holes: a list
      // of "a", 5, "b" becomes ["a", "b"].
      files->SetValue(files->GetArrayLength(),
                      CefV8Value::CreateString(names->GetString(i)));
    }
  }
  data->SetValue("files", files, V8_PROPERTY_ATTRIBUTE_NONE);
  return data;
}

}  // namespace

int PageDrag::CallFrameTarget(RendererFrame* frame,
                              const char* kind,
                              int index,
                              int x,
                              int y,
                              CefRefPtr<CefDictionaryValue> params,
                              CefRefPtr<CefDictionaryValue> data) {
  // Stays at none unless the result callback runs, so a page that could not be called refuses the
  // drag.
  int operation = DRAG_OPERATION_NONE;
  CallPageOfFrame(
      *pages_, frame, "dragTarget",
      [&]() -> CefV8ValueList {
        // Built inside the callback, not beforehand, because V8 values can only be made while a
        // context is entered.
        return {
            CefV8Value::CreateString(kind),
            CefV8Value::CreateInt(index),
            MakePagePoint(x, y),
            MakePageModifiers(InputInt(params, ipc::kInputKeyModifiers)),
            data ? MakeDragData(data) : CefV8Value::CreateNull(),
            CefV8Value::CreateInt(InputInt(params, ipc::kInputKeyOperation))};
      },
      [&](CefRefPtr<CefV8Value> result) { operation = PageNumber(result); });
  return operation;
}

int PageDrag::CallTarget(RendererBrowser* browser,
                         const char* kind,
                         CefRefPtr<CefDictionaryValue> params) {
  const int x = InputInt(params, ipc::kInputKeyX);
  const int y = InputInt(params, ipc::kInputKeyY);
  const std::string which = kind;
  Over& over = over_[browser->GetIdentifier()];
  // The frame is remembered by identifier and looked up each time, so one removed in mid-drag
  // reads as null instead of dangling.
  RendererFrame* previous = browser->FindFrame(over.frame_id);
  if (which == "enter")
    over.entered = params ? params->Copy(false) : nullptr;
  // A leave has no point: it concerns the frame and element the drag was
  // over.
  if (!params || !params->HasKey(ipc::kInputKeyX)) {
    // DragLeave passes no parameters, so x and y are 0 here and index -1 stands for no particular
    // element. If the remembered frame is gone, the main frame gets the leave.
    CallFrameTarget(previous ? previous : browser->main_frame(), kind, -1, x, y,
                    params, nullptr);
    over_.erase(browser->GetIdentifier());
    return DRAG_OPERATION_NONE;
  }
  FramePoint point = painter_->FrameAt(browser, x, y);
  if (!point.frame) {
    // With no frame found at the point, the main frame takes the event, with the view's
    // coordinates unchanged.
    point.frame = browser->main_frame();
    point.x = x;
    point.y = y;
  }
  CefRefPtr<CefDictionaryValue> entered = over.entered;
  // Each frame sees a complete sequence of its own. If frame 1 was remembered and an "over" lands
  // in frame 2, frame 1 gets "leave", then frame 2 gets "enter" with the data kept from the
  // original enter, then "over". A real "enter" skips this, as the call below delivers it.
  if (which != "enter" && previous != point.frame) {
    // Out of one frame, into another.
    if (previous)
      CallFrameTarget(previous, "leave", -1, x, y, params, nullptr);
    CallFrameTarget(point.frame, "enter", point.index, point.x, point.y, params,
                    entered);
  }
  over.frame_id = point.frame ? point.frame->GetIdentifier() : 0;
  // Only this call's answer is returned; those of the made-up leave and enter are dropped. The
  // data goes along with "enter" alone.
  const int operation =
      CallFrameTarget(point.frame, kind, point.index, point.x, point.y, params,
                      which == "enter" ? entered : nullptr);
  if (which == "drop")
    over_.erase(browser->GetIdentifier());
  return operation;
}

void PageDrag::ReportStatus(RendererBrowser* browser, int operation) {
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(ipc::kDragStatusOperation, operation);
  delegate_->SendControl(browser->GetIdentifier(), ipc::kDragStatus, args);
}

void PageDrag::DragEnter(RendererBrowser* browser,
                         CefRefPtr<CefDictionaryValue> params) {
  // Enter and over report the page's operation to the browser; leave and drop send no status.
  ReportStatus(browser, CallTarget(browser, "enter", params));
}

void PageDrag::DragOver(RendererBrowser* browser,
                        CefRefPtr<CefDictionaryValue> params) {
  ReportStatus(browser, CallTarget(browser, "over", params));
}

void PageDrag::DragLeave(RendererBrowser* browser) {
  CallTarget(browser, "leave", nullptr);
}

void PageDrag::Drop(RendererBrowser* browser,
                    CefRefPtr<CefDictionaryValue> params) {
  CallTarget(browser, "drop", params);
}

bool PageDrag::MouseMove(RendererBrowser* browser,
                         CefRefPtr<CefDictionaryValue> params) {
  const int modifiers = InputInt(params, ipc::kInputKeyModifiers);
  // Only a move with the left button down can start a drag.
  if (!(modifiers & EVENTFLAG_LEFT_MOUSE_BUTTON) ||
      (params && params->HasKey(ipc::kInputKeyMouseLeave) &&
       params->GetBool(ipc::kInputKeyMouseLeave)))
    return false;
  const int x = InputInt(params, ipc::kInputKeyX);
  const int y = InputInt(params, ipc::kInputKeyY);
  // Doubles as the answer: it stays null unless the page returns an object describing a drag, and
  // then no drag starts.
  CefRefPtr<CefListValue> start;
  CallMainFramePage(
      *pages_, browser, "dragMove",
      [&]() -> CefV8ValueList {
        return {MakePagePoint(x, y), MakePageModifiers(modifiers)};
      },
      [&](CefRefPtr<CefV8Value> drag) {
        if (!drag || !drag->IsObject())
          return;
        CefRefPtr<CefDictionaryValue> data = CefDictionaryValue::Create();
        data->SetString(ipc::kInputKeyDragText, PageString(drag, "text"));
        data->SetString(ipc::kInputKeyDragHtml, PageString(drag, "html"));
        data->SetString(ipc::kInputKeyDragUrl, PageString(drag, "url"));
        data->SetString(ipc::kInputKeyDragUrlTitle,
                        PageString(drag, "urlTitle"));
        start = CefListValue::Create();
        start->SetDictionary(ipc::kStartDraggingData, data);
        start->SetInt(ipc::kStartDraggingOperations,
                      PageInt(drag, "operations"));
        // The drag starts at the point of this move, in the same coordinates the browser sent.
        start->SetInt(ipc::kStartDraggingX, x);
        start->SetInt(ipc::kStartDraggingY, y);
      });
  if (!start)
    return false;
  delegate_->SendControl(browser->GetIdentifier(), ipc::kStartDragging, start);
  // True tells the caller that this move began a drag and the request has been sent.
  return true;
}

void PageDrag::SourceEnded(RendererBrowser* browser,
                           CefRefPtr<CefDictionaryValue> params) {
  const int x = InputInt(params, ipc::kInputKeyX);
  const int y = InputInt(params, ipc::kInputKeyY);
  // The end goes to the main frame's page, the one MouseMove asked for the drag. No result
  // callback is given, so whatever the page returns is ignored.
  CallMainFramePage(
      *pages_, browser, "dragSourceEnded", [&]() -> CefV8ValueList {
        return {MakePagePoint(x, y), CefV8Value::CreateInt(InputInt(
                                         params, ipc::kInputKeyOperation))};
      });
}

}  // namespace cef_runtime
