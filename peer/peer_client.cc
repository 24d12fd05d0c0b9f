/*
 * Drives one run of the peer from CEF callbacks on the main thread. Start launches the helper
 * processes and the browser; the main frame's first load leads through AfterFirstLoad to GoOn,
 * which plays the input and arms the exit timer. What happens on the way is turned into an event
 * and handed to the printer. Each way to end the run goes through Finish, where the first caller's
 * status wins, and QuitWhenDone then holds the loop open until the browser and the tracked
 * sub-processes are gone. Window hooks have to be set before Start, since creating the browser
 * already uses them.
 */
#include "peer/peer_client.h"

#include <utility>

#include "common/process_messages.h"
#include "common/secret_redaction.h"
#include "include/cef_app.h"
#include "include/cef_task.h"
#include "logging/log_macros.h"
#include "logging/loggers.h"
#include "peer/ime_input.h"
#include "peer/peer_events.h"

namespace peer {

namespace {

namespace messages = qor::messages;

// How long closing may take before the loop is quit regardless.
constexpr int64 kCloseGraceMs = 5000;

// Lets a lambda be posted as a CefTask. CEF's reference count owns the object, so whatever the
// lambda captured is released when CEF drops the task.
class FunctionTask : public CefTask {
 public:
  explicit FunctionTask(std::function<void()> task) : task_(std::move(task)) {}
  void Execute() override { task_(); }

 private:
  std::function<void()> task_;
  IMPLEMENT_REFCOUNTING(FunctionTask);
};

// Events need a number even when a callback comes without a browser; 0 stands for that case.
int BrowserId(CefRefPtr<CefBrowser> browser) {
  return browser ? browser->GetIdentifier() : 0;
}

// The logger is looked up at the first call and kept, so nothing is asked of the logging library
// during static initialization.
log4cxx::LoggerPtr Logger() {
  static const log4cxx::LoggerPtr logger =
      qor::logging::GetLogger(qor::logging::kPeer);
  return logger;
}

}  // namespace

// Options and configuration are held as the client's own copies, while the printer and the relay
// stay plain pointers owned by the caller. The drag driver reports through the same printer.
PeerClient::PeerClient(const PeerOptions& options,
                       const std::string& configuration,
                       EventPrinter* printer,
                       PeerLogRelay* log_relay)
    : options_(options),
      configuration_(configuration),
      printer_(printer),
      log_relay_(log_relay),
      drag_driver_(printer) {}

PeerClient::~PeerClient() = default;

// Sets up everything that listens before anything is started: the router, the process observer and
// the time limit come first, so launches are seen by OnSubprocessLaunched and a start that hangs
// still ends. When it returns false, Finish(1) has already run and closing has begun.
bool PeerClient::Start(const std::string& url) {
  router_ = CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
  router_->AddHandler(this, false);
  CefRuntimeAddProcessObserver(this);

  // The timer is not cancelled when the run ends sooner; it then fires with finishing_ set, prints
  // nothing, and Finish returns at once. The two flags tested here only choose the wording, so
  // that the user learns what the run was still waiting for.
  PostDelayed(static_cast<int64>(options_.timeout_seconds * 1000), [this] {
    if (!finishing_) {
      if (waiting_for_text_) {
        printer_->Error(
            "time limit reached while waiting for a console line containing "
            "\"" +
            options_.wait_for + "\"");
      } else if (paints_awaited_ > 0) {
        printer_->Error(
            "time limit reached while waiting for the view to be painted");
      } else {
        printer_->Error("time limit reached");
      }
      QOR_LOG_WARN(Logger(), "Time limit reached");
    }
    Finish(kTimeoutStatus);
  });

  // The second launch is not tried when the first fails. A process that did start is in processes_
  // once its launch is observed, and CloseAll asks it to exit.
  if (!CefRuntimeLaunchSubprocess(kGpuProcessType) ||
      !CefRuntimeLaunchSubprocess(kUtilityProcessType)) {
    printer_->Error("cannot start the helper's GPU and utility processes");
    Finish(1);
    return false;
  }

  // Windowless mode makes CEF paint through the render handler instead of opening a window of its
  // own; no parent window is given.
  CefWindowInfo window_info;
  window_info.SetAsWindowless(nullptr);
  CefBrowserSettings browser_settings;
  // Creation is only requested here; browser_ stays null until OnAfterCreated. The flag covers
  // that gap: without it QuitWhenDone could quit the loop while a browser is still on its way.
  browser_requested_ =
      CefRuntimeCreateBrowser(window_info, this, url, browser_settings);
  if (!browser_requested_) {
    printer_->Error("cannot create the browser");
    Finish(1);
    return false;
  }
  return true;
}

// May be called repeatedly and from several callbacks; calls after the first change nothing, so a
// page's quit code 3 is not replaced by a later time limit. The flag is set before any other work
// because closing can bring callbacks that call Finish again or test finishing_.
void PeerClient::Finish(int status) {
  if (finishing_)
    return;
  finishing_ = true;
  exit_status_ = status;
  // Logged before the relay stops, so that this line can still reach the page.
  QOR_LOG_INFO(
      Logger(),
      "Closing the browser and the sub-processes, exit status " << status);
  // Lines logged from now on stay behind: the browser is going.
  log_relay_->Stop();
  // Needs browser_, so it has to come before the browser is closed.
  ReportHostCalls();
  CloseAll();
  // The fallback for a browser or process that does not go: after 5000 ms the loop is quit
  // whatever is left. quit_posted_ is shared with QuitWhenDone, so the loop is told to quit once,
  // by whichever gets there first.
  PostDelayed(kCloseGraceMs, [this] {
    if (!quit_posted_) {
      printer_->Error("sub-processes did not end in time");
      quit_posted_ = true;
      if (window_.quit_loop)
        window_.quit_loop();
      else
        CefQuitMessageLoop();
    }
  });
  // Covers the case where nothing is left to wait for; otherwise OnBeforeClose or
  // OnSubprocessExited repeats the check later.
  QuitWhenDone();
}

// Prints every message first, the router's own included, then offers it to the router, and only
// what the router declines is matched by name. The result tells CEF whether the message was
// handled; a name known to neither gives false.
bool PeerClient::OnProcessMessageReceived(
    CefRefPtr<CefBrowser> browser,
    CefProcessId source_process,
    CefRefPtr<CefProcessMessage> message) {
  if (!message)
    return false;
  const std::string name = message->GetName().ToString();
  CefRefPtr<CefListValue> args = message->GetArgumentList();
  printer_->Print(ReceivedEvent(BrowserId(browser), name, args));

  if (router_ &&
      router_->OnProcessMessageReceived(browser, source_process, message)) {
    return true;
  }
  if (name == messages::kGetQORConfiguration) {
    // The log gets the redacted text, whereas the renderer is sent the configuration in full.
    QOR_LOG_INFO(Logger(), "Answering " << messages::kGetQORConfiguration
                                        << " with "
                                        << qor::RedactSecrets(configuration_));
    CefRefPtr<CefProcessMessage> answer =
        CefProcessMessage::Create(messages::kSetQORConfiguration);
    answer->GetArgumentList()->SetString(messages::kSetQORConfigurationTextSlot,
                                         configuration_);
    SendToRenderer(browser, answer);
    return true;
  }
  if (name == messages::kQuit) {
    // The size is checked before the type, and a missing or non-integer code counts as 0. With
    // --screenshot the run does not end here but after the paints that FinishAfterFreshPaint waits
    // for.
    const size_t slot = messages::kQuitCodeSlot;
    const int code =
        args && args->GetSize() > slot && args->GetType(slot) == VTYPE_INT
            ? args->GetInt(slot)
            : 0;
    QOR_LOG_INFO(Logger(), "Quit requested with code " << code);
    FinishAfterFreshPaint(code);
    return true;
  }
  // Accepted and reported; nothing more to do with them. Logged below INFO:
  // relaying a line for each message the page can raise at will would send
  // the renderer as much as it sends, even while it is busy sending.
  if (name == messages::kEvent) {
    // The event name is optional: without a string in its slot the message is still accepted, just
    // not logged.
    const size_t slot = messages::kEventNameSlot;
    if (args && args->GetSize() > slot && args->GetType(slot) == VTYPE_STRING) {
      QOR_LOG_DEBUG(Logger(),
                    "Page event: " << args->GetString(slot).ToString());
    }
    return true;
  }
  if (name == messages::kSecurityUpdate) {
    QOR_LOG_DEBUG(Logger(), "Security update received");
    return true;
  }
  // Focus reports are accepted without further action, having been printed above.
  return name == messages::kFocusedNodeChanged;
}

// Prints the line and looks for the --wait-for text in it, as a case-sensitive substring. A match
// before the first load is remembered in wait_for_met_, so AfterFirstLoad goes on without waiting;
// a match after it resumes the run from here. Returning true keeps CEF from writing the line to
// its own log.
bool PeerClient::OnConsoleMessage(CefRefPtr<CefBrowser> browser,
                                  cef_log_severity_t level,
                                  const CefString& message,
                                  const CefString& source,
                                  int line) {
  const std::string text = message.ToString();
  printer_->Print(
      ConsoleEvent(BrowserId(browser), level, text, source.ToString(), line));
  if (!options_.wait_for.empty() && !wait_for_met_ &&
      text.find(options_.wait_for) != std::string::npos) {
    wait_for_met_ = true;
    QOR_LOG_INFO(Logger(), "The awaited console line has appeared");
    if (waiting_for_text_ && !finishing_) {
      // Cleared before GoOn, so that a later time limit no longer blames the awaited text.
      waiting_for_text_ = false;
      if (browser_)
        GoOn(browser_);
    }
  }
  return true;
}

// From here on browser_ is the sign that a browser is open. If Finish ran while the browser was
// being created, its CloseAll found none to close, so closing is done again now.
void PeerClient::OnAfterCreated(CefRefPtr<CefBrowser> browser) {
  browser_ = browser;
  if (window_.browser_created)
    window_.browser_created(browser);
  if (finishing_)
    CloseAll();
}

// The size is in view coordinates, before scaling: an 800 by 600 view at a device scale of 2 is
// painted as 1600 by 1200 pixels.
bool PeerClient::GetViewRect(CefRefPtr<CefBrowser> /*browser*/, CefRect& rect) {
  rect = CefRect(0, 0, options_.view_width, options_.view_height);
  return true;
}

bool PeerClient::GetScreenInfo(CefRefPtr<CefBrowser> /*browser*/,
                               CefScreenInfo& screen_info) {
  // The values passed are the scale, 24 bits per pixel, 8 bits per component and not monochrome;
  // the full and the available screen area are the same rectangle.
  const CefRect screen(0, 0, options_.view_width, options_.view_height);
  screen_info.Set(static_cast<float>(options_.device_scale), 24, 8, false,
                  screen, screen);
  return true;
}

// Keeps the newest view paint and counts down the paints FinishAfterFreshPaint waits for. With two
// awaited, the first brings the count to 1 and asks for another, and the second brings it to 0 and
// ends the run.
void PeerClient::OnPaint(CefRefPtr<CefBrowser> /*browser*/,
                         PaintElementType type,
                         const RectList& /*dirty_rects*/,
                         const void* buffer,
                         int width,
                         int height) {
  // Popup widgets such as select lists are painted separately; keeping one would replace the view
  // in the screenshot, and counting one would end the wait too early.
  if (type != PET_VIEW)
    return;
  // Kept before the countdown, so that the paint that ends the run is the one last_paint()
  // returns.
  last_paint_.Keep(buffer, width, height);
  if (paints_awaited_ > 0 && !finishing_) {
    if (--paints_awaited_ == 0) {
      Finish(status_after_paint_);
      return;
    }
    // The paint just come may have been asked for before the request; one
    // asked for now follows everything the page has done.
    if (browser_ && browser_->GetHost())
      browser_->GetHost()->Invalidate(PET_VIEW);
  }
}

void PeerClient::OnCursorChange(CefRefPtr<CefBrowser> browser,
                                CefCursorHandle /*cursor*/,
                                cef_cursor_type_t type,
                                const CefCursorInfo& /*custom_cursor_info*/) {
  printer_->Print(CursorEvent(BrowserId(browser), type));
}

// The answer goes back to CEF, for which false means that the drag is abandoned.
bool PeerClient::StartDragging(CefRefPtr<CefBrowser> browser,
                               CefRefPtr<CefDragData> drag_data,
                               DragOperationsMask allowed_ops,
                               int x,
                               int y) {
  return drag_driver_.StartDragging(browser, drag_data, allowed_ops, x, y);
}

void PeerClient::UpdateDragCursor(CefRefPtr<CefBrowser> browser,
                                  DragOperation operation) {
  drag_driver_.UpdateDragCursor(browser, operation);
}

// Only the number of character rectangles is reported, not their positions.
void PeerClient::OnImeCompositionRangeChanged(
    CefRefPtr<CefBrowser> browser,
    const CefRange& selected_range,
    const RectList& character_bounds) {
  printer_->Print(ImeRangeEvent(BrowserId(browser), selected_range.from,
                                selected_range.to, character_bounds.size()));
}

// The last callback for a browser, and the place where references to it must be let go. The router
// is told first so that it can cancel the browser's open queries, and host calls are reported
// while browser_ is still set. With browser_ and browser_requested_ both cleared, only the
// processes can still hold up QuitWhenDone.
void PeerClient::OnBeforeClose(CefRefPtr<CefBrowser> browser) {
  if (router_)
    router_->OnBeforeClose(browser);
  ReportHostCalls();
  if (browser_ && browser_->IsSame(browser))
    browser_ = nullptr;
  browser_requested_ = false;
  log_relay_->Stop();
  if (window_.browser_closed)
    window_.browser_closed();
  // A close that nobody asked for through Finish is an error in off-screen mode, but the usual
  // ending in window mode.
  if (!finishing_) {
    if (window_.render_handler) {
      // Closing the window closes the browser first: a normal end.
      QOR_LOG_INFO(Logger(), "The window was closed");
      Finish(0);
      return;
    }
    printer_->Error("the browser closed");
    Finish(1);
    return;
  }
  QuitWhenDone();
}

// Each frame's load is printed, but only the first load of the main frame starts the messages and
// input. loaded_ keeps a reload or a navigation from playing them a second time.
void PeerClient::OnLoadEnd(CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           int /* httpStatusCode */) {
  if (!frame)
    return;
  const std::string url = frame->GetURL().ToString();
  printer_->Print(LoadEvent(BrowserId(browser), url));
  QOR_LOG_INFO(Logger(), (frame->IsMain() ? "Page loaded: " : "Frame loaded: ")
                             << url);
  if (frame->IsMain() && !loaded_ && !finishing_) {
    loaded_ = true;
    AfterFirstLoad(browser);
  }
}

// Tracking begins at launch rather than at ready, so a process that is still starting also holds
// up QuitWhenDone and is asked to exit by CloseAll.
void PeerClient::OnSubprocessLaunched(int process_id,
                                      const CefString& process_type,
                                      int /* pid */) {
  processes_[process_id] = process_type.ToString();
}

void PeerClient::OnSubprocessReady(int /* process_id */,
                                   const CefString& process_type,
                                   int pid,
                                   const std::vector<CefString>& argv) {
  std::vector<std::string> args;
  for (const CefString& arg : argv)
    args.push_back(arg.ToString());
  printer_->Print(SubprocessEvent(process_type.ToString(), args));
  QOR_LOG_INFO(Logger(), "Sub-process ready: " << process_type.ToString()
                                               << " (pid " << pid << ")");
}

// An exit while the run is still going is only reported. Once finishing, the last exit is what
// lets the loop quit, so the entry is erased before the check.
void PeerClient::OnSubprocessExited(int process_id,
                                    const CefString& process_type,
                                    int /* pid */,
                                    int exit_status) {
  processes_.erase(process_id);
  printer_->Print(ExitEvent(process_type.ToString(), exit_status));
  QuitWhenDone();
}

// The router hears of it in any case, so that queries of the dead renderer are cancelled. Only an
// end outside of closing is an error, because closing the browser ends its renderer too.
void PeerClient::OnRenderProcessTerminated(
    CefRefPtr<CefBrowser> browser,
    cef_termination_status_t /* status */,
    int exit_status) {
  if (router_)
    router_->OnRenderProcessTerminated(browser);
  if (!finishing_) {
    printer_->Error("the renderer ended unexpectedly with status " +
                    std::to_string(exit_status));
    QOR_LOG_ERROR(Logger(), "The renderer ended unexpectedly with status "
                                << exit_status);
    Finish(1);
  }
}

// Answers every query before returning, so none stays pending here: with the echo option the
// request is its own response, otherwise it fails with code 404. Returning true claims the query
// for this handler.
bool PeerClient::OnQuery(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> /* frame */,
                         int64 query_id,
                         const CefString& request,
                         bool /* persistent */,
                         CefRefPtr<Callback> callback) {
  const std::string text = request.ToString();
  if (options_.query_echo) {
    printer_->Print(
        QuerySuccessEvent(BrowserId(browser), query_id, text, text));
    callback->Success(request);
  } else {
    constexpr int kUnhandledCode = 404;
    constexpr char kUnhandledMessage[] = "unhandled";
    printer_->Print(QueryFailureEvent(BrowserId(browser), query_id, text,
                                      kUnhandledCode, kUnhandledMessage));
    callback->Failure(kUnhandledCode, kUnhandledMessage);
  }
  return true;
}

void PeerClient::OnQueryCanceled(CefRefPtr<CefBrowser> browser,
                                 CefRefPtr<CefFrame> /* frame */,
                                 int64 query_id) {
  printer_->Print(QueryCanceledEvent(BrowserId(browser), query_id));
}

// The one way messages leave for the renderer, so that each is printed as a sent event. Without a
// browser nothing is sent or printed.
void PeerClient::SendToRenderer(CefRefPtr<CefBrowser> browser,
                                CefRefPtr<CefProcessMessage> message) {
  if (!browser)
    return;
  // Report before sending: the message is consumed by the send.
  printer_->Print(SentEvent(BrowserId(browser), message->GetName().ToString(),
                            message->GetArgumentList()));
  browser->SendProcessMessage(PID_RENDERER, message);
}

// The order is fixed: relayed log lines, then the messages from the options, then input. A message
// without text goes out with an empty argument list. If the awaited line has not been seen yet,
// the method stops short and OnConsoleMessage calls GoOn later.
void PeerClient::AfterFirstLoad(CefRefPtr<CefBrowser> browser) {
  // The lines logged so far, then the --relay-log lines; later lines follow
  // as they are logged.
  log_relay_->Start(browser, options_.relay_logs);
  for (const OutgoingMessage& outgoing : options_.messages) {
    CefRefPtr<CefProcessMessage> message =
        CefProcessMessage::Create(outgoing.name);
    if (outgoing.has_text)
      message->GetArgumentList()->SetString(0, outgoing.text);
    SendToRenderer(browser, message);
  }
  if (!options_.wait_for.empty() && !wait_for_met_) {
    waiting_for_text_ = true;
    QOR_LOG_INFO(Logger(), "Waiting for a console line containing \""
                               << options_.wait_for << "\"");
    return;
  }
  GoOn(browser);
}

// Plays the input actions in the order given, without pausing between them, then arms the exit
// timer. Without a host the input is skipped, but the timer is still set so the run can end.
void PeerClient::GoOn(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  for (const InputAction& input : options_.inputs) {
    if (!host)
      break;
    if (input.kind == InputAction::Kind::kKeys) {
      SendKeyStrokes(host, input.strokes);
      continue;
    }
    if (input.kind == InputAction::Kind::kDrop) {
      drag_driver_.Drop(host, input);
      continue;
    }
    if (input.kind == InputAction::Kind::kDrag) {
      drag_driver_.Drag(host, input);
      continue;
    }
    if (input.kind == InputAction::Kind::kIme) {
      SendImeComposition(host, input.text, input.ime_end);
      continue;
    }
    // Wheel, move and click share this event. Modifiers are filled in further down, so only clicks
    // carry them.
    CefMouseEvent event;
    event.x = input.x;
    event.y = input.y;
    if (input.kind == InputAction::Kind::kWheel) {
      host->SendMouseWheelEvent(event, input.dx, input.dy);
      continue;
    }
    if (input.kind == InputAction::Kind::kMove) {
      host->SendMouseMoveEvent(event, false);
      continue;
    }
    // A double or triple click: each press counts the clicks so far.
    event.modifiers = input.modifiers;
    // A click count of 2 sends press 1, release 1, press 2, release 2; the third argument is true
    // for a release. Without the rising count the page would see two single clicks and no double
    // click.
    for (int count = 1; count <= input.click_count; ++count) {
      host->SendMouseClickEvent(event, MBT_LEFT, false, count);
      host->SendMouseClickEvent(event, MBT_LEFT, true, count);
    }
  }
  // A negative value means no exit timer; 0 ends as soon as the loop runs the task.
  if (options_.exit_after_load_ms >= 0) {
    PostDelayed(options_.exit_after_load_ms,
                [this] { FinishAfterFreshPaint(0); });
  }
}

// Ends at once when there is no screenshot to take, no browser host to paint it, or a window whose
// own render handler receives the paints, since OnPaint here would then not count them. Otherwise
// it arms the countdown and leaves the ending to OnPaint. If no paint comes, the time limit ends
// the run.
void PeerClient::FinishAfterFreshPaint(int status) {
  if (finishing_)
    return;
  if (paints_awaited_ > 0) {
    // Already waiting: the page's quit code wins over --exit-after-load's 0.
    if (status != 0)
      status_after_paint_ = status;
    return;
  }
  CefRefPtr<CefBrowserHost> host = browser_ ? browser_->GetHost() : nullptr;
  if (options_.screenshot_file.empty() || window_.render_handler || !host) {
    Finish(status);
    return;
  }
  status_after_paint_ = status;
  // Set before Invalidate, so that a paint delivered during that call is counted.
  paints_awaited_ = 2;
  host->Invalidate(PET_VIEW);
}

void PeerClient::SendKeyStrokes(CefRefPtr<CefBrowserHost> host,
                                const std::vector<KeyStroke>& strokes) {
  // As a keyboard gives them: the key goes down, types its character (if
  // it has one) and comes up.
  for (const KeyStroke& stroke : strokes) {
    CefKeyEvent event;
    event.windows_key_code = stroke.windows_key_code;
    event.modifiers = stroke.modifiers;
    // Characters beyond the basic plane go as two UTF-16 halves, one
    // character event each.
    std::u16string units =
        CefString(std::wstring(1, static_cast<wchar_t>(stroke.character)))
            .ToString16();
    // Code point 0 means that the key types nothing, but the conversion above was given a
    // one-character string holding it. Clearing the units makes such a key, for example an arrow,
    // send only down and up.
    if (stroke.character == 0)
      units.clear();
    // The key-down event carries the first unit. For U+1F600, split into D83D and DE00, that is
    // D83D, followed by one character event for each half and a single key-up.
    event.character = units.empty() ? 0 : units[0];
    event.unmodified_character = event.character;
    event.type = KEYEVENT_RAWKEYDOWN;
    host->SendKeyEvent(event);
    for (char16 unit : units) {
      event.type = KEYEVENT_CHAR;
      event.character = event.unmodified_character = unit;
      host->SendKeyEvent(event);
    }
    event.type = KEYEVENT_KEYUP;
    host->SendKeyEvent(event);
  }
}

// Called from both Finish and OnBeforeClose, because either may come first; the flag keeps the
// list from being printed twice. It does nothing outside window mode or once browser_ is cleared.
void PeerClient::ReportHostCalls() {
  if (!window_.render_handler || host_calls_reported_ || !browser_)
    return;
  host_calls_reported_ = true;
  for (const CefRuntimeHostCall& call : CefRuntimeGetHostCalls(browser_))
    printer_->Print(
        HostCallEvent(BrowserId(browser_), call.kind.ToString(), call.params));
}

// Can run twice, from Finish and again from OnAfterCreated. The renderer's id is read before the
// close, while browser_ is sure to be set; with no browser it is 0 and the loop below goes through
// the processes with that.
void PeerClient::CloseAll() {
  // The renderer is asked to exit when its browser closes; the others now.
  const int renderer = browser_ ? CefRuntimeGetRendererProcessId(browser_) : 0;
  if (browser_) {
    // true forces the close, so that a page's beforeunload handler cannot hold it up.
    if (CefRefPtr<CefBrowserHost> host = browser_->GetHost())
      host->CloseBrowser(true);
  }
  for (const auto& process : processes_) {
    if (process.first != renderer)
      CefRuntimeRequestSubprocessExit(process.first, 0);
  }
}

// Called after each step that may have been the last one. It quits only when finishing, with no
// browser open or requested and no process left.
void PeerClient::QuitWhenDone() {
  if (!finishing_ || quit_posted_ || browser_ || browser_requested_ ||
      !processes_.empty()) {
    return;
  }
  quit_posted_ = true;
  if (window_.quit_loop)
    window_.quit_loop();
  else
    CefQuitMessageLoop();
}

// The task's own reference to the client keeps it alive until the task has run or been dropped,
// which is what makes capturing a bare this in the callers' lambdas valid.
void PeerClient::PostDelayed(int64 delay_ms, std::function<void()> task) {
  CefRefPtr<PeerClient> self(this);
  CefPostDelayedTask(TID_UI, new FunctionTask([self, task] { task(); }),
                     delay_ms);
}

}  // namespace peer
