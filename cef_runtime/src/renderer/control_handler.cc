/*
 * Dispatches each control envelope by name to the renderer object that does the work. Start, exit
 * and the whitelist query need no browser; creation makes one, and the remaining messages first
 * look theirs up by id. Loads go through the frame loader, input fans out to the mouse, key, drag,
 * focus and input method helpers, and paints go to the view painter. Answers return through the
 * delegate. One set of helpers serves the different browsers, which is why closing a browser makes
 * them forget its id.
 */
#include "renderer/control_handler.h"

#include <cstdlib>

#include "common/origin_whitelist_table.h"
#include "include/base/cef_logging.h"
#include "interaction/input_params.h"
#include "ipc/control_messages.h"
#include "ipc/screen_metrics.h"

namespace cef_runtime {

void ControlHandler::Handle(const ipc::Envelope& envelope) {
  const std::string& name = envelope.name;
  CefRefPtr<CefListValue> args = envelope.args;
  if (name == ipc::kInit) {
    host_->Start(args->GetType(ipc::kInitExtraInfo) == VTYPE_LIST
                     ? args->GetList(ipc::kInitExtraInfo)
                     : nullptr);
    return;
  }
  if (name == ipc::kExit) {
    delegate_->RequestExit(args->GetInt(ipc::kExitStatus));
    return;
  }
  if (name == ipc::kQueryWhitelist) {
    AnswerWhitelistQuery();
    return;
  }

  // The three messages above are served before this point, so a query or an exit does not start
  // the host. Anything else starts it without extra info if no init message came first.
  if (!host_->started())
    host_->Start(nullptr);
  if (name == ipc::kCreateBrowser) {
    RendererBrowser* browser = host_->CreateBrowser(envelope.browser_id);
    if (!browser) {
      LOG(WARNING) << "browser " << envelope.browser_id << " already exists";
      return;
    }
    // The screen is set before the load, because page scripts run inside LoadBrowser() and would
    // otherwise run with the earlier metrics.
    ipc::ScreenMetrics screen;
    if (args->GetType(ipc::kCreateBrowserScreen) == VTYPE_DICTIONARY &&
        ipc::ReadScreenMetrics(args->GetDictionary(ipc::kCreateBrowserScreen),
                               &screen))
      browser->set_screen(screen);
    const std::string url = args->GetString(ipc::kCreateBrowserUrl).ToString();
    if (!url.empty())
      loader_->LoadBrowser(browser, url);
    return;
  }
  RendererBrowser* browser = host_->FindBrowser(envelope.browser_id);
  if (!browser) {
    LOG(WARNING) << "control \"" << name << "\" for unknown browser "
                 << envelope.browser_id;
    return;
  }
  if (name == ipc::kLoadUrl) {
    loader_->LoadBrowser(browser, args->GetString(ipc::kLoadUrlUrl).ToString());
  } else if (name == ipc::kReload) {
    RendererFrame* main = browser->main_frame();
    if (main)
      loader_->LoadBrowser(browser, main->url());
  } else if (name == ipc::kCloseBrowser) {
    CloseBrowser(browser);
  } else if (name == ipc::kExecuteJs) {
    ExecuteJavaScript(browser, args);
  } else if (name == ipc::kInput) {
    HandleInput(browser, args);
  } else if (name == ipc::kPaintView) {
    PaintView(browser, args);
  } else if (name == ipc::kViewShown) {
    view_painter_->FrameShown(browser);
  } else {
    LOG(WARNING) << "unknown control message \"" << name << "\"";
  }
}

// Copies the whitelist table into a list with one dictionary per entry. The answer carries browser
// id 0 since the table is not tied to a browser; an empty table is answered too, with an empty
// list.
void ControlHandler::AnswerWhitelistQuery() {
  CefRefPtr<CefListValue> entries = CefListValue::Create();
  size_t index = 0;
  for (const auto& entry : GetCrossOriginWhitelistEntries()) {
    CefRefPtr<CefDictionaryValue> item = CefDictionaryValue::Create();
    item->SetString(ipc::kWhitelistKeySourceOrigin, entry.source_origin);
    item->SetString(ipc::kWhitelistKeyTargetProtocol, entry.target_protocol);
    item->SetString(ipc::kWhitelistKeyTargetDomain, entry.target_domain);
    item->SetBool(ipc::kWhitelistKeyAllowTargetSubdomains,
                  entry.allow_target_subdomains);
    entries->SetDictionary(index++, item);
  }
  CefRefPtr<CefListValue> answer = CefListValue::Create();
  answer->SetList(ipc::kWhitelistEntries, entries);
  delegate_->SendControl(0, ipc::kWhitelist, answer);
}

// The order matters: frames are forgotten while the browser still holds them, and DestroyBrowser()
// comes last because `browser` and its frames must not be used after it. The helpers are told by
// id, not by pointer.
void ControlHandler::CloseBrowser(RendererBrowser* browser) {
  const int id = browser->GetIdentifier();
  for (const auto& frame : browser->frames())
    delegate_->ForgetFrame(frame.get());
  focus_->ForgetBrowser(id);
  view_painter_->ForgetBrowser(id);
  input_->ForgetBrowser(id);
  host_->DestroyBrowser(id);
}

// Starts from the browser's stored metrics, so a request without a screen dictionary is painted at
// the last known scale. Metrics that come with the request are stored before painting and so hold
// for later paints too.
void ControlHandler::PaintView(RendererBrowser* browser,
                               CefRefPtr<CefListValue> args) {
  int descriptor = -1;
  ipc::ScreenMetrics screen = browser->screen();
  if (args->GetType(ipc::kPaintViewScreen) == VTYPE_DICTIONARY &&
      ipc::ReadScreenMetrics(args->GetDictionary(ipc::kPaintViewScreen),
                             &screen))
    browser->set_screen(screen);
  CefRefPtr<CefListValue> painted = view_painter_->PaintView(
      browser, args->GetInt(ipc::kPaintViewWidth),
      args->GetInt(ipc::kPaintViewHeight), args->GetInt(ipc::kPaintViewScrollY),
      args->GetInt(ipc::kPaintViewFrameIntervalMs), screen.scale, &descriptor);
  // Descriptor 0 is a valid one, so the test is against the initial -1. Either branch sends the
  // answer; only the descriptor differs.
  if (descriptor >= 0) {
    delegate_->SendControlWithDescriptor(
        browser->GetIdentifier(), ipc::kViewPainted, painted, descriptor);
  } else {
    delegate_->SendControl(browser->GetIdentifier(), ipc::kViewPainted,
                           painted);
  }
}

void ControlHandler::ExecuteJavaScript(RendererBrowser* browser,
                                       CefRefPtr<CefListValue> args) {
  const std::string frame_id =
      args->GetString(ipc::kExecuteJsFrameId).ToString();
  RendererFrame* frame = nullptr;
  if (frame_id.empty()) {
    frame = browser->main_frame();
  } else {
    char* end = nullptr;
    // The id must be decimal to its last character: "12" looks up frame 12, while "12x" leaves
    // `end` on the x, finds no frame and ends in the warning below.
    const long long id = std::strtoll(frame_id.c_str(), &end, 10);
    if (end && *end == '\0')
      frame = browser->FindFrame(id);
  }
  if (!frame) {
    LOG(WARNING) << "rt.execute_js: no frame \"" << frame_id << "\"";
    return;
  }
  frame->ExecuteJavaScript(args->GetString(ipc::kExecuteJsCode),
                           args->GetString(ipc::kExecuteJsUrl),
                           args->GetInt(ipc::kExecuteJsLine));
}

void ControlHandler::HandleInput(RendererBrowser* browser,
                                 CefRefPtr<CefListValue> args) {
  const std::string kind = args->GetString(ipc::kInputKind).ToString();
  CefRefPtr<CefDictionaryValue> params =
      args->GetType(ipc::kInputParams) == VTYPE_DICTIONARY
          ? args->GetDictionary(ipc::kInputParams)
          : nullptr;
  if (kind == ipc::kInputKindMouseClick) {
    input_->MouseClick(browser, params);
  } else if (kind == ipc::kInputKindMouseMove) {
    // A move that starts a drag goes to the drag, not to the element.
    if (!drag_->MouseMove(browser, params))
      input_->MouseMove(browser, params);
  } else if (kind == ipc::kInputKindMouseWheel) {
    input_->MouseWheel(browser, params);
  } else if (kind == ipc::kInputKindKey) {
    input_->Key(browser, params);
  } else if (kind == ipc::kInputKindFocus) {
    // Only losing focus has an effect here; a message that gives focus changes nothing.
    if (!InputBool(params, ipc::kInputKeySetFocus))
      focus_->Clear(browser);
  } else if (kind == ipc::kInputKindResize) {
    const int width = InputInt(params, ipc::kInputKeyWidth);
    // A width of 0 or less does not replace the width kept for focus, though the painter is told
    // of the new size either way.
    if (width > 0)
      focus_->set_view_width(width);
    view_painter_->Resized(browser, width,
                           InputInt(params, ipc::kInputKeyHeight));
  } else if (kind == ipc::kInputKindScreenInfo) {
    ipc::ScreenMetrics screen;
    if (ipc::ReadScreenMetrics(params, &screen))
      browser->set_screen(screen);
  } else if (kind == ipc::kInputKindDragEnter) {
    drag_->DragEnter(browser, params);
  } else if (kind == ipc::kInputKindDragOver) {
    drag_->DragOver(browser, params);
  } else if (kind == ipc::kInputKindDragLeave) {
    drag_->DragLeave(browser);
  } else if (kind == ipc::kInputKindDrop) {
    drag_->Drop(browser, params);
  } else if (kind == ipc::kInputKindDragSourceEnded) {
    drag_->SourceEnded(browser, params);
  } else if (kind == ipc::kInputKindDragSourceSystemEnded) {
    // Shares SourceEnded() with the case above; the null in place of parameters is what sets the
    // system's end of the drag apart.
    drag_->SourceEnded(browser, nullptr);
  } else if (kind == ipc::kInputKindImeSetComposition ||
             kind == ipc::kInputKindImeCommitText ||
             kind == ipc::kInputKindImeFinishComposing ||
             kind == ipc::kInputKindImeCancelComposition) {
    ime_->Handle(browser, kind, params);
  }
  // Other input (invalidation, screen changes) changes nothing in this
  // renderer's model.
}

}  // namespace cef_runtime
