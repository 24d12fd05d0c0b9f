/*
 * Keeps the browser process's state of one browser and stands between the client's handlers and
 * the renderer. Commands and input leave as control envelopes through SendControl(); reports from
 * the renderer enter through the Handle methods, which update the state and call the client. A
 * client call may close the browser, so several methods test closed_ again afterwards. Navigation
 * has two steps: a load is requested, and the history changes when the renderer reports that the
 * main frame's load started. Painting has at most one requested frame under way and remembers
 * further wishes in a single flag.
 */
#include "browser/browser_impl.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <utility>

#include "browser/browser_process.h"
#include "browser/native_key_event.h"
#include "common/drag_data_impl.h"
#include "common/process_message_impl.h"
#include "desktop/event.h"
#include "include/base/cef_logging.h"
#include "include/cef_drag_data.h"
#include "include/cef_focus_handler.h"
#include "include/cef_request.h"
#include "include/cef_request_handler.h"
#include "include/cef_task.h"
#include "ipc/control_messages.h"

namespace cef_runtime {

namespace {

// Bounds the record behind host_calls(), which would otherwise grow with each mouse move for as
// long as the browser lives.
constexpr size_t kMaxRecordedHostCalls = 1000;
// Views larger than this are not painted (the blank frame would be huge).
constexpr int64 kMaxPaintPixels = 8192LL * 8192LL;

CefRefPtr<CefDictionaryValue> NewParams() {
  return CefDictionaryValue::Create();
}

// The last part of a file path: what a page may know of a dropped file.
std::string FileNameOfPath(const std::string& path) {
  // "/tmp/a.txt" gives "a.txt". A path without a slash comes back whole, and one that ends in a
  // slash gives an empty name.
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

CefRefPtr<CefListValue> StringArgs(const std::string& a) {
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetString(0, a);
  return args;
}

}  // namespace

BrowserImpl::BrowserImpl(int id,
                         int renderer_process_id,
                         CefRefPtr<CefClient> client,
                         const CefBrowserSettings& settings,
                         const std::string& url)
    : id_(id),
      renderer_process_id_(renderer_process_id),
      client_(client),
      settings_(settings) {
  // The main frame exists from construction on, with identifier 0 until the renderer reports a
  // numeric one, so it can be handed out and given a URL before any load has started.
  main_frame_ = new BrowserFrame(this, 0, true);
  main_frame_->set_url(url);
}

BrowserImpl::~BrowserImpl() {
  // Frames are reference counted and clients may still hold them. Detaching them here keeps their
  // plain pointer to this object from dangling.
  MarkClosed();
}

// Sub-frames are forgotten, while the main frame is detached but kept, so GetMainFrame() still
// returns an object that reports itself invalid. A second call, as from the destructor, changes
// nothing more.
void BrowserImpl::MarkClosed() {
  closed_ = true;
  loading_ = false;
  if (main_frame_)
    main_frame_->Detach();
  for (auto& f : sub_frames_)
    f.second->Detach();
  sub_frames_.clear();
}

// The way out for control messages. It refuses once closing has begun, so callers that do not test
// the state themselves, such as ExecuteInFrame(), send nothing to a browser on its way out. False
// means that the renderer will not answer, which PaintView() relies on.
bool BrowserImpl::SendControl(const char* name, CefRefPtr<CefListValue> args) {
  if (closed_ || close_started_)
    return false;
  BrowserProcess* process = BrowserProcess::Get();
  if (!process)
    return false;
  ipc::Envelope e;
  e.kind = ipc::EnvelopeKind::kControl;
  e.browser_id = id_;
  e.name = name;
  // The receiver gets a list even for messages without arguments, such as a reload.
  e.args = args ? args : CefListValue::Create();
  return process->SendToProcess(renderer_process_id_, e);
}

CefRefPtr<BrowserFrame> BrowserImpl::FrameForId(const std::string& frame_id,
                                                bool is_main) {
  // An id counts as a number only when the whole text was read: "12" does, while "12a" stops at
  // the "a" and does not. The empty string needs its own test, because there the end pointer also
  // stands on the terminator.
  char* end = nullptr;
  long long parsed = std::strtoll(frame_id.c_str(), &end, 10);
  bool numeric = !frame_id.empty() && end && *end == '\0';
  if (is_main) {
    if (numeric)
      main_frame_->set_identifier(parsed);
    // Kept as text so that later reports can be matched even when the id is not a number.
    main_frame_renderer_id_ = frame_id;
    return main_frame_;
  }
  // A report may name the main frame's id without the main flag. Matching it here prevents a
  // second, sub-frame object for the same frame.
  if (frame_id == main_frame_renderer_id_ && !frame_id.empty())
    return main_frame_;
  auto it = sub_frames_.find(frame_id);
  if (it != sub_frames_.end())
    return it->second;
  // A frame first heard of is created on the spot. If its id is not numeric it gets the negated
  // value of a counter, so two such frames still have different identifiers.
  CefRefPtr<BrowserFrame> frame =
      new BrowserFrame(this, numeric ? parsed : -(next_frame_id_++), false);
  sub_frames_[frame_id] = frame;
  return frame;
}

void BrowserImpl::HandleLoadingState(bool is_loading) {
  if (closed_)
    return;
  loading_ = is_loading;
  CefRefPtr<CefLoadHandler> handler =
      client_ ? client_->GetLoadHandler() : nullptr;
  if (handler)
    handler->OnLoadingStateChange(this, is_loading, false, false);
}

void BrowserImpl::HandleLoadStart(const std::string& frame_id,
                                  const std::string& url,
                                  bool is_main,
                                  cef_transition_type_t transition) {
  if (closed_)
    return;
  CefRefPtr<BrowserFrame> frame = FrameForId(frame_id, is_main);
  frame->set_url(url);
  if (is_main) {
    // The history is brought up to date before the client hears of the new address, so CanGoBack()
    // and CanGoForward() already give the new answers inside OnAddressChange().
    CommitToHistory(url);
    CefRefPtr<CefDisplayHandler> display =
        client_ ? client_->GetDisplayHandler() : nullptr;
    if (display)
      display->OnAddressChange(this, frame.get(), url);
  }
  // OnAddressChange() may have closed the browser; the load start is then no longer reported.
  if (closed_)
    return;
  CefRefPtr<CefLoadHandler> handler =
      client_ ? client_->GetLoadHandler() : nullptr;
  if (handler)
    handler->OnLoadStart(this, frame.get(), transition);
}

void BrowserImpl::HandleTitle(const std::string& title) {
  if (closed_)
    return;
  CefRefPtr<CefDisplayHandler> handler =
      client_ ? client_->GetDisplayHandler() : nullptr;
  if (handler)
    handler->OnTitleChange(this, title);
}

void BrowserImpl::HandleLoadEnd(const std::string& frame_id,
                                const std::string& url,
                                bool is_main,
                                int http_status) {
  if (closed_)
    return;
  CefRefPtr<BrowserFrame> frame = FrameForId(frame_id, is_main);
  frame->set_url(url);
  if (is_main) {
    // Set before OnLoadEnd(), so that a client asking from inside the callback finds the load
    // finished.
    loading_ = false;
    has_document_ = true;
  }
  CefRefPtr<CefLoadHandler> handler =
      client_ ? client_->GetLoadHandler() : nullptr;
  if (handler)
    handler->OnLoadEnd(this, frame.get(), http_status);
  // The end of a main-frame load asks for a paint; the end of a sub-frame load does not. The
  // closed test is repeated because OnLoadEnd() may have closed the browser.
  if (is_main && !closed_)
    PaintView(PET_VIEW);
}

void BrowserImpl::HandleConsole(cef_log_severity_t level,
                                const std::string& message,
                                const std::string& source,
                                int line) {
  if (closed_)
    return;
  CefRefPtr<CefDisplayHandler> handler =
      client_ ? client_->GetDisplayHandler() : nullptr;
  // A handler that returns true has dealt with the message, which then stays out of the log.
  if (handler && handler->OnConsoleMessage(this, level, message, source, line))
    return;
  LOG(INFO) << "CONSOLE(" << line << ") \"" << message
            << "\", source: " << source;
}

void BrowserImpl::HandleProcessMessage(const std::string& name,
                                       const CefRefPtr<CefListValue>& args) {
  if (closed_ || !client_)
    return;
  CefRefPtr<CefProcessMessage> message =
      CreateReceivedProcessMessage(name, args);
  client_->OnProcessMessageReceived(this, PID_RENDERER, message);
}

void BrowserImpl::LoadMainFrameURL(const std::string& url) {
  if (closed_ || close_started_)
    return;
  if (!AllowBrowse(main_frame_.get(), url, false))
    return;
  // This is a fresh navigation, so a back or forward step still waiting for its commit is
  // forgotten, and the commit treats the URL as a new one. It happens after the client's consent,
  // so a refused load leaves a waiting step in place.
  pending_history_index_ = -1;
  StartMainFrameLoad(url);
}

// Asks the client's request handler about a main-frame load before anything is sent. Without a
// handler or a frame the load is allowed. OnBeforeBrowse() returns true to cancel, the opposite of
// this method's result.
bool BrowserImpl::AllowBrowse(CefRefPtr<CefFrame> frame,
                              const std::string& url,
                              bool user_gesture) {
  CefRefPtr<CefRequestHandler> handler =
      client_ ? client_->GetRequestHandler() : nullptr;
  if (!handler || !frame)
    return true;
  CefRefPtr<CefRequest> request = CefRequest::Create();
  request->SetURL(url);
  if (handler->OnBeforeBrowse(this, frame, request, user_gesture, false)) {
    LOG(INFO) << "browser " << id_ << ": navigation to " << url
              << " cancelled by the request handler";
    return false;
  }
  return true;
}

bool BrowserImpl::CanGoBack() {
  // Index 0 is the oldest entry and -1 means that nothing has been committed, so neither can go
  // back.
  return history_index_ > 0;
}

bool BrowserImpl::CanGoForward() {
  // The sign is tested before the cast, since -1 would become a huge unsigned number. With three
  // entries and index 2, 3 < 3 is false and there is nothing ahead.
  return history_index_ >= 0 &&
         static_cast<size_t>(history_index_) + 1 < history_.size();
}

void BrowserImpl::GoBack() {
  GoToHistoryOffset(-1);
}

void BrowserImpl::GoForward() {
  GoToHistoryOffset(1);
}

void BrowserImpl::GoToHistoryOffset(int offset) {
  if (closed_ || close_started_ || history_index_ < 0)
    return;
  const int target = history_index_ + offset;
  if (target < 0 || static_cast<size_t>(target) >= history_.size())
    return;
  // A copy, because AllowBrowse() runs client code before the URL is used again.
  const std::string url = history_[target];
  if (!AllowBrowse(main_frame_.get(), url, false))
    return;
  // Only the target is noted here. history_index_ moves in CommitToHistory(), so a step whose load
  // never starts leaves the position as it was.
  pending_history_index_ = target;
  StartMainFrameLoad(url);
}

// Runs when a main-frame load has started. Take a, b, c with c shown: GoBack() notes index 1, and
// the load start of b makes 1 the current index without touching the list. Loading d from there
// cuts the list to a, b and appends d, which leaves a, b, d with index 2.
void BrowserImpl::CommitToHistory(const std::string& url) {
  // The URL must match as well as the index. A step that ends up at another address, for instance
  // after a redirect, is handled below like a new navigation.
  if (pending_history_index_ >= 0 &&
      static_cast<size_t>(pending_history_index_) < history_.size() &&
      history_[pending_history_index_] == url) {
    history_index_ = pending_history_index_;
    pending_history_index_ = -1;
    return;
  }
  pending_history_index_ = -1;
  // Loading the shown URL again (a reload) keeps the entry.
  if (history_index_ >= 0 && history_[history_index_] == url)
    return;
  // Drops the entries ahead of the current one. For the first load the index is -1, so the size
  // becomes 0 and the push makes the first entry.
  history_.resize(static_cast<size_t>(history_index_ + 1));
  history_.push_back(url);
  history_index_ = static_cast<int>(history_.size()) - 1;
}

void BrowserImpl::StartMainFrameLoad(const std::string& url) {
  // The sub-frames belong to the document being replaced. They are detached before the map lets go
  // of them, because a client may still hold references.
  for (auto& f : sub_frames_)
    f.second->Detach();
  sub_frames_.clear();
  loading_ = true;
  // Set at once, so GetURL() gives the requested address before the renderer reports the load
  // start.
  main_frame_->set_url(url);
  SendControl(ipc::kLoadUrl, StringArgs(url));
}

void BrowserImpl::ExecuteInFrame(const std::string& frame_id,
                                 const CefString& code,
                                 const CefString& script_url,
                                 int start_line) {
  // An empty |frame_id| stands for the main frame. If the browser is closing, SendControl() drops
  // the request without a word to the caller.
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetString(ipc::kExecuteJsFrameId, frame_id);
  args->SetString(ipc::kExecuteJsCode, code);
  args->SetString(ipc::kExecuteJsUrl, script_url);
  args->SetInt(ipc::kExecuteJsLine, start_line);
  SendControl(ipc::kExecuteJs, args);
}

void BrowserImpl::Reload() {
  if (closed_ || close_started_)
    return;
  // The client is asked about a reload just as about a load. When the load start then reports the
  // URL already shown, CommitToHistory() adds no entry.
  if (!AllowBrowse(main_frame_.get(), main_frame_->GetURL().ToString(), false))
    return;
  for (auto& f : sub_frames_)
    f.second->Detach();
  sub_frames_.clear();
  loading_ = true;
  SendControl(ipc::kReload, nullptr);
}

bool BrowserImpl::IsSame(CefRefPtr<CefBrowser> that) {
  // |that| holds the address of a CefBrowser base, so this object is converted to the same base
  // before the two are compared.
  return that.get() == static_cast<CefBrowser*>(this);
}

CefRefPtr<CefFrame> BrowserImpl::GetMainFrame() {
  return main_frame_.get();
}

CefRefPtr<CefFrame> BrowserImpl::GetFrame(int64 identifier) {
  if (main_frame_->GetIdentifier() == identifier)
    return main_frame_.get();
  for (auto& f : sub_frames_) {
    if (f.second->GetIdentifier() == identifier)
      return f.second.get();
  }
  return nullptr;
}

CefRefPtr<CefFrame> BrowserImpl::GetFrame(const CefString& name) {
  // Frames are known without names; the main frame is the unnamed one.
  if (name.empty())
    return main_frame_.get();
  return nullptr;
}

size_t BrowserImpl::GetFrameCount() {
  // The main frame object outlives the close, but a closed browser counts as having no frames.
  return closed_ ? 0 : 1 + sub_frames_.size();
}

void BrowserImpl::GetFrameIdentifiers(std::vector<int64>& identifiers) {
  identifiers.clear();
  if (closed_)
    return;
  // The main frame comes first; sub-frames follow in the order of the map, which is keyed by the
  // renderer's id and does not reflect the page's structure.
  identifiers.push_back(main_frame_->GetIdentifier());
  for (auto& f : sub_frames_)
    identifiers.push_back(f.second->GetIdentifier());
}

void BrowserImpl::GetFrameNames(std::vector<CefString>& names) {
  names.clear();
  // One empty name for each frame, so the list has as many items as GetFrameCount() says.
  for (size_t i = 0; i < GetFrameCount(); ++i)
    names.push_back(CefString());
}

bool BrowserImpl::SendProcessMessage(CefProcessId target_process,
                                     CefRefPtr<CefProcessMessage> message) {
  // This end is the browser process, so the renderer is the only target accepted. After closing
  // has begun the message is refused and not queued.
  if (target_process != PID_RENDERER || !message || closed_ || close_started_) {
    return false;
  }
  BrowserProcess* process = BrowserProcess::Get();
  if (!process)
    return false;
  ipc::Envelope e;
  e.kind = ipc::EnvelopeKind::kProcessMessage;
  e.browser_id = id_;
  e.name = ProcessMessageNameUtf8(message);
  e.args = message->GetArgumentList();
  return process->SendToProcess(renderer_process_id_, e);
}

// ---- host ------------------------------------------------------------------

void BrowserImpl::CloseBrowser(bool force_close) {
  if (closed_ || close_started_)
    return;
  CefRefPtr<CefLifeSpanHandler> handler =
      client_ ? client_->GetLifeSpanHandler() : nullptr;
  // A windowless browser has no window for DoClose to close later; a client
  // that returns true only delays nothing here, unless the close is forced.
  if (handler && handler->DoClose(this) && !force_close) {
    LOG(INFO) << "browser " << id_
              << ": DoClose asked to keep it; closing as it has no window";
  }
  if (BrowserProcess* process = BrowserProcess::Get())
    process->CloseBrowser(this);
}

// With no window to wait for, and with DoClose() unable to keep the browser, a close request
// cannot be turned down. The answer is therefore true whether the browser was already closed or
// has just been asked to close.
bool BrowserImpl::TryCloseBrowser() {
  if (closed_)
    return true;
  CloseBrowser(false);
  return true;
}

void BrowserImpl::SetFocus(bool focus) {
  // Only gaining focus is put to the client. The flag breaks a loop: a client that calls
  // SetFocus(true) from inside OnSetFocus() goes straight to SendFocusEvent() and is not asked
  // again.
  if (focus && !in_on_set_focus_) {
    CefRefPtr<CefFocusHandler> handler =
        client_ ? client_->GetFocusHandler() : nullptr;
    if (handler) {
      in_on_set_focus_ = true;
      const bool refused = handler->OnSetFocus(this, FOCUS_SOURCE_SYSTEM);
      in_on_set_focus_ = false;
      if (refused)
        return;
    }
  }
  SendFocusEvent(focus);
}

void BrowserImpl::HandleTooltip(const CefString& text) {
  CefRefPtr<CefDisplayHandler> handler =
      client_ ? client_->GetDisplayHandler() : nullptr;
  // The handler takes the text by modifiable reference, so it works on a copy; what it writes
  // there is not used.
  CefString shown = text;
  if (handler && !closed_)
    handler->OnTooltip(this, shown);
}

void BrowserImpl::HandleTakeFocus(bool next) {
  CefRefPtr<CefFocusHandler> handler =
      client_ ? client_->GetFocusHandler() : nullptr;
  if (handler && !closed_)
    handler->OnTakeFocus(this, next);
}

// Common end of the host's input methods. The call is added to the record first and then sent to
// the renderer unless |forward| is false, so the record also holds calls that SendControl()
// refuses.
void BrowserImpl::RecordInput(const char* kind,
                              CefRefPtr<CefDictionaryValue> params,
                              bool forward) {
  if (closed_)
    return;
  // The record gets a copy of its own, because |params| goes on into the outgoing message.
  host_calls_.push_back(CefRuntimeHostCall{kind, params->Copy(false)});
  while (host_calls_.size() > kMaxRecordedHostCalls)
    host_calls_.pop_front();
  if (forward)
    ForwardInput(kind, params);
}

// Sends input without recording it, for events that the runtime raises itself and that are not
// calls made by the client.
void BrowserImpl::ForwardInput(const char* kind,
                               CefRefPtr<CefDictionaryValue> params) {
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetString(ipc::kInputKind, kind);
  args->SetDictionary(ipc::kInputParams, params);
  SendControl(ipc::kInput, args);
}

CefRefPtr<CefDictionaryValue> BrowserImpl::MouseParams(const CefMouseEvent& e) {
  CefRefPtr<CefDictionaryValue> p = NewParams();
  p->SetInt(ipc::kInputKeyX, e.x);
  p->SetInt(ipc::kInputKeyY, e.y);
  p->SetInt(ipc::kInputKeyModifiers, static_cast<int>(e.modifiers));
  // The view coordinates serve as starting values, so the screen point is defined even if
  // ScreenPointOf() leaves them untouched.
  int screen_x = e.x, screen_y = e.y;
  ScreenPointOf(e.x, e.y, &screen_x, &screen_y);
  p->SetInt(ipc::kInputKeyScreenX, screen_x);
  p->SetInt(ipc::kInputKeyScreenY, screen_y);
  return p;
}

namespace {

// Frame rates outside 1-60 Hz take the nearest bound; 0 means 60 Hz.
int64_t FrameIntervalMs(int frame_rate) {
  // The division rounds down: 60 Hz gives 16 ms, 30 Hz gives 33 ms and 1 Hz gives 1000 ms. A
  // negative rate is treated like 0 and also gives 16 ms.
  const int rate = frame_rate <= 0 ? 60 : std::min(60, frame_rate);
  return 1000 / rate;
}

}  // namespace

// Asks the renderer for a frame of the whole view; the pixels come back later through
// HandleViewPainted(). Nothing is asked for while the view is hidden, or for an element other than
// the view itself.
void BrowserImpl::PaintView(PaintElementType type) {
  CefRefPtr<CefRenderHandler> handler =
      client_ ? client_->GetRenderHandler() : nullptr;
  if (!handler || hidden_ || closed_ || type != PET_VIEW)
    return;
  // One request at a time. However many calls arrive meanwhile, they collapse into one flag, and
  // ShowPaintedView() asks once more when the frame has come.
  if (paint_in_flight_) {
    repaint_wanted_ = true;
    return;
  }
  CefRect rect;
  if (!handler->GetViewRect(this, rect) || rect.IsEmpty())
    return;
  // The view is painted in physical pixels: its size times the screen's
  // device scale factor.
  const ipc::ScreenMetrics screen = CurrentScreen(rect);
  // The product is formed in 64 bits so that it cannot wrap before the comparison. The limit of
  // 8192 by 8192 is 67,108,864 pixels, or 256 MiB at four bytes each.
  int64 pixels =
      static_cast<int64>(ipc::PhysicalPixels(rect.width, screen.scale)) *
      ipc::PhysicalPixels(rect.height, screen.scale);
  if (pixels > kMaxPaintPixels)
    return;
  // Remembered so that ShowPaintedView() can tell whether a frame the renderer painted on its own
  // still fits the view.
  paint_scale_ = screen.scale;
  CefRefPtr<CefDictionaryValue> screen_args = CefDictionaryValue::Create();
  ipc::WriteScreenMetrics(screen, screen_args);
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(ipc::kPaintViewWidth, rect.width);
  args->SetInt(ipc::kPaintViewHeight, rect.height);
  args->SetInt(ipc::kPaintViewScrollY, scroll_y_);
  args->SetInt(
      ipc::kPaintViewFrameIntervalMs,
      static_cast<int>(FrameIntervalMs(settings_.windowless_frame_rate)));
  args->SetDictionary(ipc::kPaintViewScreen, screen_args);
  // The flag follows the result of the send. If it were set after a refused send, no answer would
  // ever clear it and later paints would be held back for good.
  paint_in_flight_ = SendControl(ipc::kPaintView, args);
  last_paint_request_ = std::chrono::steady_clock::now();
}

namespace {

// Runs a closure as a CefTask.
class ClosureTask : public CefTask {
 public:
  explicit ClosureTask(std::function<void()> closure)
      : closure_(std::move(closure)) {}
  void Execute() override { closure_(); }

 private:
  std::function<void()> closure_;
  IMPLEMENT_REFCOUNTING(ClosureTask);
};

}  // namespace

// Paints after a change in the page, but no more often than the frame interval allows. If the last
// request is at least one interval old the paint is asked for now; otherwise one delayed task is
// posted, and further changes before it runs need nothing, as its paint shows them too.
void BrowserImpl::HandleViewChanged() {
  if (closed_ || change_paint_scheduled_)
    return;
  const auto due = last_paint_request_ +
                   std::chrono::milliseconds(
                       FrameIntervalMs(settings_.windowless_frame_rate));
  const auto now = std::chrono::steady_clock::now();
  if (now >= due) {
    PaintView(PET_VIEW);
    return;
  }
  change_paint_scheduled_ = true;
  CefRefPtr<BrowserImpl> self(this);
  // The cast drops fractions, so one millisecond is added to keep the task from running early.
  // With a 16 ms interval and 9.6 ms gone, 6.4 ms remain; that is cut to 6 and raised to 7.
  const int64_t wait =
      std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() +
      1;
  // The closure holds a reference, so the browser lives until the task has run. The flag is
  // cleared before painting so that later changes can post a new task, and PaintView() itself
  // handles a browser closed in the meantime.
  CefPostDelayedTask(TID_UI, new ClosureTask([self]() {
                       self->change_paint_scheduled_ = false;
                       self->PaintView(PET_VIEW);
                     }),
                     wait);
}

void BrowserImpl::HandleCursorChanged(int cursor_type) {
  // The number comes from the renderer's message, so it is checked against the enum's bounds
  // before it is cast. Anything outside is ignored.
  if (closed_ || cursor_type < CT_POINTER || cursor_type > CT_CUSTOM)
    return;
  CefRefPtr<CefRenderHandler> handler =
      client_ ? client_->GetRenderHandler() : nullptr;
  if (handler) {
    handler->OnCursorChange(this, nullptr,
                            static_cast<cef_cursor_type_t>(cursor_type),
                            CefCursorInfo());
  }
}

void BrowserImpl::HandleViewPainted(
    int width,
    int height,
    CefRefPtr<CefBinaryValue> pixels,
    int scroll_y,
    bool unasked,
    bool shared,
    std::unique_ptr<ipc::SharedPixels> new_block) {
  // A new block must be in place before the frame is looked at, since a shared frame's pixels are
  // read from it. Moving it in frees the block held until now.
  if (new_block)
    shared_pixels_ = std::move(new_block);
  // The block must have exactly the frame's size at four bytes a pixel: 800 by 600 needs 1,920,000
  // bytes.
  const bool block_holds_frame =
      shared && shared_pixels_ && width > 0 && height > 0 &&
      shared_pixels_->size() == static_cast<size_t>(width) * height * 4;
  // OnPaint() is handed the shared memory itself, so it has to return before the renderer is told
  // that it may write there again. Sending the release first could change the picture while the
  // client reads it.
  ShowPaintedView(width, height, pixels, scroll_y, unasked, shared);
  // The renderer may paint into the block again. A block that cannot hold
  // its frame (not mapped) is not released: the renderer then keeps
  // sending frames in the message.
  if (block_holds_frame && !closed_)
    SendControl(ipc::kViewShown, nullptr);
}

void BrowserImpl::ShowPaintedView(int width,
                                  int height,
                                  CefRefPtr<CefBinaryValue> pixels,
                                  int scroll_y,
                                  bool unasked,
                                  bool shared) {
  CefRefPtr<CefRenderHandler> handler =
      client_ ? client_->GetRenderHandler() : nullptr;
  if (unasked) {
    // A change the renderer painted on its own. An asked paint still on its
    // way shows newer state; a frame of another size than the view now has
    // is repainted. Otherwise it counts as this frame interval's paint.
    if (paint_in_flight_)
      return;
    // The frame must match the view's present size in physical pixels: a view 400 wide at scale 2
    // needs a frame 800 wide. If it does not, a paint at the right size is asked for and this
    // frame is dropped.
    CefRect rect;
    if (!handler || !handler->GetViewRect(this, rect) ||
        ipc::PhysicalPixels(rect.width, paint_scale_) != width ||
        ipc::PhysicalPixels(rect.height, paint_scale_) != height) {
      HandleViewChanged();
      return;
    }
    last_paint_request_ = std::chrono::steady_clock::now();
  } else {
    // Cleared even when the frame turns out to be unusable, because the request has been answered
    // and the next one must be able to go out.
    paint_in_flight_ = false;
  }
  // The renderer keeps the offset inside the page; a wheel turned meanwhile
  // has asked for another paint already.
  if (!repaint_wanted_)
    scroll_y_ = std::max(0, scroll_y);
  // The sizes are checked before they are multiplied as unsigned numbers. For a size out of range
  // |bytes| is 0 and |buffer| stays null, so the client is not called.
  const bool sized = width > 0 && height > 0 &&
                     static_cast<int64>(width) * height <= kMaxPaintPixels;
  const size_t bytes = sized ? static_cast<size_t>(width) * height * 4 : 0;
  const void* buffer = nullptr;
  if (shared) {
    // A shared frame is shown only from a block of exactly the right size. With no block or one of
    // another size there is no buffer, and the frame is skipped.
    if (sized && shared_pixels_ && shared_pixels_->size() == bytes)
      buffer = shared_pixels_->data();
  } else if (sized && pixels && pixels->GetSize() == bytes) {
    // One element for each four-byte pixel. The buffer is a member, so its memory can be used
    // again for the next frame.
    paint_buffer_.resize(bytes / 4);
    pixels->GetData(paint_buffer_.data(), bytes, 0);
    buffer = paint_buffer_.data();
  }
  if (handler && !hidden_ && !closed_ && buffer) {
    // The whole frame is reported as changed, since the message does not say which part is new.
    CefRenderHandler::RectList dirty{CefRect(0, 0, width, height)};
    handler->OnPaint(this, PET_VIEW, dirty, buffer, width, height);
  }
  // The client may have asked for a paint from inside OnPaint(). One is then already under way,
  // and the wish waits for its answer.
  if (repaint_wanted_ && !paint_in_flight_) {
    repaint_wanted_ = false;
    PaintView(PET_VIEW);
  }
}

void BrowserImpl::WasResized() {
  CefRefPtr<CefDictionaryValue> p = NewParams();
  CefRefPtr<CefRenderHandler> handler =
      client_ ? client_->GetRenderHandler() : nullptr;
  CefRect rect;
  // When the client gives no view size, the resize is still recorded and sent, only without width
  // and height.
  if (handler && handler->GetViewRect(this, rect)) {
    p->SetInt(ipc::kInputKeyWidth, rect.width);
    p->SetInt(ipc::kInputKeyHeight, rect.height);
  }
  RecordInput(ipc::kInputKindResize, p);
  // Asked for after the resize has been sent, so the renderer is told of the new size before it is
  // told to paint.
  PaintView(PET_VIEW);
}

void BrowserImpl::WasHidden(bool hidden) {
  // While this is set, PaintView() sends nothing and frames that still arrive are not passed to
  // OnPaint().
  hidden_ = hidden;
  CefRefPtr<CefDictionaryValue> p = NewParams();
  p->SetBool(ipc::kInputKeyHidden, hidden);
  RecordInput(ipc::kInputKindHidden, p);
}

void BrowserImpl::NotifyScreenInfoChanged() {
  CefRefPtr<CefDictionaryValue> p = ScreenArgs();
  RecordInput(ipc::kInputKindScreenInfo, p);
  // Painted again at the new scale.
  PaintView(PET_VIEW);
}

void BrowserImpl::Invalidate(PaintElementType type) {
  CefRefPtr<CefDictionaryValue> p = NewParams();
  p->SetInt("type", type);
  RecordInput(ipc::kInputKindInvalidate, p);
  // Other element types are recorded and forwarded above, but PaintView() ignores them.
  PaintView(type);
}

void BrowserImpl::SendKeyEvent(const CefKeyEvent& event) {
  CefRefPtr<CefDictionaryValue> p = NewParams();
  p->SetInt(ipc::kInputKeyKeyType, event.type);
  p->SetInt(ipc::kInputKeyModifiers, static_cast<int>(event.modifiers));
  // As on the desktop it stands for, the native key code gives the key when
  // the client leaves the Windows key code out.
  p->SetInt(ipc::kInputKeyWindowsKeyCode, WindowsKeyCodeOf(event));
  p->SetInt(ipc::kInputKeyNativeKeyCode, event.native_key_code);
  p->SetBool(ipc::kInputKeyIsSystemKey, event.is_system_key != 0);
  p->SetInt(ipc::kInputKeyCharacter, event.character);
  p->SetInt(ipc::kInputKeyUnmodifiedCharacter, event.unmodified_character);
  p->SetBool(ipc::kInputKeyFocusOnEditableField,
             event.focus_on_editable_field != 0);
  RecordInput(ipc::kInputKindKey, p);
}

void BrowserImpl::SendMouseClickEvent(const CefMouseEvent& event,
                                      MouseButtonType type,
                                      bool mouseUp,
                                      int clickCount) {
  CefRefPtr<CefDictionaryValue> p = MouseParams(event);
  p->SetInt(ipc::kInputKeyButton, type);
  p->SetBool(ipc::kInputKeyMouseUp, mouseUp);
  p->SetInt(ipc::kInputKeyClickCount, clickCount);
  RecordInput(ipc::kInputKindMouseClick, p);
}

void BrowserImpl::SendMouseMoveEvent(const CefMouseEvent& event,
                                     bool mouseLeave) {
  CefRefPtr<CefDictionaryValue> p = MouseParams(event);
  p->SetBool(ipc::kInputKeyMouseLeave, mouseLeave);
  RecordInput(ipc::kInputKindMouseMove, p);
}

void BrowserImpl::SendMouseWheelEvent(const CefMouseEvent& event,
                                      int deltaX,
                                      int deltaY) {
  CefRefPtr<CefDictionaryValue> p = MouseParams(event);
  p->SetInt(ipc::kInputKeyDeltaX, deltaX);
  p->SetInt(ipc::kInputKeyDeltaY, deltaY);
  // The renderer scrolls the box or frame under the pointer and paints
  // what moved.
  RecordInput(ipc::kInputKindMouseWheel, p);
}

void BrowserImpl::SendFocusEvent(bool setFocus) {
  CefRefPtr<CefDictionaryValue> p = NewParams();
  p->SetBool(ipc::kInputKeySetFocus, setFocus);
  RecordInput(ipc::kInputKindFocus, p);
  // Worked out before focused_ is overwritten. Two SetFocus(true) calls in a row are both sent to
  // the renderer, but OnGotFocus() is called for the first alone.
  const bool got_focus = setFocus && !focused_;
  focused_ = setFocus;
  CefRefPtr<CefFocusHandler> handler =
      client_ ? client_->GetFocusHandler() : nullptr;
  if (got_focus && handler && !closed_)
    handler->OnGotFocus(this);
}

void BrowserImpl::SendCaptureLostEvent() {
  // Recorded only: the renderer has no mouse capture to lose.
  RecordInput("capture_lost", NewParams(), false);
}

void BrowserImpl::DragTargetDragEnter(CefRefPtr<CefDragData> drag_data,
                                      const CefMouseEvent& event,
                                      DragOperationsMask allowed_ops) {
  CefRefPtr<CefDictionaryValue> p = MouseParams(event);
  p->SetInt(ipc::kInputKeyOperation, static_cast<int>(allowed_ops));
  // Without drag data the event still goes out with its position and the allowed operations.
  if (drag_data) {
    p->SetBool("is_link", drag_data->IsLink());
    p->SetBool("is_fragment", drag_data->IsFragment());
    p->SetBool("is_file", drag_data->IsFile());
    p->SetString(ipc::kInputKeyDragUrl, drag_data->GetLinkURL());
    p->SetString(ipc::kInputKeyDragUrlTitle, drag_data->GetLinkTitle());
    p->SetString(ipc::kInputKeyDragText, drag_data->GetFragmentText());
    p->SetString(ipc::kInputKeyDragHtml, drag_data->GetFragmentHtml());
    // Pages learn the names of dropped files, never where they are: the
    // folders stay in the browser process.
    std::vector<CefString> paths;
    CefRefPtr<CefListValue> names = CefListValue::Create();
    if (drag_data->GetFileNames(paths)) {
      for (const CefString& path : paths)
        names->SetString(names->GetSize(), FileNameOfPath(path.ToString()));
    }
    p->SetList(ipc::kInputKeyDragFileNames, names);
  }
  RecordInput(ipc::kInputKindDragEnter, p);
}

void BrowserImpl::DragTargetDragOver(const CefMouseEvent& event,
                                     DragOperationsMask allowed_ops) {
  // The dragged content travels with the enter event only; moves and the drop carry a position, so
  // the receiver has to keep what it got on entry.
  CefRefPtr<CefDictionaryValue> p = MouseParams(event);
  p->SetInt(ipc::kInputKeyOperation, static_cast<int>(allowed_ops));
  RecordInput(ipc::kInputKindDragOver, p);
}

void BrowserImpl::DragTargetDragLeave() {
  RecordInput(ipc::kInputKindDragLeave, NewParams());
}

void BrowserImpl::DragTargetDrop(const CefMouseEvent& event) {
  RecordInput(ipc::kInputKindDrop, MouseParams(event));
}

void BrowserImpl::DragSourceEndedAt(int x, int y, DragOperationsMask op) {
  // Built by hand because there is no mouse event here: the parameters hold no modifiers and no
  // screen point.
  CefRefPtr<CefDictionaryValue> p = NewParams();
  p->SetInt(ipc::kInputKeyX, x);
  p->SetInt(ipc::kInputKeyY, y);
  p->SetInt(ipc::kInputKeyOperation, static_cast<int>(op));
  RecordInput(ipc::kInputKindDragSourceEnded, p);
}

void BrowserImpl::DragSourceSystemDragEnded() {
  RecordInput(ipc::kInputKindDragSourceSystemEnded, NewParams());
}

namespace {

void SetRange(CefRefPtr<CefDictionaryValue> params,
              const char* from_key,
              const char* to_key,
              const CefRange& range) {
  params->SetInt(from_key, range.from);
  params->SetInt(to_key, range.to);
}

}  // namespace

void BrowserImpl::ImeSetComposition(
    const CefString& text,
    const std::vector<CefCompositionUnderline>& underlines,
    const CefRange& replacement_range,
    const CefRange& selection_range) {
  CefRefPtr<CefDictionaryValue> p = NewParams();
  p->SetString(ipc::kInputKeyImeText, text);
  CefRefPtr<CefListValue> marks = CefListValue::Create();
  for (const CefCompositionUnderline& underline : underlines) {
    CefRefPtr<CefDictionaryValue> mark = CefDictionaryValue::Create();
    mark->SetInt("from", underline.range.from);
    mark->SetInt("to", underline.range.to);
    // Colours are unsigned 32-bit values, while the dictionary stores signed integers. The cast
    // keeps the bits: 0xFF000000 is sent as -16777216.
    mark->SetInt("color", static_cast<int>(underline.color));
    mark->SetInt("background_color",
                 static_cast<int>(underline.background_color));
    mark->SetBool("thick", underline.thick != 0);
    marks->SetDictionary(marks->GetSize(), mark);
  }
  p->SetList(ipc::kInputKeyImeUnderlines, marks);
  SetRange(p, ipc::kInputKeyImeReplacementFrom, ipc::kInputKeyImeReplacementTo,
           replacement_range);
  SetRange(p, ipc::kInputKeyImeSelectionFrom, ipc::kInputKeyImeSelectionTo,
           selection_range);
  RecordInput(ipc::kInputKindImeSetComposition, p);
  // An empty text ends the composition. The flag is read in HandleKeyEventAfterTextInputClient(),
  // which decides by it whether a key press also types a character.
  composing_ = !text.empty();
}

void BrowserImpl::ImeCommitText(const CefString& text,
                                const CefRange& replacement_range,
                                int relative_cursor_pos) {
  CefRefPtr<CefDictionaryValue> p = NewParams();
  p->SetString(ipc::kInputKeyImeText, text);
  SetRange(p, ipc::kInputKeyImeReplacementFrom, ipc::kInputKeyImeReplacementTo,
           replacement_range);
  p->SetInt(ipc::kInputKeyImeRelativeCursor, relative_cursor_pos);
  RecordInput(ipc::kInputKindImeCommitText, p);
  // Committed text ends the composition, so the next native key press may type its character
  // again.
  composing_ = false;
}

void BrowserImpl::ImeFinishComposingText(bool keep_selection) {
  CefRefPtr<CefDictionaryValue> p = NewParams();
  p->SetBool(ipc::kInputKeyImeKeepSelection, keep_selection);
  RecordInput(ipc::kInputKindImeFinishComposing, p);
  composing_ = false;
}

void BrowserImpl::ImeCancelComposition() {
  RecordInput(ipc::kInputKindImeCancelComposition, NewParams());
  composing_ = false;
}

void BrowserImpl::HandleDragStatus(int operation) {
  CefRefPtr<CefRenderHandler> handler =
      client_ ? client_->GetRenderHandler() : nullptr;
  if (handler && !closed_) {
    // The mask arrives as a signed integer. Going through uint32 restores its bits, so -1 becomes
    // the mask with all 32 bits set.
    handler->UpdateDragCursor(
        this, static_cast<DragOperationsMask>(static_cast<uint32>(operation)));
  }
}

void BrowserImpl::HandleStartDragging(CefRefPtr<CefDictionaryValue> data,
                                      int allowed_ops,
                                      int x,
                                      int y) {
  if (closed_)
    return;
  CefRefPtr<CefRenderHandler> handler =
      client_ ? client_->GetRenderHandler() : nullptr;
  // Stays false when there is no render handler or no data, so such a drag is ended below just
  // like one the client declines. That ending goes through ForwardInput() because the client made
  // no call that belongs in the record.
  bool started = false;
  if (handler && data) {
    // The page's text, HTML and link are put into a fresh object, and the client receives it
    // read-only.
    CefRefPtr<CefDragData> drag_data = CefDragData::Create();
    drag_data->SetFragmentText(data->GetString(ipc::kInputKeyDragText));
    drag_data->SetFragmentHtml(data->GetString(ipc::kInputKeyDragHtml));
    drag_data->SetLinkURL(data->GetString(ipc::kInputKeyDragUrl));
    drag_data->SetLinkTitle(data->GetString(ipc::kInputKeyDragUrlTitle));
    started = handler->StartDragging(
        this, MakeReadOnlyDragData(drag_data),
        static_cast<DragOperationsMask>(static_cast<uint32>(allowed_ops)), x,
        y);
  }
  // A drag the client does not take ends at once: the page hears dragend.
  if (!started && !closed_)
    ForwardInput(ipc::kInputKindDragSourceSystemEnded, NewParams());
}

void BrowserImpl::HandleImeRangeChanged(int from,
                                        int to,
                                        CefRefPtr<CefListValue> bounds) {
  CefRefPtr<CefRenderHandler> handler =
      client_ ? client_->GetRenderHandler() : nullptr;
  if (!handler || closed_)
    return;
  CefRenderHandler::RectList rects;
  // |bounds| is tested in the loop condition, so a null list gives no rectangles and the client
  // still hears of the range.
  for (size_t i = 0; bounds && i < bounds->GetSize(); ++i) {
    // Entries that are not lists of exactly four items are skipped, so the client may get fewer
    // rectangles than the message had entries.
    CefRefPtr<CefListValue> rect =
        bounds->GetType(i) == VTYPE_LIST ? bounds->GetList(i) : nullptr;
    if (rect && rect->GetSize() == 4) {
      rects.push_back(CefRect(rect->GetInt(0), rect->GetInt(1), rect->GetInt(2),
                              rect->GetInt(3)));
    }
  }
  handler->OnImeCompositionRangeChanged(this, CefRange(from, to), rects);
}

void BrowserImpl::HandleKeyEventBeforeTextInputClient(
    CefEventHandle /*keyEvent*/) {
  CefRefPtr<CefDictionaryValue> p = NewParams();
  // The "before" phase is only recorded and forwarded as a marker; the key itself is sent in the
  // "after" phase.
  p->SetString("phase", "before");
  RecordInput(ipc::kInputKindIme, p);
}

void BrowserImpl::HandleKeyEventAfterTextInputClient(CefEventHandle keyEvent) {
  CefRefPtr<CefDictionaryValue> p = NewParams();
  p->SetString("phase", "after");
  RecordInput(ipc::kInputKindIme, p);
  // The native event has been through the input method: the page gets the
  // key press and, unless text is being composed, the character it typed.
  if (!keyEvent)
    return;
  // The handle is an untyped pointer and must point to a desktop::Event. Passing composing_ keeps
  // the typed character back while the input method is still putting text together.
  for (const CefKeyEvent& event : KeyEventsFromNativeKeyDown(
           *static_cast<const desktop::Event*>(keyEvent), composing_)) {
    // Each resulting event takes the ordinary path, so it shows up in the record as if the client
    // had sent it.
    SendKeyEvent(event);
  }
}

}  // namespace cef_runtime
