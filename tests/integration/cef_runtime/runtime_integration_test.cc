// The runtime between real processes: this test program is the browser
// process, cef_runtime_test_helper is started for every sub-process.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "include/cef_app.h"
#include "include/cef_client.h"
#include "include/cef_focus_handler.h"
#include "include/cef_request_handler.h"
#include "include/cef_runtime_browser.h"
#include "include/wrapper/cef_message_router.h"
#include "tests/integration/cef_runtime/test_protocol.h"
#include "tests/support/browser_loop.h"

namespace {

// QOR_BIN_DIR and QOR_SOURCE_DIR must be string literals set at compile time, since the compiler
// joins them to the text that follows.
const char kHelper[] = QOR_BIN_DIR "/cef_runtime_test_helper";
const char kPages[] = QOR_SOURCE_DIR "/tests/integration/cef_runtime/pages/";

std::string PageUrl(const std::string& name) {
  return std::string("file://") + kPages + name;
}

// Records what the runtime reports about sub-processes.
class ProcessRecorder : public CefRuntimeProcessObserver {
 public:
  // The defaults describe a process about which nothing has been heard. An exit_status of -1
  // therefore means no exit was recorded, and it differs from the statuses the tests expect, such
  // as 0, 9 or 137.
  struct Info {
    std::string type;
    int pid = 0;
    bool ready = false;
    std::vector<std::string> argv;
    bool exited = false;
    int exit_status = -1;
  };

  // This and the two callbacks below reach their entry through operator[], which creates it when
  // needed, so none of them relies on another having come first.
  void OnSubprocessLaunched(int id, const CefString& type, int pid) override {
    procs[id].type = type;
    procs[id].pid = pid;
  }
  // The arguments are those of the running sub-process, which may hold more than the browser
  // passed. They are stored as std::string so that the tests can search them with Contains.
  void OnSubprocessReady(int id,
                         const CefString& /*type*/,
                         int /*pid*/,
                         const std::vector<CefString>& argv) override {
    procs[id].ready = true;
    for (const CefString& a : argv)
      procs[id].argv.push_back(a.ToString());
  }
  // The status is kept as the runtime gives it. For a process ended by a signal the tests expect
  // 128 plus the signal number, so SIGKILL, which is 9, gives 137.
  void OnSubprocessExited(int id,
                          const CefString& /*type*/,
                          int /*pid*/,
                          int exit_status) override {
    procs[id].exited = true;
    procs[id].exit_status = exit_status;
  }
  // Filed under the browser's identifier, not the sub-process id. A renderer that leaves because
  // it was asked to must add nothing here, while one that is killed adds one entry.
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                 cef_termination_status_t status,
                                 int /*exit_status*/) override {
    terminations.push_back(std::make_pair(browser->GetIdentifier(), status));
  }

  // Each report becomes one element, so a non-empty list means a report came, even if the table in
  // it was empty.
  void OnWhitelistReceived(
      CefRefPtr<CefBrowser> /*browser*/,
      const std::vector<CefRuntimeWhitelistEntry>& entries) override {
    whitelists.push_back(entries);
  }

  // Keyed by the runtime's own id, as returned by CefRuntimeLaunchSubprocess and
  // CefRuntimeGetRendererProcessId, and not by the system's pid.
  std::map<int, Info> procs;
  std::vector<std::pair<int, cef_termination_status_t>> terminations;
  std::vector<std::vector<CefRuntimeWhitelistEntry>> whitelists;

  IMPLEMENT_REFCOUNTING(ProcessRecorder);
};

// Client that records everything the browser's renderer reports.
class RecordingClient : public CefClient,
                        public CefDisplayHandler,
                        public CefLifeSpanHandler,
                        public CefLoadHandler,
                        public CefRequestHandler,
                        public CefFocusHandler {
 public:
  // The client is its own handler for each interface. All these bases share the one reference
  // count that IMPLEMENT_REFCOUNTING defines below, so a handler pointer keeps the whole client
  // alive.
  CefRefPtr<CefFocusHandler> GetFocusHandler() override { return this; }
  // Recorded in `focus`: "take:next"/"take:back", "set:system" or
  // "set:navigation", "got". OnSetFocus answers `refuse_focus`.
  void OnTakeFocus(CefRefPtr<CefBrowser>, bool next) override {
    focus.push_back(next ? "take:next" : "take:back");
  }
  // The request is recorded before the answer is given, so a refused focus still leaves its "set:"
  // entry.
  bool OnSetFocus(CefRefPtr<CefBrowser>, FocusSource source) override {
    focus.push_back(source == FOCUS_SOURCE_SYSTEM ? "set:system"
                                                  : "set:navigation");
    return refuse_focus;
  }
  void OnGotFocus(CefRefPtr<CefBrowser>) override { focus.push_back("got"); }
  std::vector<std::string> focus;
  bool refuse_focus = false;

  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  CefRefPtr<CefRequestHandler> GetRequestHandler() override { return this; }

  // Recorded in `loads` as "browse:main:<file>"; navigations to URLs that
  // contain `cancel_containing` (when set) are cancelled.
  bool OnBeforeBrowse(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefFrame> frame,
                      CefRefPtr<CefRequest> request,
                      bool /*user_gesture*/,
                      bool /*is_redirect*/) override {
    // Recording comes before the decision, so a cancelled navigation shows in `loads` too.
    const std::string url = request->GetURL().ToString();
    // Keeps what follows the last slash, so a URL ending in "/pages/hold.html" is recorded as
    // "browse:main:hold.html". Without a slash npos + 1 wraps to 0 and the whole URL is kept.
    loads.push_back(std::string("browse:") +
                    (frame->IsMain() ? "main" : "sub") + ":" +
                    url.substr(url.find_last_of('/') + 1));
    // The emptiness test is needed because find of an empty string gives 0 for any URL, which
    // would cancel each navigation.
    if (!cancel_containing.empty() &&
        url.find(cancel_containing) != std::string::npos) {
      // Returns before the router is told. The old page stays, so its pending queries must stay as
      // well.
      return true;
    }
    // The navigation goes ahead, and the router uses this call to cancel the queries of the page
    // being left.
    if (router)
      router->OnBeforeBrowse(browser, frame);
    return false;
  }
  std::string cancel_containing;

  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source,
                                CefRefPtr<CefProcessMessage> message) override {
    EXPECT_EQ(PID_RENDERER, source);
    // The router gets the first look and takes the messages that belong to queries, so `messages`
    // and CountMessages see only the rest.
    if (router && router->OnProcessMessageReceived(browser, source, message))
      return true;
    messages.push_back(message);
    return true;
  }
  // Returning true marks the line as handled, which keeps it out of the framework's own output.
  bool OnConsoleMessage(CefRefPtr<CefBrowser> /*browser*/,
                        cef_log_severity_t /*level*/,
                        const CefString& message,
                        const CefString& /*source*/,
                        int /*line*/) override {
    console.push_back(message.ToString());
    return true;
  }
  void OnAfterCreated(CefRefPtr<CefBrowser> /*browser*/) override {
    ++after_created;
  }
  // The count is what tests wait on after CloseBrowser. The router has to hear of the closing too,
  // so that it can drop the browser's open queries.
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override {
    ++before_close;
    if (router)
      router->OnBeforeClose(browser);
  }
  // The status is kept for the main frame only, so a sub-frame that ends its load earlier does not
  // satisfy a wait on main_load_status.
  void OnLoadEnd(CefRefPtr<CefBrowser> /*browser*/,
                 CefRefPtr<CefFrame> frame,
                 int status) override {
    if (frame->IsMain())
      main_load_status = status;
    ++load_ends;
    loads.push_back(std::string("end:") + (frame->IsMain() ? "main" : "sub"));
  }
  // "stopped" as the last entry is how the tests recognise a finished load. `loads` has to be
  // cleared before the next navigation, or the old entry satisfies the wait at once.
  void OnLoadingStateChange(CefRefPtr<CefBrowser> /*browser*/,
                            bool is_loading,
                            bool /*can_go_back*/,
                            bool /*can_go_forward*/) override {
    loads.push_back(is_loading ? "loading" : "stopped");
  }
  // The transition is written as its number, and the tests build the same text from the TT_
  // constants with std::to_string.
  void OnLoadStart(CefRefPtr<CefBrowser> /*browser*/,
                   CefRefPtr<CefFrame> frame,
                   TransitionType transition) override {
    loads.push_back(std::string("start:") + (frame->IsMain() ? "main" : "sub") +
                    ":" + std::to_string(transition));
  }
  void OnAddressChange(CefRefPtr<CefBrowser> /*browser*/,
                       CefRefPtr<CefFrame> frame,
                       const CefString& url) override {
    const std::string text = url.ToString();
    addresses.push_back(std::string(frame->IsMain() ? "main:" : "sub:") +
                        text.substr(text.find_last_of('/') + 1));
  }
  // Titles go into `loads` rather than a list of their own so that their place between load start
  // and load end can be checked.
  void OnTitleChange(CefRefPtr<CefBrowser> /*browser*/,
                     const CefString& title) override {
    loads.push_back("title:" + title.ToString());
  }

  // Counts over all messages since the client was created, because `messages` is not cleared.
  // Waiting for one echo reply thus means the first one.
  size_t CountMessages(const std::string& name) const {
    return std::count_if(messages.begin(), messages.end(),
                         [&](const CefRefPtr<CefProcessMessage>& m) {
                           return m->GetName().ToString() == name;
                         });
  }

  // Null unless a test works with queries, hence the checks before each use. Those tests set it
  // before creating the browser, so the router hears of the first navigation too.
  CefRefPtr<CefMessageRouterBrowserSide> router;
  std::vector<CefRefPtr<CefProcessMessage>> messages;
  std::vector<std::string> console;
  // The main frame's addresses (OnAddressChange), "main:<file>".
  std::vector<std::string> addresses;
  // Loading state, load starts and ends, titles, in the order they came.
  std::vector<std::string> loads;
  int after_created = 0;
  int before_close = 0;
  int load_ends = 0;
  // -1000 stands for no main load end so far. Tests poll until the value differs, so a failed load
  // also ends the wait and is then caught by what the test checks next.
  int main_load_status = -1000;

  IMPLEMENT_REFCOUNTING(RecordingClient);
};

// Starts the runtime anew for each test and shuts it down after it, so ids, processes and records
// do not carry over. Tests create browsers only after SetUp has attached the recorder.
class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CefMainArgs keeps the pointer it is given instead of copying the strings, so the arrays are
    // static to outlive SetUp.
    static char arg0[] = "cef_runtime_integration_tests";
    // Has no effect on the tests in this process. It is looked for later in each sub-process's
    // command line, to show that the browser's own switches are passed on.
    static char arg1[] = "--test-browser-switch=on";
    static char* argv[] = {arg0, arg1, nullptr};
    CefSettings settings;
    // This form of CefString refers to the field inside `settings`, so the assignment writes the
    // path into the structure.
    CefString(&settings.browser_subprocess_path) = kHelper;
    settings.log_severity = LOGSEVERITY_WARNING;
    ASSERT_TRUE(
        CefInitialize(CefMainArgs(2, argv), settings, nullptr, nullptr));
    // Set only after initialization worked. TearDown also runs when SetUp fails, and it must not
    // shut down a runtime that never started.
    initialized_ = true;
    recorder_ = new ProcessRecorder();
    // Attached before a test can launch anything, so the recorder misses no launch or ready
    // report.
    CefRuntimeAddProcessObserver(recorder_.get());
  }
  void TearDown() override {
    if (initialized_)
      CefShutdown();
  }

  // Looking up an id not yet heard of creates a default entry and answers false, so the test can
  // be polled from the moment of launch.
  bool Ready(int id) { return recorder_->procs[id].ready; }
  bool Exited(int id) { return recorder_->procs[id].exited; }

  // The browser is windowless with no parent, so the tests need no display window. The call is
  // synchronous and hands back the browser itself.
  CefRefPtr<CefBrowser> CreateBrowser(CefRefPtr<RecordingClient> client,
                                      const std::string& url) {
    CefWindowInfo window;
    window.SetAsWindowless(nullptr);
    return CefRuntimeCreateBrowserSync(window, client.get(), url,
                                       CefBrowserSettings());
  }

  bool initialized_ = false;
  CefRefPtr<ProcessRecorder> recorder_;
};

bool Contains(const std::vector<std::string>& v, const std::string& s) {
  return std::find(v.begin(), v.end(), s) != v.end();
}

// An exit status keeps only the low eight bits, so the -1 returned by the helper arrives as 255.
TEST(RuntimeHelperTest, WithoutTypeTheHelperReturnsMinusOne) {
  std::string command = std::string(kHelper) + " --some-switch";
  int status = system(command.c_str());
  // system returns a wait status, not an exit code. The shell passes on the status of the command
  // it ran, and the macros take it apart.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(255, WEXITSTATUS(status));
}

// The role is valid but the channel descriptor is not a number, so the helper cannot reach a
// browser process. Its error output is discarded to keep the test log readable, and only failure
// as such is required.
TEST(RuntimeHelperTest, WithTypeButNoChannelTheHelperFails) {
  std::string command = std::string(kHelper) +
                        " --type=utility --rt-channel-fd=nonsense 2>/dev/null";
  int status = system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_NE(0, WEXITSTATUS(status));
}

// The three processes are given different statuses, 5, 6 and 7, so a status credited to the wrong
// process is noticed.
TEST_F(RuntimeTest, EverySubprocessExitsWithTheStatusAsked) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefRefPtr<CefBrowser> browser = CreateBrowser(client, PageUrl("frames.html"));
  ASSERT_TRUE(browser);
  // Checked without pumping the loop: the callback must have run by the time the synchronous
  // creation returns.
  EXPECT_EQ(1, client->after_created);
  const int renderer = CefRuntimeGetRendererProcessId(browser);
  const int gpu = CefRuntimeLaunchSubprocess("gpu-process");
  const int utility = CefRuntimeLaunchSubprocess("utility");
  // Zero is the id that stands for no sub-process, so these catch a failed launch before the wait
  // below.
  ASSERT_NE(0, renderer);
  ASSERT_NE(0, gpu);
  ASSERT_NE(0, utility);
  // The ready report is what delivers the command line examined below, so the checks cannot come
  // earlier.
  ASSERT_TRUE(qor_test::PumpUntil(
      [&]() { return Ready(renderer) && Ready(gpu) && Ready(utility); }));

  const struct {
    int id;
    const char* type;
    int status;
  } expected[] = {{renderer, "renderer", 5},
                  {gpu, "gpu-process", 6},
                  {utility, "utility", 7}};
  for (const auto& e : expected) {
    // A reference into the map stays valid while other entries are added, so it can be held across
    // the checks.
    const ProcessRecorder::Info& info = recorder_->procs[e.id];
    EXPECT_EQ(e.type, info.type);
    EXPECT_GT(info.pid, 0);
    // The final command line: the role, the browser's own switch and what
    // the helper's application added.
    EXPECT_TRUE(Contains(info.argv, std::string("--type=") + e.type)) << e.type;
    // Comes from arg1 in SetUp, whereas the marker checked next is added on the helper's side.
    EXPECT_TRUE(Contains(info.argv, "--test-browser-switch=on")) << e.type;
    EXPECT_TRUE(Contains(info.argv, std::string("--") +
                                        test_protocol::kMarkerSwitch + "=" +
                                        test_protocol::kMarkerValue))
        << e.type;
    EXPECT_EQ(kHelper, info.argv[0]);
  }
  // All three are asked before any is waited for, so their exits may come in any order.
  for (const auto& e : expected)
    EXPECT_TRUE(CefRuntimeRequestSubprocessExit(e.id, e.status));
  ASSERT_TRUE(qor_test::PumpUntil(
      [&]() { return Exited(renderer) && Exited(gpu) && Exited(utility); }));
  for (const auto& e : expected)
    EXPECT_EQ(e.status, recorder_->procs[e.id].exit_status) << e.type;
  // The renderer left as asked: the browser closes without a termination.
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
  EXPECT_TRUE(recorder_->terminations.empty());
}

// Nothing is asked to leave one by one and the browser is not closed by hand: CefShutdown alone
// has to do both.
TEST_F(RuntimeTest, ShutdownEndsEverySubprocessWithStatusZero) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefRefPtr<CefBrowser> browser = CreateBrowser(client, PageUrl("blank.html"));
  ASSERT_TRUE(browser);
  const int gpu = CefRuntimeLaunchSubprocess("gpu-process");
  const int utility = CefRuntimeLaunchSubprocess("utility");
  const int renderer = CefRuntimeGetRendererProcessId(browser);
  ASSERT_TRUE(qor_test::PumpUntil(
      [&]() { return Ready(renderer) && Ready(gpu) && Ready(utility); }));
  CefRefPtr<ProcessRecorder> recorder = recorder_;
  // Called in the body instead of being left to TearDown, so that its results can be checked.
  CefShutdown();
  // Keeps TearDown from shutting the runtime down a second time.
  initialized_ = false;
  // There is no pumping before these checks. By the time CefShutdown returns, each exit must
  // already have been collected and reported to the recorder.
  for (int id : {renderer, gpu, utility}) {
    EXPECT_TRUE(recorder->procs[id].exited) << id;
    EXPECT_EQ(0, recorder->procs[id].exit_status) << id;
  }
  EXPECT_EQ(1, client->before_close);
}

// The opposite of an exit on request: the death must be reported once as a termination, and the
// browser must close without the test asking for it.
TEST_F(RuntimeTest, KilledRendererIsReportedAndItsBrowserClosed) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefRefPtr<CefBrowser> browser = CreateBrowser(client, PageUrl("blank.html"));
  const int renderer = CefRuntimeGetRendererProcessId(browser);
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return Ready(renderer); }));
  // SIGKILL cannot be caught, so the renderer has no chance to say goodbye and the browser process
  // has to notice the loss itself.
  ASSERT_EQ(0, kill(CefRuntimeGetSubprocessPid(renderer), SIGKILL));
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
  // 128 + 9 gives 137, the shell's convention for a process ended by a signal.
  EXPECT_EQ(128 + SIGKILL, recorder_->procs[renderer].exit_status);
  ASSERT_EQ(1u, recorder_->terminations.size());
  EXPECT_EQ(browser->GetIdentifier(), recorder_->terminations[0].first);
  EXPECT_EQ(TS_PROCESS_WAS_KILLED, recorder_->terminations[0].second);
  // The test's reference keeps the browser object alive after its closing. Its frame must then say
  // it is invalid, and a send must return false rather than fail in some harsher way.
  EXPECT_FALSE(browser->GetMainFrame()->IsValid());
  EXPECT_FALSE(browser->SendProcessMessage(
      PID_RENDERER, CefProcessMessage::Create(test_protocol::kEcho)));
}

TEST_F(RuntimeTest, MalformedFrameClosesOneChannelWhileOthersContinue) {
  const int victim = CefRuntimeLaunchSubprocess("utility");
  const int bystander = CefRuntimeLaunchSubprocess("utility");
  ASSERT_TRUE(
      qor_test::PumpUntil([&]() { return Ready(victim) && Ready(bystander); }));
  // The three bytes are sent down the victim's channel as they are, in place of a well-formed
  // message.
  ASSERT_TRUE(CefRuntimeSendRawFrame(victim, std::string("\x01\x02\xff", 3)));
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return Exited(victim); }));
  // The victim closed its channel and ended as a process whose browser is
  // gone; it neither crashed nor hung.
  EXPECT_EQ(1, recorder_->procs[victim].exit_status);
  // Still running is not enough: the bystander must also act on a request, which the distinct
  // status 9 confirms.
  EXPECT_FALSE(Exited(bystander));
  EXPECT_TRUE(CefRuntimeRequestSubprocessExit(bystander, 9));
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return Exited(bystander); }));
  EXPECT_EQ(9, recorder_->procs[bystander].exit_status);
}

// Each kind of input call is made once and read back as a kind plus named parameters. The list is
// read without pumping the loop, so a call must be recorded before it returns.
TEST_F(RuntimeTest, HostCallsAreRecordedInOrder) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefRefPtr<CefBrowser> browser = CreateBrowser(client, PageUrl("blank.html"));
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  host->SendFocusEvent(true);
  // The coordinates 10 and 25 differ so that swapped ones would show. The false is the mouse-up
  // flag and 1 the click count.
  host->SendMouseClickEvent(CefMouseEvent(10, 25, EVENTFLAG_SHIFT_DOWN),
                            MBT_LEFT, false, 1);
  host->SendMouseWheelEvent(CefMouseEvent(1, 2, 0), 0, -120);
  CefKeyEvent key;
  key.type = KEYEVENT_CHAR;
  key.character = 'a';
  host->SendKeyEvent(key);
  host->DragTargetDragLeave();
  host->DragSourceEndedAt(4, 5, DRAG_OPERATION_COPY);
  // Takes a null event, and the recording lists it as "ime".
  host->HandleKeyEventBeforeTextInputClient(nullptr);
  std::vector<CefRuntimeHostCall> calls = CefRuntimeGetHostCalls(browser);
  std::vector<std::string> kinds;
  for (const auto& c : calls)
    kinds.push_back(c.kind.ToString());
  EXPECT_EQ(
      (std::vector<std::string>{"focus", "mouse_click", "mouse_wheel", "key",
                                "drag_leave", "drag_source_ended", "ime"}),
      kinds);
  // Fatal, since the checks below index into the list: 1 is the click, 2 the wheel, 3 the key and
  // 5 the end of the drag.
  ASSERT_EQ(7u, calls.size());
  EXPECT_EQ(25, calls[1].params->GetInt("y"));
  EXPECT_EQ(EVENTFLAG_SHIFT_DOWN, calls[1].params->GetInt("modifiers"));
  EXPECT_FALSE(calls[1].params->GetBool("mouse_up"));
  EXPECT_EQ(-120, calls[2].params->GetInt("delta_y"));
  EXPECT_EQ('a', calls[3].params->GetInt("character"));
  EXPECT_EQ(DRAG_OPERATION_COPY, calls[5].params->GetInt("operation"));
  // Closes the browser within the test and waits for it, so its end is checked here and not left
  // to the shutdown in TearDown.
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
}

// The browser process dies: its sub-processes notice and exit promptly with
// a non-zero status. The test is the sub-reaper of the dying browser's
// children so that it can collect their statuses.
TEST(RuntimeOrphanTest, SubprocessesExitWhenTheBrowserDies) {
  // Without this the orphans would pass to another ancestor and waitpid could not collect them. It
  // must be set before the browser dies, as that is when they change parent.
  ASSERT_EQ(0, prctl(PR_SET_CHILD_SUBREAPER, 1));
  // Carries the sub-processes' pids out of the child, whose memory the test cannot read.
  int report[2];
  ASSERT_EQ(0, pipe(report));
  // The child becomes a browser process of its own. That is why this is a plain TEST without the
  // fixture: the runtime must be started in the child and not in the parent.
  pid_t browser = fork();
  ASSERT_GE(browser, 0);
  if (browser == 0) {
    close(report[0]);
    static char arg0[] = "dying-browser";
    static char* argv[] = {arg0, nullptr};
    CefSettings settings;
    CefString(&settings.browser_subprocess_path) = kHelper;
    // _exit is used throughout the child so that it never runs the test program's exit handlers or
    // returns into the test framework.
    if (!CefInitialize(CefMainArgs(1, argv), settings, nullptr, nullptr))
      _exit(2);
    CefRefPtr<ProcessRecorder> recorder = new ProcessRecorder();
    CefRuntimeAddProcessObserver(recorder.get());
    CefRefPtr<RecordingClient> client = new RecordingClient();
    CefWindowInfo window;
    CefRefPtr<CefBrowser> b = CefRuntimeCreateBrowserSync(
        window, client.get(), PageUrl("blank.html"), CefBrowserSettings());
    // A braced list is evaluated from left to right, so the order is renderer, GPU process,
    // utility.
    int ids[] = {CefRuntimeGetRendererProcessId(b),
                 CefRuntimeLaunchSubprocess("gpu-process"),
                 CefRuntimeLaunchSubprocess("utility")};
    // Reports the pids whether or not all became ready in time.
    qor_test::PumpUntil([&] {
      return recorder->procs[ids[0]].ready && recorder->procs[ids[1]].ready &&
             recorder->procs[ids[2]].ready;
    });
    for (int id : ids) {
      // Sent as raw ints of fixed size. Both ends are the same program, so the reader can take
      // them back in the same form.
      int pid = CefRuntimeGetSubprocessPid(id);
      if (write(report[1], &pid, sizeof(pid)) != sizeof(pid))
        _exit(3);
    }
    // Dies without shutting anything down.
    kill(getpid(), SIGKILL);
    // Reached only if the signal did not end the process, and it keeps the child from running on
    // into the parent's part.
    _exit(4);
  }
  // The parent must give up its own write end, or the read loop below would never see the end of
  // the pipe.
  close(report[1]);
  std::vector<pid_t> children;
  int pid = 0;
  // Stops at the end of the pipe or at an incomplete value, so each entry is a whole pid.
  while (read(report[0], &pid, sizeof(pid)) == sizeof(pid))
    children.push_back(pid);
  close(report[0]);
  int status = 0;
  // Collects the browser itself first. Once it is dead, its sub-processes are this process's
  // children and can be waited for.
  ASSERT_EQ(browser, waitpid(browser, &status, 0));
  // Fewer than three pids means the child gave up early, for example with _exit(2) when it could
  // not initialize.
  ASSERT_EQ(3u, children.size());

  std::map<pid_t, int> statuses;
  // Steady time does not jump with the system clock, so the wait is bounded at 60 seconds whatever
  // happens to the date.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (statuses.size() < children.size() &&
         std::chrono::steady_clock::now() < deadline) {
    // Each pid is asked for by itself and without blocking, so a slow process does not hide the
    // others and unrelated children are left alone.
    for (pid_t child : children) {
      // A status can be collected only once, so finished children are skipped. Zero or a negative
      // number would make waitpid mean a process group or any child.
      if (statuses.count(child) || child <= 0)
        continue;
      if (waitpid(child, &status, WNOHANG) == child)
        statuses[child] = status;
    }
    usleep(1000);
  }
  // Undone before the fatal checks below, so that a failure there cannot leave the setting on for
  // later tests.
  prctl(PR_SET_CHILD_SUBREAPER, 0);
  ASSERT_EQ(children.size(), statuses.size());
  for (const auto& s : statuses) {
    // A process ended by a signal fails here: each one has to leave by its own exit, and with a
    // status that says something went wrong.
    ASSERT_TRUE(WIFEXITED(s.second)) << s.first;
    EXPECT_NE(0, WEXITSTATUS(s.second)) << s.first;
  }
}

// Answers "ping" and declines the rest by returning false. When no handler takes a query, the
// router fails it with code -1, which the page in the query test logs.
class QueryHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  bool OnQuery(CefRefPtr<CefBrowser> /*browser*/,
               CefRefPtr<CefFrame> /*frame*/,
               int64 /*query_id*/,
               const CefString& request,
               bool /*persistent*/,
               CefRefPtr<Callback> callback) override {
    if (request.ToString() != "ping")
      return false;
    callback->Success("pong");
    return true;
  }
};

TEST_F(RuntimeTest, ThreeFramesGiveThreeContexts) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefRefPtr<CefBrowser> browser = CreateBrowser(client, PageUrl("frames.html"));
  // Context messages and the load end are separate reports, so the wait covers both. It accepts
  // three or more, and the exact count after it then catches a surplus context.
  ASSERT_TRUE(qor_test::PumpUntil([&]() {
    return client->CountMessages(test_protocol::kContextCreated) >= 3 &&
           client->main_load_status != -1000;
  }));
  EXPECT_EQ(3u, client->CountMessages(test_protocol::kContextCreated));
  int mains = 0;
  for (const auto& m : client->messages) {
    // Slot 1 of the context message is true for a main frame, and just one of the three contexts
    // may say so.
    if (m->GetName().ToString() == test_protocol::kContextCreated &&
        m->GetArgumentList()->GetBool(1)) {
      ++mains;
    }
  }
  EXPECT_EQ(1, mains);
  // The page comes from a file, yet the load end reports 200 as it would for a successful HTTP
  // response.
  EXPECT_EQ(200, client->main_load_status);
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
}

// The client hears a load as the framework delivers it: OnBeforeBrowse
// first, then the loading state, each frame's load start before its load
// end (sub-frames inside their parent's load), the document's title before
// the main frame's load end, a title set by script, and the end of loading
// last.
TEST_F(RuntimeTest, LoadCallbacksComeInTheFrameworkOrder) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefRefPtr<CefBrowser> browser = CreateBrowser(client, PageUrl("frames.html"));
  // back() on an empty vector is undefined, hence the emptiness test before it.
  ASSERT_TRUE(qor_test::PumpUntil([&]() {
    return !client->loads.empty() && client->loads.back() == "stopped";
  }));
  const std::string explicit_load = std::to_string(TT_EXPLICIT);
  const std::string subframe = std::to_string(TT_AUTO_SUBFRAME);
  // The two sub-frames load one after the other, each start followed by its own end, before the
  // main frame ends. The whole list is compared, so an extra or misplaced callback fails.
  const std::vector<std::string> expected = {"browse:main:frames.html",
                                             "loading",
                                             "start:main:" + explicit_load,
                                             "title:frames",
                                             "start:sub:" + subframe,
                                             "end:sub",
                                             "start:sub:" + subframe,
                                             "end:sub",
                                             "end:main",
                                             "stopped"};
  EXPECT_EQ(expected, client->loads);
  EXPECT_FALSE(browser->IsLoading());

  // Clears the first load's entries so that only what the script causes is compared.
  client->loads.clear();
  // The title is set twice to the same text and must be heard once. The console line follows both
  // assignments, so once it arrives the title change has been reported too.
  browser->GetMainFrame()->ExecuteJavaScript(
      "document.title = 'renamed'; document.title = 'renamed';"
      "console.log('title ' + document.title);",
      "", 1);
  ASSERT_TRUE(qor_test::PumpUntil(
      [&]() { return Contains(client->console, "title renamed"); }));
  EXPECT_EQ(std::vector<std::string>({"title:renamed"}), client->loads);
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
}

// Fills one slot for each type of value, sends the list to the renderer and compares what the
// helper echoes. Types are compared as well as values, so an int that came back as a double would
// fail.
TEST_F(RuntimeTest, MessageRoundTripKeepsSlotTypes) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefRefPtr<CefBrowser> browser = CreateBrowser(client, PageUrl("blank.html"));
  // The message is sent only after a context was reported, when the renderer is known to be up and
  // running its page.
  ASSERT_TRUE(qor_test::PumpUntil([&]() {
    return client->CountMessages(test_protocol::kContextCreated) >= 1;
  }));
  CefRefPtr<CefProcessMessage> m =
      CefProcessMessage::Create(test_protocol::kEcho);
  CefRefPtr<CefListValue> args = m->GetArgumentList();
  args->SetNull(0);
  args->SetBool(1, true);
  args->SetInt(2, -42);
  args->SetDouble(3, 2.5);
  // The accented letter takes two bytes in UTF-8, so a string handled as plain ASCII on the way
  // would not come back equal.
  args->SetString(4, u8"caf\u00e9");
  const char bytes[] = {1, 2, 3};
  args->SetBinary(5, CefBinaryValue::Create(bytes, sizeof(bytes)));
  CefRefPtr<CefDictionaryValue> dict = CefDictionaryValue::Create();
  dict->SetInt("n", 1);
  args->SetDictionary(6, dict);
  CefRefPtr<CefListValue> list = CefListValue::Create();
  list->SetString(0, "x");
  list->SetBool(1, false);
  args->SetList(7, list);
  // A deep copy taken before the send. It stays comparable whatever sending does to the message's
  // own list.
  CefRefPtr<CefListValue> expected = args->Copy();
  ASSERT_TRUE(browser->SendProcessMessage(PID_RENDERER, m));
  // Sending copies the message: it stays as it was, and writable.
  EXPECT_FALSE(m->IsReadOnly());
  EXPECT_TRUE(args->IsValid());
  EXPECT_TRUE(args->IsEqual(expected));
  ASSERT_TRUE(qor_test::PumpUntil(
      [&]() { return client->CountMessages(test_protocol::kEchoReply) == 1; }));
  CefRefPtr<CefListValue> got;
  for (const auto& r : client->messages) {
    if (r->GetName().ToString() == test_protocol::kEchoReply) {
      EXPECT_TRUE(r->IsReadOnly());
      got = r->GetArgumentList();
    }
  }
  ASSERT_TRUE(got);
  // A received message owns its arguments, read-only.
  EXPECT_TRUE(got->IsOwned());
  EXPECT_TRUE(got->IsReadOnly());
  // A read-only list refuses the change by returning false, so the comparison below still sees the
  // list as received.
  EXPECT_FALSE(got->SetInt(0, 1));
  // Fatal, so that the loop does not read slots the reply lacks.
  ASSERT_EQ(expected->GetSize(), got->GetSize());
  // IsEqual below would fail as well, but this loop names the slot whose type changed.
  for (size_t i = 0; i < expected->GetSize(); ++i)
    EXPECT_EQ(expected->GetType(i), got->GetType(i)) << i;
  EXPECT_TRUE(expected->IsEqual(got));
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
}

TEST_F(RuntimeTest, VisitDomReadsTheLiveDocument) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefRefPtr<CefBrowser> browser = CreateBrowser(client, PageUrl("dom.html"));
  // The document has to be complete before it is visited, so the request waits for the main
  // frame's load end.
  ASSERT_TRUE(
      qor_test::PumpUntil([&]() { return client->main_load_status != -1000; }));
  ASSERT_TRUE(browser->SendProcessMessage(
      PID_RENDERER, CefProcessMessage::Create(test_protocol::kVisitDom)));
  ASSERT_TRUE(qor_test::PumpUntil([&]() {
    return client->CountMessages(test_protocol::kVisitDomReply) == 1;
  }));
  // The reply is a list of "name=value" strings. Compared as a whole and in order, it fails on a
  // missing, extra or moved fact and prints both lists.
  std::vector<std::string> facts;
  for (const auto& r : client->messages) {
    if (r->GetName().ToString() != test_protocol::kVisitDomReply)
      continue;
    CefRefPtr<CefListValue> args = r->GetArgumentList();
    for (size_t i = 0; i < args->GetSize(); ++i)
      facts.push_back(args->GetString(i).ToString());
  }
  EXPECT_EQ(facts, (std::vector<std::string>{
                       "title=Visited",
                       "url-ends=yes",
                       "body=BODY",
                       "name.tag=INPUT",
                       "name.value=Ada",
                       "name.editable=yes",
                       "name.control=text",
                       "name.role=student",
                       "name.parent=FORM",
                       "name.next=BUTTON",
                       "name.same-as-focused=yes",
                       "note.markup=<p id=\"note\">A <b>note</b></p>",
                       "note.first=#text",
                       "note.first.type=text",
                       "note.first.value=A ",
                       "note.control=no",
                       "note.text=A note",
                       "box.bounds=30,40 120x25",
                       "box.document=Visited",
                       "text.bounds=empty",
                       "missing=null",
                   }));
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
}

TEST_F(RuntimeTest, RendererReportsItsWhitelistTable) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefRefPtr<CefBrowser> browser = CreateBrowser(client, PageUrl("blank.html"));
  ASSERT_TRUE(qor_test::PumpUntil([&]() {
    return client->CountMessages(test_protocol::kContextCreated) >= 1;
  }));
  // The request goes through the browser, but the answer comes to the process observer. That is
  // why the wait looks at recorder_ and not at the client.
  ASSERT_TRUE(CefRuntimeRequestWhitelist(browser));
  ASSERT_TRUE(
      qor_test::PumpUntil([&]() { return !recorder_->whitelists.empty(); }));
  // One entry is expected, and the check is fatal because the entry is read next.
  ASSERT_EQ(1u, recorder_->whitelists[0].size());
  const CefRuntimeWhitelistEntry& entry = recorder_->whitelists[0][0];
  EXPECT_EQ(test_protocol::kWhitelistSource, entry.source_origin.ToString());
  EXPECT_EQ(test_protocol::kWhitelistProtocol,
            entry.target_protocol.ToString());
  EXPECT_EQ(test_protocol::kWhitelistDomain, entry.target_domain.ToString());
  EXPECT_TRUE(entry.allow_target_subdomains);
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
}

// The page sends two queries. The handler answers one with "pong" and declines the other, which
// must come back as a failure with -1 instead of staying open.
TEST_F(RuntimeTest, CefQueryResolvesThroughABrowserSideHandler) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  client->router =
      CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
  // Lives on the stack while the router holds only a plain pointer to it. It is therefore removed
  // at the end, after the browser has closed.
  QueryHandler handler;
  client->router->AddHandler(&handler, false);
  CefRefPtr<CefBrowser> browser = CreateBrowser(client, PageUrl("query.html"));
  // Waits for both lines, because the answers may arrive in either order. Contains below does not
  // depend on that order either.
  ASSERT_TRUE(
      qor_test::PumpUntil([&]() { return client->console.size() >= 2; }));
  EXPECT_TRUE(Contains(client->console, "query-success:pong"));
  EXPECT_TRUE(Contains(client->console, "query2-failure:-1"));
  // A null handler counts the queries of all handlers, so zero means that neither query was left
  // behind.
  EXPECT_EQ(0, client->router->GetPendingCount(browser, nullptr));
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
  client->router->RemoveHandler(&handler);
}

// The renderer counterpart of the utility test above: a bad frame must cost only the browser it
// was sent to.
TEST_F(RuntimeTest, MalformedFrameToOneRendererLeavesTheOtherWorking) {
  CefRefPtr<RecordingClient> a = new RecordingClient();
  CefRefPtr<RecordingClient> b = new RecordingClient();
  CefRefPtr<CefBrowser> ba = CreateBrowser(a, PageUrl("blank.html"));
  CefRefPtr<CefBrowser> bb = CreateBrowser(b, PageUrl("blank.html"));
  ASSERT_TRUE(qor_test::PumpUntil([&]() {
    return a->CountMessages(test_protocol::kContextCreated) >= 1 &&
           b->CountMessages(test_protocol::kContextCreated) >= 1;
  }));
  ASSERT_TRUE(CefRuntimeSendRawFrame(CefRuntimeGetRendererProcessId(ba),
                                     std::string(16, '\x07')));
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return a->before_close == 1; }));
  // An echo travels to the other renderer and back, which tests both directions of its channel
  // after the first one was closed.
  ASSERT_TRUE(bb->SendProcessMessage(
      PID_RENDERER, CefProcessMessage::Create(test_protocol::kEcho)));
  ASSERT_TRUE(qor_test::PumpUntil(
      [&]() { return b->CountMessages(test_protocol::kEchoReply) == 1; }));
  EXPECT_EQ(0, b->before_close);
}

// What a query's handler is told of the frame that asked.
class FrameQueryHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  bool OnQuery(CefRefPtr<CefBrowser> browser,
               CefRefPtr<CefFrame> frame,
               int64 /*query_id*/,
               const CefString& request,
               bool /*persistent*/,
               CefRefPtr<Callback> callback) override {
    // Keeps the callback and answers nothing, so the query stays pending until something cancels
    // it.
    if (request.ToString() == "hold") {
      held.push_back(callback);
      return true;
    }
    if (request.ToString() != "where")
      return false;
    // Looks the frame up again by its identifier and compares addresses, so "known" means the
    // browser finds the same frame. The answer reads, for example,
    // "sub:frame_query_child.html:known".
    const std::string url = frame->GetURL().ToString();
    const bool known =
        browser->GetFrame(frame->GetIdentifier()) &&
        browser->GetFrame(frame->GetIdentifier())->GetURL().ToString() == url;
    callback->Success(std::string(frame->IsMain() ? "main" : "sub") + ":" +
                      url.substr(url.find_last_of('/') + 1) + ":" +
                      (known ? "known" : "unknown"));
    return true;
  }
  void OnQueryCanceled(CefRefPtr<CefBrowser>,
                       CefRefPtr<CefFrame> frame,
                       int64) override {
    // The cancellation goes into the client's `loads`, which puts it in one sequence with the
    // navigation that caused it.
    if (client)
      client->loads.push_back(std::string("canceled:") +
                              (frame->IsMain() ? "main" : "sub"));
  }
  // Not owned and optional. The test declares its client before the handler, so the client
  // outlives this pointer.
  RecordingClient* client = nullptr;
  // Holds a reference to each unanswered callback, since a query taken by returning true has to
  // keep its callback until it is settled.
  std::vector<CefRefPtr<Callback>> held;
};

// A query from a sub-frame's page is the sub-frame's: its handler gets
// that frame, which the browser knows by its identifier.
TEST_F(RuntimeTest, QueriesFromSubFramesNameTheirFrame) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  client->router =
      CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
  FrameQueryHandler handler;
  client->router->AddHandler(&handler, false);
  CefRefPtr<CefBrowser> browser =
      CreateBrowser(client, PageUrl("frame_query.html"));
  // The first console line is the child's answer passed on, so the wait needs no other signal.
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return !client->console.empty(); }));
  EXPECT_EQ("child-answer:sub:frame_query_child.html:known",
            client->console[0]);
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
  client->router->RemoveHandler(&handler);
}

// OnBeforeBrowse is asked before each navigation the browser starts (the
// first one, LoadURL, Back, Forward, Reload) and cancels it when it answers
// true; the router it tells cancels the page's pending queries before the
// next page starts loading.
TEST_F(RuntimeTest, OnBeforeBrowseSeesAndCancelsNavigations) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  client->router =
      CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
  FrameQueryHandler handler;
  // Connected before the browser exists, so that no cancellation goes unrecorded.
  handler.client = client.get();
  client->router->AddHandler(&handler, false);
  // Matches blank.html but neither hold.html nor second.html, so only the middle navigation is
  // stopped.
  client->cancel_containing = "blank";
  CefRefPtr<CefBrowser> browser = CreateBrowser(client, PageUrl("hold.html"));
  // Both conditions matter: the query must be open for its cancellation to be seen, and the first
  // load must be over or its entries would mix with the later ones.
  ASSERT_TRUE(qor_test::PumpUntil([&]() {
    return client->router->GetPendingCount(browser, nullptr) == 1 &&
           !browser->IsLoading();
  }));
  EXPECT_EQ("browse:main:hold.html", client->loads.front());

  client->loads.clear();
  browser->GetMainFrame()->LoadURL(PageUrl("blank.html"));
  // Checked right after LoadURL without pumping, so the question is asked inside that call. The
  // single entry shows that no loading began after the refusal.
  EXPECT_EQ(std::vector<std::string>({"browse:main:blank.html"}),
            client->loads);
  // The cancelled navigation leaves the page in place, so its held query is still open.
  EXPECT_EQ(1, client->router->GetPendingCount(browser, nullptr));

  client->loads.clear();
  browser->GetMainFrame()->LoadURL(PageUrl("second.html"));
  ASSERT_TRUE(qor_test::PumpUntil([&]() {
    return !client->loads.empty() && client->loads.back() == "stopped";
  }));
  // Fatal, since the order is checked by index below.
  ASSERT_GE(client->loads.size(), 3u);
  EXPECT_EQ("browse:main:second.html", client->loads[0]);
  // Directly after the browse entry and so ahead of "loading": the old page's query is gone before
  // the new page starts.
  EXPECT_EQ("canceled:main", client->loads[1]);
  EXPECT_EQ(0, client->router->GetPendingCount(browser, nullptr));
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
  client->router->RemoveHandler(&handler);
}

// Back and Forward move through the pages the main frame showed; each
// page's title is heard again when it is shown again.
TEST_F(RuntimeTest, BackAndForwardShowThePagesAgainWithTheirTitles) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefRefPtr<CefBrowser> browser = CreateBrowser(client, PageUrl("frames.html"));
  // Used for each navigation in this test, and `loads` must be cleared before each one, or the
  // "stopped" of the previous load would end the wait immediately.
  auto stopped = [&]() {
    return !client->loads.empty() && client->loads.back() == "stopped";
  };
  ASSERT_TRUE(qor_test::PumpUntil(stopped));
  EXPECT_FALSE(browser->CanGoBack());
  EXPECT_FALSE(browser->CanGoForward());
  client->loads.clear();
  browser->GetMainFrame()->LoadURL(PageUrl("second.html"));
  ASSERT_TRUE(qor_test::PumpUntil(stopped));
  EXPECT_TRUE(Contains(client->loads, "title:second"));
  // The history now holds frames.html and second.html with the second shown, so there is a page
  // behind and none ahead.
  EXPECT_TRUE(browser->CanGoBack());
  EXPECT_FALSE(browser->CanGoForward());

  struct Step {
    const char* what;
    std::function<void()> go;
    const char* title;
    const char* url_end;
    bool can_go_back;
    bool can_go_forward;
  };
  // The steps build on one another. With two pages in the history, going back leaves only forward
  // possible and going forward leaves only back. The last step returns to the first page, which
  // the check after the loop relies on.
  const Step steps[] = {
      {"back", [&]() { browser->GoBack(); }, "title:frames", "frames.html",
       false, true},
      {"forward", [&]() { browser->GoForward(); }, "title:second",
       "second.html", true, false},
      {"back again", [&]() { browser->GoBack(); }, "title:frames",
       "frames.html", false, true},
  };
  for (const Step& step : steps) {
    client->loads.clear();
    step.go();
    ASSERT_TRUE(qor_test::PumpUntil(stopped)) << step.what;
    // The title must come from this step alone, as `loads` was cleared just before it.
    EXPECT_TRUE(Contains(client->loads, step.title)) << step.what;
    const std::string url = browser->GetMainFrame()->GetURL().ToString();
    EXPECT_EQ(std::string(step.url_end), url.substr(url.find_last_of('/') + 1))
        << step.what;
    EXPECT_EQ(step.can_go_back, browser->CanGoBack()) << step.what;
    EXPECT_EQ(step.can_go_forward, browser->CanGoForward()) << step.what;
  }
  // The address follows each page shown.
  EXPECT_EQ(std::vector<std::string>({"main:frames.html", "main:second.html",
                                      "main:frames.html", "main:second.html",
                                      "main:frames.html"}),
            client->addresses);
  // A new page after going back drops the pages ahead.
  client->loads.clear();
  browser->GetMainFrame()->LoadURL(PageUrl("blank.html"));
  ASSERT_TRUE(qor_test::PumpUntil(stopped));
  // Shown from frames.html, the new page takes the place of second.html, so the history is
  // frames.html and blank.html with nothing ahead.
  EXPECT_TRUE(browser->CanGoBack());
  EXPECT_FALSE(browser->CanGoForward());
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
}

// An error thrown by a timer's callback reaches OnUncaughtException with
// the stack it was thrown from, as an error of a page script does.
TEST_F(RuntimeTest, TimerErrorsAreUncaughtExceptions) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefRefPtr<CefBrowser> browser =
      CreateBrowser(client, PageUrl("timer_error.html"));
  // The error happens in a callback after the page's script has ended, so the test waits for the
  // report itself and not for the load end.
  ASSERT_TRUE(qor_test::PumpUntil(
      [&]() { return client->CountMessages(test_protocol::kUncaught) == 1; }));
  for (const auto& m : client->messages) {
    if (m->GetName().ToString() != test_protocol::kUncaught)
      continue;
    CefRefPtr<CefListValue> args = m->GetArgumentList();
    EXPECT_EQ("Uncaught Error: late failure", args->GetString(0).ToString());
    EXPECT_TRUE(args->GetBool(1));
    EXPECT_GE(args->GetInt(2), 1);
    // The function named in the report is the one that threw, which shows that the stack was taken
    // at the throw and not at the timer.
    EXPECT_EQ("failLater", args->GetString(3).ToString());
  }
  // The same error must also reach the console, with the same text as the report.
  EXPECT_TRUE(Contains(client->console, "Uncaught Error: late failure"));
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
}

// SetFocus asks OnSetFocus first and gives no focus when it refuses;
// OnGotFocus follows the focus coming to the view; Tab past either end of
// the page's fields tells OnTakeFocus which way the focus left.
TEST_F(RuntimeTest, FocusHandlerHearsTheFocusComeAndGo) {
  CefRefPtr<RecordingClient> client = new RecordingClient();
  CefRefPtr<CefBrowser> browser = CreateBrowser(client, PageUrl("focus.html"));
  ASSERT_TRUE(qor_test::PumpUntil([&]() {
    return !client->loads.empty() && client->loads.back() == "stopped";
  }));
  CefRefPtr<CefBrowserHost> host = browser->GetHost();
  struct Step {
    const char* what;
    bool refuse;
    std::function<void()> act;
    std::vector<std::string> heard;
  };
  // Each step starts from the focus the previous one left. The refused request leaves the view
  // without focus, so the next one adds "got". Asking again while focused puts the question but
  // adds no "got". SendFocusEvent goes past OnSetFocus, so regaining focus that way gives "got"
  // alone.
  const Step steps[] = {
      {"refused", true, [&]() { host->SetFocus(true); }, {"set:system"}},
      {"allowed",
       false,
       [&]() { host->SetFocus(true); },
       {"set:system", "got"}},
      {"already focused",
       false,
       [&]() { host->SetFocus(true); },
       {"set:system"}},
      {"lost", false, [&]() { host->SendFocusEvent(false); }, {}},
      {"back by event", false, [&]() { host->SendFocusEvent(true); }, {"got"}},
  };
  for (const Step& step : steps) {
    client->focus.clear();
    client->refuse_focus = step.refuse;
    step.act();
    // Compared without pumping, so the handler has to be called before SetFocus or SendFocusEvent
    // returns.
    EXPECT_EQ(step.heard, client->focus) << step.what;
  }

  // Sends a whole key press, down and then up. 9 is the key code of Tab, and the modifiers decide
  // the direction.
  auto press_tab = [&](uint32 modifiers) {
    CefKeyEvent key;
    key.windows_key_code = 9;
    key.modifiers = modifiers;
    key.type = KEYEVENT_RAWKEYDOWN;
    host->SendKeyEvent(key);
    key.type = KEYEVENT_KEYUP;
    host->SendKeyEvent(key);
  };
  // The view's focus came back without a focused field: start from a.
  browser->GetMainFrame()->ExecuteJavaScript(
      "document.getElementById('a').focus();", "", 1);
  client->focus.clear();
  press_tab(0);  // a -> b
  press_tab(0);  // past b: out forward, the page goes on from a
  // The focus leaves through the renderer's page, so unlike the steps above the answer has to be
  // waited for.
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return !client->focus.empty(); }));
  // Two presses give one entry: the first moved from a to b inside the page, and only the second
  // left it.
  EXPECT_EQ(std::vector<std::string>({"take:next"}), client->focus);
  client->focus.clear();
  // One press is enough here, because the page goes on from a, its first field, and Shift+Tab
  // leads out before it.
  press_tab(EVENTFLAG_SHIFT_DOWN);  // before a: out backward
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return !client->focus.empty(); }));
  EXPECT_EQ(std::vector<std::string>({"take:back"}), client->focus);
  browser->GetHost()->CloseBrowser(true);
  ASSERT_TRUE(qor_test::PumpUntil([&]() { return client->before_close == 1; }));
}

}  // namespace
