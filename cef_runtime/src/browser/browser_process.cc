/*
 * Runs the browser side of the runtime: it launches sub-processes, carries envelopes between them
 * and the browsers, and turns process ends and closes into client and observer callbacks. One
 * instance lives from Initialize to Shutdown, driven by loop_. Incoming envelopes go from
 * OnChannelEvent through Dispatch to a BrowserImpl; outgoing ones pass SendToProcess and may wait
 * for FlushQueued. A lost channel leads through OnDisconnected and WaitForExit to OnExited, which
 * drops the process and closes the browsers it leaves behind. Closing a browser takes two steps,
 * CloseBrowser and then FinishClose.
 */
#include "browser/browser_process.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "common/global_command_line.h"
#include "common/logging_setup.h"
#include "include/base/cef_logging.h"
#include "ipc/control_messages.h"
#include "ipc/shared_pixels.h"
#include "process/scheme_registrar.h"

namespace cef_runtime {

namespace {

// Set before Start() runs and cleared after Stop() returns. Code that calls out to handlers
// compares it with `this` afterwards to learn whether the runtime was shut down meanwhile.
BrowserProcess* g_browser_process = nullptr;

// How often the loop looks again for a child whose channel closed but that
// has not ended yet, and how long it waits before killing it.
constexpr int64_t kReapRetryMs = 5;
// Counted in retries, not in time, so a busy loop stretches the wait.
constexpr int kReapKillAfterRetries = 2000;  // 10 seconds
// CefShutdown's wait for the sub-processes to exit as asked.
constexpr auto kShutdownGrace = std::chrono::seconds(10);

// readlink() does not terminate the buffer, so the returned length marks the end of the path. An
// empty result means failure, which Start() treats like a missing helper.
std::string SelfExecutable() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof(buf) - 1);
  if (n <= 0)
    return std::string();
  return std::string(buf, static_cast<size_t>(n));
}

// These two switches belong to one particular child, its role and its channel, so
// BuildChildCommandLine must not copy them from the browser's own command line.
bool IsRuntimeSwitch(const std::string& name) {
  return name == ipc::kSwitchType || name == ipc::kSwitchChannelFd;
}

// Used for ends nobody asked for. SIGKILL gives "killed", another signal such as SIGSEGV gives
// "crashed", and a plain exit is abnormal whatever its status, even 0.
cef_termination_status_t TerminationStatus(const SubprocessHost& host) {
  if (host.signaled()) {
    return host.term_signal() == SIGKILL ? TS_PROCESS_WAS_KILLED
                                         : TS_PROCESS_CRASHED;
  }
  return TS_ABNORMAL_TERMINATION;
}

}  // namespace

BrowserProcess* BrowserProcess::Get() {
  return g_browser_process;
}

BrowserProcess::BrowserProcess(const CefSettings& settings,
                               CefRefPtr<CefApp> application)
    : settings_(settings), application_(application) {}

BrowserProcess::~BrowserProcess() = default;

// A second call fails and leaves the running instance alone. When Start() fails the instance is
// deleted again, so a later call can try afresh. OnContextInitialized comes last because the
// handler may create browsers at once, which needs the loop and the helper path.
bool BrowserProcess::Initialize(const CefMainArgs& args,
                                const CefSettings& settings,
                                CefRefPtr<CefApp> application) {
  if (g_browser_process) {
    LOG(ERROR) << "CefInitialize called twice";
    return false;
  }
  g_browser_process = new BrowserProcess(settings, application);
  if (!g_browser_process->Start(args)) {
    delete g_browser_process;
    g_browser_process = nullptr;
    return false;
  }
  if (application) {
    if (CefRefPtr<CefBrowserProcessHandler> handler =
            application->GetBrowserProcessHandler()) {
      handler->OnContextInitialized();
    }
  }
  return true;
}

// Stop() must run while g_browser_process is still set: the checks WaitForExit posts look for
// their process only while it equals `this`, and would otherwise give up without reaping.
void BrowserProcess::Shutdown() {
  if (!g_browser_process)
    return;
  g_browser_process->Stop();
  delete g_browser_process;
  g_browser_process = nullptr;
}

// The order matters: the command line exists before the application edits it, and logging is set
// up before the first failure that has to be logged. The loop comes last, so the earlier failures
// leave no task runner registered.
bool BrowserProcess::Start(const CefMainArgs& args) {
  InitGlobalCommandLine(args.argc, args.argv);
  CefRefPtr<CefCommandLine> command_line = GetWritableGlobalCommandLine();

  LoggingSettings logging;
  logging.log_file = CefString(&settings_.log_file).ToString();
  logging.severity = settings_.log_severity;
  InitLogging(logging);

  // Writes to a dead sub-process fail with EPIPE instead of killing us.
  signal(SIGPIPE, SIG_IGN);

  // The empty process type tells the application that this is the browser process. Switches it
  // adds here can also reach the sub-processes, through BuildChildCommandLine.
  if (application_) {
    application_->OnBeforeCommandLineProcessing(CefString(), command_line);
    SchemeRegistrar registrar;
    application_->OnRegisterCustomSchemes(&registrar);
  }

  helper_path_ = CefString(&settings_.browser_subprocess_path).ToString();
  if (helper_path_.empty())
    helper_path_ = SelfExecutable();
  // Checked now so that a bad path fails initialization instead of surfacing later, when the first
  // browser cannot launch its renderer.
  if (helper_path_.empty() || access(helper_path_.c_str(), X_OK) != 0) {
    LOG(ERROR) << "sub-process executable \"" << helper_path_
               << "\" is missing or not executable";
    return false;
  }

  loop_.reset(new MessageLoop());
  if (!loop_->ok()) {
    LOG(ERROR) << "cannot create the browser message loop";
    return false;
  }
  // Sends what SendToProcess queued during a pass. Envelopes queued by posted tasks depend on this
  // hook, as only OnChannelEvent flushes by itself.
  loop_->SetFlushHook([this]() { FlushQueued(); });
  SetTaskRunner(TID_UI, loop_.get());
  return true;
}

// Closes the browsers first, then ends the processes, then drops the loop. Setting shutting_down_
// at the start makes LaunchSubprocess and CreateBrowser refuse new work from callbacks, and keeps
// CloseBrowser from posting a FinishClose that this method does itself.
void BrowserProcess::Stop() {
  shutting_down_ = true;
  // Browsers still open are closed now; their clients hear OnBeforeClose.
  std::vector<CefRefPtr<BrowserImpl>> open;
  // Works on a copy because FinishClose erases from browsers_ and client callbacks run in between.
  for (auto& b : browsers_)
    open.push_back(b.second);
  for (auto& browser : open) {
    if (!browser->close_started())
      CloseBrowser(browser);
  }
  // Includes browsers whose close had begun earlier. If their posted FinishClose still runs below,
  // it finds them closed and does nothing.
  for (auto& browser : open)
    FinishClose(browser);

  // Ask every sub-process to exit with status 0 and collect them.
  std::vector<int> ids;
  for (auto& p : processes_)
    ids.push_back(p.first);
  // Renderers asked to exit by CloseBrowser are skipped, which keeps the status recorded for them.
  for (int id : ids) {
    if (requested_exit_.count(id) == 0)
      RequestExit(id, 0);
  }
  auto deadline = std::chrono::steady_clock::now() + kShutdownGrace;
  // Running the loop is what empties processes_: a closing channel is noticed, WaitForExit reaps
  // the child and OnExited erases its entry. The wait ends early once the map is empty.
  while (!processes_.empty() && std::chrono::steady_clock::now() < deadline)
    loop_->RunOnce(10);
  for (auto& p : processes_) {
    LOG(WARNING) << p.second->process_type() << " process " << p.second->pid()
                 << " did not exit in time; killing it";
    p.second->Kill();
  }
  // Reaps the killed processes directly, without the loop, polling about once a millisecond. The
  // ids are copied first because OnExited erases from the map and calls observers.
  while (!processes_.empty()) {
    std::vector<int> left;
    for (auto& p : processes_)
      left.push_back(p.first);
    for (int id : left) {
      SubprocessHost* host = FindProcess(id);
      if (host && host->TryReap())
        OnExited(id);
    }
    if (!processes_.empty())
      usleep(1000);
  }
  // Unregistered before the loop is destroyed, so that the UI thread's task runner does not point
  // at a deleted loop.
  SetTaskRunner(TID_UI, nullptr);
  // Tasks still queued are dropped with the loop.
  loop_.reset();
  observers_.clear();
  application_ = nullptr;
}

// Builds the line in layers: program and role, the browser's own switches unless disabled, the log
// settings, and last whatever the application's handler changes. The role is checked again after
// the handler.
CefRefPtr<CefCommandLine> BrowserProcess::BuildChildCommandLine(
    const std::string& process_type) {
  CefRefPtr<CefCommandLine> child = CefCommandLine::CreateCommandLine();
  child->SetProgram(helper_path_);
  child->AppendSwitchWithValue(ipc::kSwitchType, process_type);

  const std::string log_file = CefString(&settings_.log_file).ToString();
  const std::string severity = LogSeveritySwitchValue(settings_.log_severity);
  if (!settings_.command_line_args_disabled) {
    // The browser's own switches travel to every sub-process.
    std::vector<CefString> argv;
    CefCommandLine::GetGlobalCommandLine()->GetArgv(argv);
    CefRefPtr<CefCommandLine> own = CefCommandLine::CreateCommandLine();
    std::vector<const char*> raw;
    std::vector<std::string> utf8;
    for (const CefString& a : argv)
      utf8.push_back(a.ToString());
    // Taken only once utf8 is complete: growing that vector could move its strings and leave
    // earlier pointers dangling. Both vectors must outlive InitFromArgv.
    for (const std::string& a : utf8)
      raw.push_back(a.c_str());
    own->InitFromArgv(static_cast<int>(raw.size()), raw.data());
    CefCommandLine::SwitchMap switches;
    own->GetSwitches(switches);
    for (const auto& s : switches) {
      std::string name = s.first.ToString();
      if (IsRuntimeSwitch(name))
        continue;
      // A log setting from CefSettings wins over the same switch on the browser's command line.
      // With log_file set to "/tmp/a.log", the browser's own log file switch is skipped and the
      // child gets "/tmp/a.log" below; with log_file empty, the browser's switch is passed on.
      if ((name == ipc::kSwitchLogFile && !log_file.empty()) ||
          (name == ipc::kSwitchLogSeverity && !severity.empty())) {
        continue;
      }
      if (s.second.empty())
        child->AppendSwitch(s.first);
      else
        child->AppendSwitchWithValue(s.first, s.second);
    }
  }
  if (!log_file.empty())
    child->AppendSwitchWithValue(ipc::kSwitchLogFile, log_file);
  if (!severity.empty())
    child->AppendSwitchWithValue(ipc::kSwitchLogSeverity, severity);

  // Asked last, so the handler sees the switches gathered above and can add to them or replace
  // them.
  if (application_) {
    if (CefRefPtr<CefBrowserProcessHandler> handler =
            application_->GetBrowserProcessHandler()) {
      handler->OnBeforeChildProcessLaunch(child);
    }
  }
  // The handler may not change the role.
  if (child->GetSwitchValue(ipc::kSwitchType).ToString() != process_type)
    child->AppendSwitchWithValue(ipc::kSwitchType, process_type);
  return child;
}

// Returns the new process id, or 0 when shutting down, when the type is empty or when the launch
// fails. A failed launch still uses up its id. The process is in processes_ before its channel is
// watched and before anything is sent, since both find it there by id.
int BrowserProcess::LaunchSubprocess(const std::string& process_type) {
  if (shutting_down_ || process_type.empty())
    return 0;
  const int id = next_process_id_++;
  std::unique_ptr<SubprocessHost> host = SubprocessHost::Launch(
      id, process_type, BuildChildCommandLine(process_type));
  if (!host || !host->channel())
    return 0;
  // Read before the host moves into the map, after which the local pointer is null.
  const int pid = static_cast<int>(host->pid());
  const int fd = host->channel()->fd();
  // Remembered apart from the channel, so that StopWatching still knows which descriptor to
  // unwatch after the channel has closed.
  host->set_watched_fd(fd);
  processes_[id] = std::move(host);
  // Captures the id rather than the host, so an event for a process already erased finds nothing
  // instead of a dangling pointer.
  loop_->Watch(fd, [this, id](short) { OnChannelEvent(id); });

  // The init envelope goes out before this method returns the id, hence ahead of the create
  // message that CreateBrowser sends next. The renderer thus has the extra info before its first
  // browser.
  if (process_type == ipc::kProcessTypeRenderer) {
    CefRefPtr<CefListValue> extra_info = CefListValue::Create();
    if (application_) {
      if (CefRefPtr<CefBrowserProcessHandler> handler =
              application_->GetBrowserProcessHandler()) {
        handler->OnRenderProcessThreadCreated(extra_info);
      }
    }
    ipc::Envelope init;
    init.name = ipc::kInit;
    init.args = CefListValue::Create();
    init.args->SetList(ipc::kInitExtraInfo, extra_info);
    SendToProcess(id, init);
  }

  // Iterates over a copy because an observer may add or remove observers from its callback. One
  // removed during the round can still be called.
  auto observers = observers_;
  for (auto& o : observers)
    o->OnSubprocessLaunched(id, process_type, pid);
  return id;
}

SubprocessHost* BrowserProcess::FindProcess(int process_id) {
  auto it = processes_.find(process_id);
  return it == processes_.end() ? nullptr : it->second.get();
}

// True means the channel took the envelope, not that the peer has read it. On a failure that
// closed the channel, the disconnect is reported later from the loop, so callers may keep using
// their state after false.
bool BrowserProcess::SendToProcess(int process_id,
                                   const ipc::Envelope& envelope) {
  SubprocessHost* host = FindProcess(process_id);
  if (!host || !host->channel()->is_open())
    return false;
  ipc::Channel* channel = host->channel();
  // Inside a loop pass the frame waits for the pass's end, so that all a
  // pass sends to one process leaves in one write; otherwise it goes now.
  bool sent;
  if (loop_->in_callback()) {
    const bool had_output = channel->has_pending_output();
    sent = channel->Queue(envelope);
    // The id is entered only when the channel goes from no pending output to some. Three envelopes
    // queued on an idle channel in one pass therefore add one entry and share one flush.
    if (!had_output && channel->has_pending_output())
      queued_output_.push_back(process_id);
  } else {
    sent = channel->Send(envelope);
  }
  if (sent)
    return true;
  if (!channel->is_open())
    OnSendFailed(host);
  return false;
}

// The disconnect is posted because it can lead straight to OnExited, which erases the host and
// calls observers while the sender is still at work. The task carries the id, as the host may be
// gone by then.
void BrowserProcess::OnSendFailed(SubprocessHost* host) {
  // The peer is gone. Stop watching the closed descriptor now (its number
  // may be reused at once) and report the end from the loop.
  const int process_id = host->id();
  StopWatching(host);
  loop_->PostTask([this, process_id]() { OnDisconnected(process_id); });
}

// Takes the list over before flushing, so a later send starts a new one. Processes that ended or
// lost their channel since queueing are skipped.
void BrowserProcess::FlushQueued() {
  if (queued_output_.empty())
    return;
  std::vector<int> ids;
  ids.swap(queued_output_);
  for (int id : ids) {
    SubprocessHost* host = FindProcess(id);
    if (!host || !host->channel()->is_open())
      continue;
    if (!host->channel()->Flush())
      OnSendFailed(host);
  }
}

// The status is recorded before sending, so the end counts as asked for even if the envelope
// cannot be delivered. OnExited uses that record to decide whether observers hear of a terminated
// renderer.
bool BrowserProcess::RequestExit(int process_id, int exit_status) {
  SubprocessHost* host = FindProcess(process_id);
  if (!host || host->exited())
    return false;
  requested_exit_[process_id] = exit_status;
  ipc::Envelope e;
  e.name = ipc::kExit;
  e.args = CefListValue::Create();
  e.args->SetInt(ipc::kExitStatus, exit_status);
  return SendToProcess(process_id, e);
}

// Dispatches what was read before acting on a closed channel, so the last envelopes of an ending
// process still reach their browsers.
void BrowserProcess::OnChannelEvent(int process_id) {
  SubprocessHost* host = FindProcess(process_id);
  if (!host)
    return;
  ipc::Channel* channel = host->channel();
  // Reuses the storage of earlier reads; a nested loop run by a handler
  // below finds the spare empty and uses its own.
  std::vector<ipc::Envelope> envelopes;
  envelopes.swap(spare_envelopes_);
  bool open = channel->ReadAvailable(&envelopes);
  for (const ipc::Envelope& e : envelopes) {
    // A handler may have shut the runtime down or dropped the process.
    if (g_browser_process != this || !FindProcess(process_id))
      return;
    Dispatch(process_id, e);
  }
  // A handler that shut the runtime down has deleted this object, so no member may be touched past
  // this point. Comparing the pointer reads none.
  if (g_browser_process != this)
    return;
  // Answers the handlers queued leave before the clean-up below, which is
  // then off the peers' path.
  FlushQueued();
  envelopes.clear();
  // Keeps the larger of the two buffers, since a nested loop may have stored its own meanwhile.
  if (spare_envelopes_.capacity() < envelopes.capacity())
    spare_envelopes_.swap(envelopes);
  // Looked up again because the handlers above may have dropped the process. If the flush failed,
  // OnSendFailed has also posted OnDisconnected, which then finds the host disconnected or gone.
  host = FindProcess(process_id);
  if (!host)
    return;
  if (!open || !host->channel()->is_open()) {
    StopWatching(host);
    OnDisconnected(process_id);
  }
}

// Resetting to -1 makes repeated calls harmless. Without it, a second Unwatch could hit another
// channel that has since been given the same descriptor number.
void BrowserProcess::StopWatching(SubprocessHost* host) {
  if (host->watched_fd() >= 0) {
    loop_->Unwatch(host->watched_fd());
    host->set_watched_fd(-1);
  }
}

// Hello and whitelist answers concern the process and are handled first; the rest must name a
// browser hosted by the sender and still open. The caller has checked that the process exists, so
// host is used without a null test.
void BrowserProcess::Dispatch(int process_id, const ipc::Envelope& e) {
  SubprocessHost* host = FindProcess(process_id);
  if (e.kind == ipc::EnvelopeKind::kControl && e.name == ipc::kHello) {
    HandleHello(host, e);
    return;
  }
  if (e.kind == ipc::EnvelopeKind::kControl && e.name == ipc::kWhitelist) {
    HandleWhitelist(process_id, e);
    return;
  }
  // A frame that brings a new shared block takes its descriptor here,
  // whatever becomes of the frame, so that later frames get theirs; the
  // block is mapped only when it holds the frame it announces.
  std::unique_ptr<ipc::SharedPixels> new_block;
  if (e.kind == ipc::EnvelopeKind::kControl && e.name == ipc::kViewPainted &&
      e.args && e.args->GetBool(ipc::kViewPaintedNewBlock) && host->channel()) {
    const int descriptor = host->channel()->TakeDescriptor();
    const int width = e.args->GetInt(ipc::kViewPaintedWidth);
    const int height = e.args->GetInt(ipc::kViewPaintedHeight);
    // Both sides must lie in 1 to 8192. At 4 bytes a pixel, 800 by 600 maps 1,920,000 bytes and
    // the largest view 268,435,456. For other sizes nothing takes the descriptor over, so it is
    // closed here.
    if (width > 0 && height > 0 && width <= 8192 && height <= 8192) {
      new_block = ipc::SharedPixels::MapReadOnly(
          descriptor, static_cast<size_t>(width) * height * 4);
    } else if (descriptor >= 0) {
      close(descriptor);
    }
  }
  // Everything else is about a browser, and a renderer may speak only for
  // the browsers it hosts.
  auto owner = browser_renderers_.find(e.browser_id);
  // FinishClose leaves the entry in browser_renderers_, so late envelopes for a closed browser
  // pass this test and are dropped quietly below instead of being logged as foreign.
  if (owner == browser_renderers_.end() || owner->second != process_id) {
    LOG(WARNING) << host->process_type() << " process " << host->pid()
                 << " sent \"" << e.name << "\" for browser " << e.browser_id
                 << " it does not host; dropped";
    return;
  }
  CefRefPtr<BrowserImpl> browser = FindBrowser(e.browser_id);
  if (!browser || browser->is_closed())
    return;  // late news about a browser that was closed meanwhile
  // The kind is tested before the names because applications choose their own message names: one
  // that equals a control name must still go to the client.
  if (e.kind == ipc::EnvelopeKind::kProcessMessage) {
    browser->HandleProcessMessage(e.name, e.args);
    return;
  }
  const CefRefPtr<CefListValue>& a = e.args;
  if (e.name == ipc::kLoadEnd) {
    browser->HandleLoadEnd(a->GetString(ipc::kLoadEndFrameId).ToString(),
                           a->GetString(ipc::kLoadEndUrl).ToString(),
                           a->GetBool(ipc::kLoadEndIsMain),
                           a->GetInt(ipc::kLoadEndHttpStatus));
  } else if (e.name == ipc::kLoadingState) {
    browser->HandleLoadingState(a->GetBool(ipc::kLoadingStateIsLoading));
  } else if (e.name == ipc::kLoadStart) {
    // Only TT_AUTO_SUBFRAME is passed through; other values from the renderer become TT_EXPLICIT,
    // so the cast-free result is a valid transition.
    const int transition = a->GetInt(ipc::kLoadStartTransition);
    browser->HandleLoadStart(
        a->GetString(ipc::kLoadStartFrameId).ToString(),
        a->GetString(ipc::kLoadStartUrl).ToString(),
        a->GetBool(ipc::kLoadStartIsMain),
        transition == TT_AUTO_SUBFRAME ? TT_AUTO_SUBFRAME : TT_EXPLICIT);
  } else if (e.name == ipc::kTitle) {
    browser->HandleTitle(a->GetString(ipc::kTitleText).ToString());
  } else if (e.name == ipc::kViewPainted) {
    // Pixels arrive in the envelope or in the shared block; a slot that holds no binary value is
    // passed as null. The new block changes owner only here, so on the early returns above it is
    // released with the local pointer.
    browser->HandleViewPainted(
        a->GetInt(ipc::kViewPaintedWidth), a->GetInt(ipc::kViewPaintedHeight),
        a->GetType(ipc::kViewPaintedPixels) == VTYPE_BINARY
            ? a->GetBinary(ipc::kViewPaintedPixels)
            : nullptr,
        a->GetInt(ipc::kViewPaintedScrollY),
        a->GetBool(ipc::kViewPaintedUnasked),
        a->GetBool(ipc::kViewPaintedShared), std::move(new_block));
  } else if (e.name == ipc::kViewChanged) {
    browser->HandleViewChanged();
  } else if (e.name == ipc::kTooltip) {
    browser->HandleTooltip(a->GetString(ipc::kTooltipText));
  } else if (e.name == ipc::kTakeFocus) {
    browser->HandleTakeFocus(a->GetBool(ipc::kTakeFocusNext));
  } else if (e.name == ipc::kCursorChanged) {
    browser->HandleCursorChanged(a->GetInt(ipc::kCursorChangedType));
  } else if (e.name == ipc::kDragStatus) {
    browser->HandleDragStatus(a->GetInt(ipc::kDragStatusOperation));
  } else if (e.name == ipc::kStartDragging) {
    browser->HandleStartDragging(
        a->GetType(ipc::kStartDraggingData) == VTYPE_DICTIONARY
            ? a->GetDictionary(ipc::kStartDraggingData)
            : nullptr,
        a->GetInt(ipc::kStartDraggingOperations),
        a->GetInt(ipc::kStartDraggingX), a->GetInt(ipc::kStartDraggingY));
  } else if (e.name == ipc::kImeRangeChanged) {
    browser->HandleImeRangeChanged(
        a->GetInt(ipc::kImeRangeFrom), a->GetInt(ipc::kImeRangeTo),
        a->GetType(ipc::kImeRangeBounds) == VTYPE_LIST
            ? a->GetList(ipc::kImeRangeBounds)
            : nullptr);
  } else if (e.name == ipc::kConsole) {
    int level = a->GetInt(ipc::kConsoleLevel);
    // A level outside the enum's range is logged as info rather than cast to a value the handlers
    // do not know.
    if (level < LOGSEVERITY_DEFAULT || level > LOGSEVERITY_DISABLE)
      level = LOGSEVERITY_INFO;
    browser->HandleConsole(static_cast<cef_log_severity_t>(level),
                           a->GetString(ipc::kConsoleMessage).ToString(),
                           a->GetString(ipc::kConsoleSource).ToString(),
                           a->GetInt(ipc::kConsoleLine));
  } else {
    LOG(WARNING) << "unknown control message \"" << e.name << "\" from "
                 << host->process_type() << " process " << host->pid();
  }
}

// Only the first hello counts, so observers hear OnSubprocessReady once for a process. A missing
// argument list gives an empty argv.
void BrowserProcess::HandleHello(SubprocessHost* host, const ipc::Envelope& e) {
  if (host->ready()) {
    LOG(WARNING) << "second hello from process " << host->pid() << " ignored";
    return;
  }
  std::vector<std::string> argv;
  std::vector<CefString> argv16;
  CefRefPtr<CefListValue> list = e.args->GetList(ipc::kHelloArgv);
  for (size_t i = 0; list && i < list->GetSize(); ++i) {
    argv16.push_back(list->GetString(i));
    argv.push_back(argv16.back().ToString());
  }
  host->set_hello(argv);
  // Copied out of the host because an observer's callback may lead to the process being dropped
  // before the next observer is called.
  const int id = host->id();
  const std::string type = host->process_type();
  const int pid = static_cast<int>(host->pid());
  std::string reported_type = e.args->GetString(ipc::kHelloProcessType);
  // A mismatch is only logged; observers are still given the type the process was launched as.
  if (reported_type != type) {
    LOG(WARNING) << "process " << pid << " started as " << type
                 << " reports itself as " << reported_type;
  }
  auto observers = observers_;
  for (auto& o : observers)
    o->OnSubprocessReady(id, type, pid, argv16);
}

// Answers are matched to requests by order within a process: if browsers 3 and 4 asked in turn,
// the first table goes to 3 and the second to 4.
void BrowserProcess::HandleWhitelist(int process_id, const ipc::Envelope& e) {
  auto waiters = whitelist_waiters_.find(process_id);
  if (waiters == whitelist_waiters_.end() || waiters->second.empty()) {
    LOG(WARNING) << "unrequested whitelist table ignored";
    return;
  }
  const int browser_id = waiters->second.front();
  // Removed even when the browser has since closed, because its answer still uses up this turn;
  // otherwise the next table would go to the wrong browser.
  waiters->second.pop_front();
  CefRefPtr<BrowserImpl> browser = FindBrowser(browser_id);
  if (!browser)
    return;
  std::vector<CefRuntimeWhitelistEntry> entries;
  CefRefPtr<CefListValue> list = e.args->GetList(ipc::kWhitelistEntries);
  for (size_t i = 0; list && i < list->GetSize(); ++i) {
    CefRefPtr<CefDictionaryValue> d = list->GetDictionary(i);
    if (!d)
      continue;
    CefRuntimeWhitelistEntry entry;
    entry.source_origin = d->GetString(ipc::kWhitelistKeySourceOrigin);
    entry.target_protocol = d->GetString(ipc::kWhitelistKeyTargetProtocol);
    entry.target_domain = d->GetString(ipc::kWhitelistKeyTargetDomain);
    entry.allow_target_subdomains =
        d->GetBool(ipc::kWhitelistKeyAllowTargetSubdomains);
    entries.push_back(entry);
  }
  auto observers = observers_;
  for (auto& o : observers)
    o->OnWhitelistReceived(browser.get(), entries);
}

// The waiter is added only after a successful send, as one without an answer would shift the
// matching in HandleWhitelist. True promises no answer: if the process disconnects, OnDisconnected
// drops the waiters silently.
bool BrowserProcess::RequestWhitelist(CefRefPtr<BrowserImpl> browser) {
  if (!browser || browser->is_closed())
    return false;
  ipc::Envelope e;
  e.name = ipc::kQueryWhitelist;
  e.browser_id = browser->GetIdentifier();
  e.args = CefListValue::Create();
  if (!SendToProcess(browser->renderer_process_id(), e))
    return false;
  whitelist_waiters_[browser->renderer_process_id()].push_back(
      browser->GetIdentifier());
  return true;
}

// Acts once per process, though a failed send and a closed channel can both report the same end.
// The entry stays in processes_ until the child is reaped, and the closed channel makes
// SendToProcess refuse meanwhile.
void BrowserProcess::OnDisconnected(int process_id) {
  SubprocessHost* host = FindProcess(process_id);
  if (!host || host->disconnected())
    return;
  host->set_disconnected();
  StopWatching(host);
  host->channel()->Close();
  whitelist_waiters_.erase(process_id);
  WaitForExit(process_id);
}

void BrowserProcess::WaitForExit(int process_id) {
  // Retries until the child has ended; a child that keeps running long
  // after its channel closed is killed.
  auto attempt = std::make_shared<int>(0);
  // The function captures the pointer that holds it so that it can post itself again. That cycle
  // keeps it alive between retries, so the paths that stop retrying must clear it.
  auto check = std::make_shared<std::function<void()>>();
  *check = [this, process_id, attempt, check]() {
    SubprocessHost* host =
        g_browser_process == this ? FindProcess(process_id) : nullptr;
    if (!host) {
      *check = nullptr;
      return;
    }
    if (host->TryReap()) {
      OnExited(process_id);
      *check = nullptr;  // breaks the self-reference
      return;
    }
    // Equality makes the kill happen once, at the 2000th failed check; later checks go on until
    // the child can be reaped.
    if (++*attempt == kReapKillAfterRetries) {
      LOG(WARNING) << host->process_type() << " process " << host->pid()
                   << " lost its channel but keeps running; killing it";
      host->Kill();
    }
    std::function<void()> again = *check;
    loop_->PostTask(again, kReapRetryMs);
  };
  // Runs a copy, as the posted retries do: clearing *check while the stored function itself was
  // running would destroy the captures it is using.
  std::function<void()> first = *check;
  first();
}

// Takes the host out of the map first, so callbacks no longer find the process while its pid and
// type remain readable here. Observers hear of the exit before its browsers are closed.
void BrowserProcess::OnExited(int process_id) {
  auto it = processes_.find(process_id);
  if (it == processes_.end())
    return;
  std::unique_ptr<SubprocessHost> host = std::move(it->second);
  processes_.erase(it);
  // Read before the record is erased, as it decides below whether this end was a termination.
  const bool asked = requested_exit_.count(process_id) != 0;
  requested_exit_.erase(process_id);
  whitelist_waiters_.erase(process_id);

  const int status = host->exit_status();
  auto observers = observers_;
  for (auto& o : observers) {
    o->OnSubprocessExited(process_id, host->process_type(),
                          static_cast<int>(host->pid()), status);
  }

  // Browsers whose renderer is gone are closed; an unexpected end is a
  // termination the client hears about first.
  std::vector<CefRefPtr<BrowserImpl>> orphans;
  for (auto& b : browsers_) {
    if (b.second->renderer_process_id() == process_id)
      orphans.push_back(b.second);
  }
  for (auto& browser : orphans) {
    // Tested inside the loop because an observer called for this or an earlier browser may have
    // closed it already.
    if (browser->close_started())
      continue;
    if (!asked) {
      for (auto& o : observers)
        o->OnRenderProcessTerminated(browser.get(), TerminationStatus(*host),
                                     status);
    }
    // The renderer is gone, so the close and exit envelopes go nowhere; the call serves to mark
    // the browser and schedule FinishClose, which brings OnBeforeClose.
    CloseBrowser(browser);
  }
}

// Starts a renderer for the new browser and returns null when that fails or the runtime is
// shutting down. The browser is registered before the client is asked or told anything, so calls
// made from those callbacks can find it.
CefRefPtr<BrowserImpl> BrowserProcess::CreateBrowser(
    CefRefPtr<CefClient> client,
    const std::string& url,
    const CefBrowserSettings& settings) {
  if (shutting_down_)
    return nullptr;
  const int renderer = LaunchSubprocess(ipc::kProcessTypeRenderer);
  if (!renderer)
    return nullptr;
  const int id = next_browser_id_++;
  CefRefPtr<BrowserImpl> browser =
      new BrowserImpl(id, renderer, client, settings, url);
  browsers_[id] = browser;
  browser_renderers_[id] = renderer;
  // The first navigation is asked about too; a cancelled one leaves the
  // browser without a document.
  const bool allowed =
      url.empty() || browser->AllowBrowse(browser->GetMainFrame(), url, false);
  CefRefPtr<CefListValue> args = CefListValue::Create();
  // A cancelled navigation is sent as an empty URL, so the renderer still creates the browser.
  args->SetString(ipc::kCreateBrowserUrl, allowed ? url : std::string());
  args->SetDictionary(ipc::kCreateBrowserScreen, browser->ScreenArgs());
  browser->SendControl(ipc::kCreateBrowser, args);
  if (client) {
    if (CefRefPtr<CefLifeSpanHandler> handler = client->GetLifeSpanHandler())
      handler->OnAfterCreated(browser.get());
  }
  return browser;
}

CefRefPtr<BrowserImpl> BrowserProcess::FindBrowser(int browser_id) {
  auto it = browsers_.find(browser_id);
  return it == browsers_.end() ? nullptr : it->second;
}

// First step of a close; repeated calls do nothing. OnBeforeClose is left to a posted task, so the
// client does not hear it from inside its own call, and the task's reference keeps the browser
// alive until then.
void BrowserProcess::CloseBrowser(CefRefPtr<BrowserImpl> browser) {
  if (!browser || browser->close_started())
    return;
  browser->SendControl(ipc::kCloseBrowser, nullptr);
  browser->set_close_started();
  // One renderer per browser: it has nothing left to do.
  const int renderer = browser->renderer_process_id();
  // The renderer is asked to exit unless another browser that is not closing still uses it.
  bool shared = false;
  for (auto& b : browsers_) {
    if (b.second != browser && b.second->renderer_process_id() == renderer &&
        !b.second->close_started()) {
      shared = true;
    }
  }
  if (!shared && requested_exit_.count(renderer) == 0)
    RequestExit(renderer, 0);
  if (shutting_down_)
    return;  // Stop() finishes the close itself.
  loop_->PostTask([this, browser]() { FinishClose(browser); });
}

// Second step, reached from the posted task or from Stop(), hence the test for a browser already
// closed. OnBeforeClose runs before MarkClosed so that the client still gets a browser with its
// frames attached.
void BrowserProcess::FinishClose(CefRefPtr<BrowserImpl> browser) {
  if (browser->is_closed())
    return;
  CefRefPtr<CefClient> client = browser->GetClient();
  if (client) {
    if (CefRefPtr<CefLifeSpanHandler> handler = client->GetLifeSpanHandler())
      handler->OnBeforeClose(browser.get());
  }
  browser->MarkClosed();
  browsers_.erase(browser->GetIdentifier());
}

// Null and already registered observers are ignored, so adding one twice does not double its
// callbacks.
void BrowserProcess::AddObserver(
    CefRefPtr<CefRuntimeProcessObserver> observer) {
  if (observer && std::find(observers_.begin(), observers_.end(), observer) ==
                      observers_.end()) {
    observers_.push_back(observer);
  }
}

// Removing an observer that is not registered changes nothing.
void BrowserProcess::RemoveObserver(
    CefRefPtr<CefRuntimeProcessObserver> observer) {
  observers_.erase(std::remove(observers_.begin(), observers_.end(), observer),
                   observers_.end());
}

}  // namespace cef_runtime
