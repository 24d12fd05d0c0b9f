/*
 * Turns channel input, posted tasks, due timers and page requests into page work, one pass at a
 * time, on a single thread. A pass flushes the channel, waits, handles the envelopes read, runs
 * what is due and then checks the painted views. The units call back into the delegate methods
 * here, which mostly queue an envelope for the next flush instead of writing it. They share
 * pages_: OnContextMade() has a frame's entry filled and ForgetFrame() erases it. Navigations and
 * exit requests are only recorded by the callbacks and take effect once control is back in the
 * loop.
 */
#include "renderer/renderer_process.h"
#include "interaction/page_scroll.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>

#include "common/process_message_impl.h"
#include "frame/dom_document_impl.h"
#include "include/base/cef_logging.h"
#include "include/cef_command_line.h"
#include "ipc/control_messages.h"
#include "network/page_fetcher.h"
#include "process/subprocess_role.h"
#include "renderer/renderer_main.h"
#include "script/page_context.h"
#include "script/page_rejections.h"
#include "script/page_script.h"
#include "script/page_snapshot_loader.h"
#include "v8/v8_runtime.h"

namespace cef_runtime {

namespace {

constexpr char kDefaultUserAgent[] = "QORRuntime/1.0 (X11; Linux x86_64)";

}  // namespace

// The units hold the addresses of one another, and an address handed over here belongs to a member
// declared earlier in the class. A unit is therefore built after the ones it points at and
// destroyed before them; moving a member in the header can break this.
RendererProcess::RendererProcess(std::unique_ptr<ipc::Channel> channel,
                                 CefRefPtr<CefApp> app)
    : channel_(std::move(channel)),
      host_(app, this),
      timers_(&host_),
      focus_(&host_, &pages_),
      loader_(&host_, &pages_, this),
      messages_(&host_, &pages_),
      view_painter_(&pages_),
      input_(&pages_, &view_painter_, &focus_, this),
      drag_(&pages_, &view_painter_, this),
      ime_(&pages_, &focus_, &view_painter_, this),
      control_(&host_,
               &loader_,
               &focus_,
               &view_painter_,
               &input_,
               &drag_,
               &ime_,
               this) {
  // Every frame's context starts from the page snapshot.
  UsePageSnapshot();
  host_.set_page_contexts(true);
  CefRefPtr<CefCommandLine> command_line =
      CefCommandLine::GetGlobalCommandLine();
  if (command_line && command_line->HasSwitch("user-agent"))
    user_agent_ = command_line->GetSwitchValue("user-agent").ToString();
  // Covers both a missing switch and one given without a value, so BootstrapPage() never gets an
  // empty user agent.
  if (user_agent_.empty())
    user_agent_ = kDefaultUserAgent;
}

// Needed for the paths where Run() returns without clearing up, such as a failed poll(). After a
// normal exit both calls are made a second time. They stand in the body, not in the members' own
// destructors, so that a delegate call made during teardown still finds timers_, requests_, focus_
// and pages_ alive.
RendererProcess::~RendererProcess() {
  timers_.ClearAll();
  host_.DestroyAllBrowsers();
}

int RendererProcess::Run() {
  while (!exit_requested_) {
    // What the last pass sent leaves in one write before the wait.
    if (channel_)
      channel_->Flush();
    // Checked after the flush, so a channel that closed during the write ends the loop here
    // instead of being waited on.
    if (!channel_ || !channel_->is_open())
      return kBrowserGoneExitStatus;
    // With nothing else to wait for, the wait is the read itself (one system
    // call); otherwise poll() also watches for tasks posted from other
    // threads and is bounded by the next timer or task.
    const int delay = NextWakeDelay();
    const int wake_fd = tasks_.wake_fd();
    // Stays true when poll() is skipped, because the blocking read is then the wait.
    bool readable = true;
    bool polled = false;
    // With a valid wake_fd this branch is taken on every pass, and a delay of -1 lets poll() wait
    // without limit. The blocking read serves the case of no wake_fd and no timed work. Without a
    // wake_fd only the first entry is passed to poll().
    if (delay >= 0 || wake_fd >= 0) {
      pollfd fds[2] = {{channel_->fd(), POLLIN, 0}, {wake_fd, POLLIN, 0}};
      const int ready = poll(fds, wake_fd >= 0 ? 2 : 1, delay);
      // A signal is no failure: on EINTR ready is -1, readable becomes false, and the pass goes on
      // with timers and tasks before it waits again.
      if (ready < 0 && errno != EINTR) {
        LOG(ERROR) << "renderer poll failed: " << errno;
        return kBrowserGoneExitStatus;
      }
      polled = true;
      // Tests for any event, not just POLLIN, so a hang-up or error also leads to the read, which
      // then reports the channel as closed.
      readable = ready > 0 && fds[0].revents != 0;
    }
    if (readable) {
      const bool open = polled ? channel_->ReadAvailable(&incoming_)
                               : channel_->ReadBlocking(&incoming_);
      // Navigations queued by one envelope run before the next envelope is handled, so messages
      // keep their order relative to page loads. An exit request drops the rest of the batch.
      for (const ipc::Envelope& envelope : incoming_) {
        HandleEnvelope(envelope);
        loader_.RunPendingNavigations();
        if (exit_requested_)
          break;
      }
      // Answers leave before the clean-up below, which is then off the
      // peer's path.
      if (!exit_requested_ && channel_)
        channel_->Flush();
      incoming_.clear();
      // Comes before the test of open: if the exit request and the close arrive in one read, the
      // requested status is returned and not kBrowserGoneExitStatus.
      if (exit_requested_)
        break;
      if (!open) {
        host_.DestroyAllBrowsers();
        return kBrowserGoneExitStatus;
      }
    }
    // Whatever runs page script may change a page: its view is checked.
    if (readable || timers_.NextDelay() == 0 || tasks_.NextDelay() == 0 ||
        requests_.active())
      view_check_wanted_ = true;
    // The test above has to come first: RunDue() removes the due tasks, and NextDelay() would no
    // longer show that any had run.
    tasks_.RunDue();
    messages_.DeliverPending();
    timers_.RunDue();
    requests_.Perform();
    // Placed after the tasks, messages, timers and requests, so rejections from this pass are on
    // their way without waiting for another one.
    ReportRejections();
    focus_.CheckFocus();
    // Picks up navigations asked for by tasks, timers or requests; the call in the envelope loop
    // covers only those caused by envelopes.
    loader_.RunPendingNavigations();
    V8Runtime::Get()->PumpMessageLoop();
    // Last in the pass, so it sees the changes made by all the work before it.
    CheckViews();
  }
  // Stopping the tasks first makes PostTask() refuse new ones while the browsers are destroyed.
  // The final flush sends what the teardown queued, since the loop will not come round again.
  tasks_.Stop();
  timers_.ClearAll();
  host_.DestroyAllBrowsers();
  if (channel_)
    channel_->Flush();
  return exit_status_;
}

// Takes the shortest of the waits that apply. With a timer due in 40 ms and a task in 12 the delay
// is 12; active requests cut it to 5, and a view check due in 3 ms cuts it to 3.
int RendererProcess::NextWakeDelay() {
  const int timer = timers_.NextDelay();
  const int task = tasks_.NextDelay();
  // Since -1 means "none", a plain minimum would be wrong: no timer and a task in 12 ms would give
  // -1, an endless wait, instead of 12.
  int delay = timer < 0 ? task : (task < 0 ? timer : std::min(timer, task));
  if (messages_.pending())
    delay = 0;
  // Page requests in flight move on at least this often.
  constexpr int kRequestPollMs = 5;
  if (requests_.active() && (delay < 0 || delay > kRequestPollMs))
    delay = kRequestPollMs;
  if (view_check_wanted_) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
                          next_view_check_ - std::chrono::steady_clock::now())
                          .count();
    // A check that is overdue, or a next_view_check_ reset to the clock's epoch, gives a negative
    // wait. It is raised to 0 before the cast, as a negative delay would mean no limit.
    const int check = static_cast<int>(std::max<int64_t>(0, wait));
    delay = delay < 0 ? check : std::min(delay, check);
  }
  return delay;
}

// A change that comes too early is kept, not lost. After a check at 100 ms the next is allowed at
// 116; work at 105 leaves view_check_wanted_ set, NextWakeDelay() returns 11 at most, and the
// check is made on waking.
void RendererProcess::CheckViews() {
  const auto now = std::chrono::steady_clock::now();
  if (!view_check_wanted_ || now < next_view_check_)
    return;
  view_check_wanted_ = false;
  // One check per frame interval at most (60 Hz); the browser paints no
  // more often than its own frame rate.
  next_view_check_ = now + std::chrono::milliseconds(16);
  // A change is painted and sent at once when the browser's frame interval
  // allows, which saves the browser asking for it.
  for (int id : view_painter_.PaintedBrowsers()) {
    // The painter may still list a browser the host no longer knows; it is skipped.
    RendererBrowser* browser = host_.FindBrowser(id);
    if (!browser)
      continue;
    CefRefPtr<CefListValue> painted;
    // Stays -1 unless PaintChange() supplies a descriptor, and that decides which of the two send
    // paths is used.
    int descriptor = -1;
    switch (view_painter_.PaintChange(browser, &painted, &descriptor)) {
      case ViewPainter::Change::kPainted:
        if (descriptor >= 0)
          SendControlWithDescriptor(id, ipc::kViewPainted, painted, descriptor);
        else
          SendControl(id, ipc::kViewPainted, painted);
        break;
      case ViewPainter::Change::kWaiting:
        // Only tells the browser that there is something new. The flag is already cleared, so this
        // loop does not retry the paint by itself.
        SendControl(id, ipc::kViewChanged, nullptr);
        break;
      case ViewPainter::Change::kNone:
        break;
    }
  }
}

void RendererProcess::CursorChanged(RendererBrowser* browser, int cursor_type) {
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(ipc::kCursorChangedType, cursor_type);
  SendControl(browser->GetIdentifier(), ipc::kCursorChanged, args);
}

// This query and the three after it go straight to view_painter_, which Scroll() also uses, so
// their answers come from the object that paints the views.
bool RendererProcess::ElementBox(RendererFrame* frame,
                                 CefRefPtr<CefV8Value> element,
                                 litehtml::position* box) {
  return view_painter_.ElementBox(frame, element, box);
}

long RendererProcess::ControlTextOffsetAt(RendererFrame* frame,
                                          CefRefPtr<CefV8Value> element,
                                          int x,
                                          int y) {
  return view_painter_.ControlTextOffsetAt(frame, element, x, y);
}

bool RendererProcess::TextPointAt(RendererFrame* frame,
                                  int x,
                                  int y,
                                  PageTextPoint* point) {
  return view_painter_.TextPointAt(frame, x, y, point);
}

std::vector<int> RendererProcess::UnselectableElements(RendererFrame* frame) {
  return view_painter_.UnselectableElements(frame);
}

CefRefPtr<CefV8Value> RendererProcess::Scroll(RendererFrame* frame,
                                              const CefV8ValueList& arguments) {
  return ScrollNative(&view_painter_, frame, arguments);
}

void RendererProcess::HandleEnvelope(const ipc::Envelope& envelope) {
  if (envelope.kind == ipc::EnvelopeKind::kControl) {
    control_.Handle(envelope);
    // What input changes is shown at once; the browser still paints no
    // more often than its frame rate.
    if (envelope.name == ipc::kInput)
      next_view_check_ = std::chrono::steady_clock::time_point();
    return;
  }
  // A process message may come before anything has started the host, so it is started here, ahead
  // of the browser lookup.
  if (!host_.started())
    host_.Start(nullptr);
  RendererBrowser* browser = host_.FindBrowser(envelope.browser_id);
  if (!browser) {
    LOG(WARNING) << "process message \"" << envelope.name
                 << "\" for unknown browser " << envelope.browser_id;
    return;
  }
  host_.DeliverProcessMessage(
      browser, CreateReceivedProcessMessage(envelope.name, envelope.args));
}

void RendererProcess::FlushOutgoing() {
  if (channel_)
    channel_->Flush();
}

// Null args become an empty list, so callers may pass nullptr for a message without arguments.
// Without a channel the message is dropped silently.
void RendererProcess::SendControl(int browser_id,
                                  const std::string& name,
                                  CefRefPtr<CefListValue> args) {
  ipc::Envelope envelope;
  envelope.kind = ipc::EnvelopeKind::kControl;
  envelope.browser_id = browser_id;
  envelope.name = name;
  envelope.args = args ? args : CefListValue::Create();
  // Queued: the loop writes it before it waits again (see Run()).
  if (channel_)
    channel_->Queue(envelope);
}

void RendererProcess::SendControlWithDescriptor(int browser_id,
                                                const std::string& name,
                                                CefRefPtr<CefListValue> args,
                                                int fd) {
  ipc::Envelope envelope;
  envelope.kind = ipc::EnvelopeKind::kControl;
  envelope.browser_id = browser_id;
  envelope.name = name;
  envelope.args = args ? args : CefListValue::Create();
  // Written at once, behind what was queued: the descriptor travels with
  // this frame's bytes.
  if (channel_)
    channel_->SendWithDescriptor(envelope, fd);
}

// A true result means the message was queued, not that the browser has received it; the bytes
// leave with a later flush.
bool RendererProcess::SendToBrowser(
    RendererBrowser* browser,
    const CefRefPtr<CefProcessMessage>& message) {
  if (!channel_ || !channel_->is_open())
    return false;
  ipc::Envelope envelope;
  envelope.kind = ipc::EnvelopeKind::kProcessMessage;
  envelope.browser_id = browser->GetIdentifier();
  envelope.name = ProcessMessageNameUtf8(message);
  envelope.args = message->GetArgumentList();
  if (!envelope.args)
    envelope.args = CefListValue::Create();
  return channel_->Queue(envelope);
}

void RendererProcess::LoadUrl(RendererFrame* frame, const std::string& url) {
  // Navigation waits for the running script to finish.
  loader_.QueueNavigation(frame, url);
}

void RendererProcess::Reload(RendererBrowser* browser) {
  loader_.QueueReload(browser);
}

// Only sets the state that Run() tests after an envelope and at the top of a pass, so the caller's
// own work is completed first. If called twice, the later status counts.
void RendererProcess::RequestExit(int status) {
  exit_requested_ = true;
  exit_status_ = status;
}

void RendererProcess::ReportRejections() {
  for (const UnhandledRejection& rejection : TakeUnhandledRejections()) {
    auto* frame = dynamic_cast<RendererFrame*>(rejection.frame.get());
    // The frame may have lost its context since the promise was rejected; such a rejection is
    // taken from the list but not shown.
    if (frame && frame->IsValid() && frame->context_state()) {
      ConsoleAt(frame, LOGSEVERITY_ERROR, rejection.text, rejection.source,
                rejection.line);
    }
  }
}

void RendererProcess::OnContextMade(RendererFrame* frame) {
  WatchPromiseRejections();
  SetOriginSecurityToken(frame);
  CefRefPtr<CefV8Context> context = frame->GetV8Context();
  // If the context cannot be entered, no page entry is made, and FrameElement() and VisitDOM()
  // then treat the frame as having no page.
  if (!context || !context->Enter())
    return;
  FramePage& page = pages_[frame->GetIdentifier()];
  CefRefPtr<PageNatives> natives =
      new PageNatives(this, &timers_, &focus_, &storage_, &requests_, frame);
  // Runs between Enter() and Exit() because it needs the frame's context to be current. A return
  // added in between would leave the context entered.
  BootstrapPage(frame, natives->CreateObject(), user_agent_, &page);
  context->Exit();
}

void RendererProcess::TitleChanged(RendererFrame* frame,
                                   const std::string& title) {
  // The browser's title is its main frame's.
  if (frame->IsMain())
    ReportTitle(frame->browser(), title);
}

// Looks the element up in the parent's page by the child's frame index. Every failure gives a
// JavaScript null, never an empty reference.
CefRefPtr<CefV8Value> RendererProcess::FrameElement(RendererFrame* child) {
  RendererFrame* parent = child->parent_frame();
  // Only a frame of the parent's origin may see the element.
  if (!parent || UrlOrigin(parent->url()) != UrlOrigin(child->url()))
    return CefV8Value::CreateNull();
  auto page = pages_.find(parent->GetIdentifier());
  if (page == pages_.end())
    return CefV8Value::CreateNull();
  CefRefPtr<CefV8Value> element =
      CallPage(page->second, parent->GetV8Context(), "frameElementAt",
               {CefV8Value::CreateInt(child->frame_index())});
  return element ? element : CefV8Value::CreateNull();
}

// What is still pending after Post() is handed out by DeliverPending() in the loop; until then
// NextWakeDelay() returns 0, so the loop does not sleep on it.
bool RendererProcess::PostFrameMessage(RendererFrame* sender,
                                       int64 target_id,
                                       CefRefPtr<CefV8Value> data,
                                       const std::string& target_origin,
                                       std::string* error) {
  return messages_.Post(sender, target_id, data, target_origin, error);
}

void RendererProcess::ReportTitle(RendererBrowser* browser,
                                  const std::string& title) {
  if (!browser)
    return;
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetString(ipc::kTitleText, title);
  SendControl(browser->GetIdentifier(), ipc::kTitle, args);
}

// The page entry goes last, since focus_ works on the same pages_ and may still need it while it
// forgets the frame.
void RendererProcess::ForgetFrame(RendererFrame* frame) {
  timers_.ForgetFrame(frame);
  requests_.CancelOwner(frame);
  focus_.ForgetFrame(frame);
  pages_.erase(frame->GetIdentifier());
}

void RendererProcess::ForgetFocus(RendererBrowser* browser) {
  focus_.ForgetBrowser(browser->GetIdentifier());
}

// The visitor is not called at all when the frame has no page, no context or no "nodes" object.
void RendererProcess::VisitDOM(RendererFrame* frame,
                               CefRefPtr<CefDOMVisitor> visitor) {
  auto page = pages_.find(frame->GetIdentifier());
  CefRefPtr<CefV8Context> context = frame->GetV8Context();
  if (page == pages_.end() || !page->second.page || !context)
    return;
  CefRefPtr<CefV8Value> nodes = page->second.page->GetValue("nodes");
  if (nodes && nodes->IsObject())
    visitor->Visit(new DomDocumentImpl(context, nodes));
}

void RendererProcess::OnContextGone(RendererFrame* frame) {
  ForgetFrame(frame);
}

// Sends the exception's own script name even when it is empty; ConsoleAt() puts the frame's URL in
// its place.
void RendererProcess::OnScriptError(RendererFrame* frame,
                                    CefRefPtr<CefV8Exception> exception) {
  RendererBrowser* browser = frame->browser();
  if (!browser)
    return;
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(ipc::kConsoleLevel, LOGSEVERITY_ERROR);
  args->SetString(ipc::kConsoleMessage, exception->GetMessage());
  args->SetString(ipc::kConsoleSource, exception->GetScriptResourceName());
  args->SetInt(ipc::kConsoleLine, exception->GetLineNumber());
  SendControl(browser->GetIdentifier(), ipc::kConsole, args);
}

void RendererProcess::ConsoleAt(RendererFrame* frame,
                                cef_log_severity_t level,
                                const std::string& text,
                                const std::string& source,
                                int line) {
  RendererBrowser* browser = frame->browser();
  if (!browser)
    return;
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(ipc::kConsoleLevel, level);
  args->SetString(ipc::kConsoleMessage, text);
  args->SetString(ipc::kConsoleSource, source.empty() ? frame->url() : source);
  args->SetInt(ipc::kConsoleLine, line);
  SendControl(browser->GetIdentifier(), ipc::kConsole, args);
}

void RendererProcess::Console(RendererFrame* frame,
                              cef_log_severity_t level,
                              const std::string& text) {
  RendererBrowser* browser = frame->browser();
  if (!browser)
    return;
  // The caller is the first script frame below the page globals.
  std::string source = frame->url();
  int line = 0;
  CefRefPtr<CefV8StackTrace> trace = CefV8StackTrace::GetCurrent(4);
  for (int i = 0; trace && i < trace->GetFrameCount(); ++i) {
    CefRefPtr<CefV8StackFrame> caller = trace->GetFrame(i);
    if (caller->GetScriptName().ToString() == kPageScriptUrl)
      continue;
    source = caller->GetScriptName().ToString();
    line = caller->GetLineNumber();
    break;
  }
  CefRefPtr<CefListValue> args = CefListValue::Create();
  args->SetInt(ipc::kConsoleLevel, level);
  args->SetString(ipc::kConsoleMessage, text);
  args->SetString(ipc::kConsoleSource, source);
  args->SetInt(ipc::kConsoleLine, line);
  SendControl(browser->GetIdentifier(), ipc::kConsole, args);
}

int RunRendererMain(std::unique_ptr<ipc::Channel> channel,
                    CefRefPtr<CefApp> app) {
  if (!channel)
    return kBrowserGoneExitStatus;
  // Owns the channel from here on. The local object is destroyed after Run() has produced the
  // status, so its final clean-up cannot change the result.
  RendererProcess process(std::move(channel), app);
  return process.Run();
}

}  // namespace cef_runtime
