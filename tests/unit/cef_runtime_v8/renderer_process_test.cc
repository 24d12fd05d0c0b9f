// The renderer loop over a real channel pair: the test plays the browser
// process, the renderer runs on its own thread (the only thread that uses
// V8 in this test process).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <thread>

#include "include/cef_app.h"
#include "include/cef_origin_whitelist.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_message_router.h"
#include "ipc/channel.h"
#include "ipc/control_messages.h"
#include "ipc/message_router_protocol.h"
#include "renderer/renderer_main.h"
#include "tests/unit/cef_runtime_v8/test_support.h"

namespace cef_runtime_v8_test {
namespace {

using cef_runtime::ipc::Channel;
using cef_runtime::ipc::Envelope;
using cef_runtime::ipc::EnvelopeKind;
namespace ipc = cef_runtime::ipc;

// A function body that does nothing (for functions made in callbacks).
class NoOpHandler : public CefV8Handler {
 public:
  bool Execute(const CefString&,
               CefRefPtr<CefV8Value>,
               const CefV8ValueList&,
               CefRefPtr<CefV8Value>&,
               CefString&) override {
    // True reports the call as handled. The handler only serves to see whether CreateFunction
    // succeeds.
    return true;
  }
  IMPLEMENT_REFCOUNTING(NoOpHandler);
};

// Sends "task" with where it ran, as a task posted to TID_RENDERER.
class ReportTask : public CefTask {
 public:
  // `posted_from` tells the two tasks apart at the receiving end, since both run on the same
  // thread and send the same message name.
  ReportTask(CefRefPtr<CefBrowser> browser, const std::string& posted_from)
      : browser_(browser), posted_from_(posted_from) {}
  void Execute() override {
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create("task");
    message->GetArgumentList()->SetString(0, posted_from_);
    // Measured when the task runs, not when it is posted, so it shows which thread executed it.
    // The test reads the slots by number: 0 is the origin, 1 this flag.
    message->GetArgumentList()->SetBool(1, CefCurrentlyOn(TID_RENDERER));
    browser_->SendProcessMessage(PID_BROWSER, message);
  }

 private:
  CefRefPtr<CefBrowser> browser_;
  std::string posted_from_;
  IMPLEMENT_REFCOUNTING(ReportTask);
};

std::string Flag(bool value) {
  return value ? "1" : "0";
}

// Records the handler callbacks (on the renderer thread; read after join)
// and runs a message router like the system's render delegate. What the
// callbacks observe of the thread and the V8 context goes to separate
// "check:" lines.
class App : public CefApp, public CefRenderProcessHandler {
 public:
  // One object is both the app and its handler, so all callbacks record into the same event list
  // that SetUp writes out afterwards.
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override {
    return this;
  }
  void OnRenderThreadCreated(CefRefPtr<CefListValue> extra_info) override {
    // The first slot of the extra info becomes the suffix, so a list holding "extra" gives
    // "thread:extra" and an empty list gives just "thread:".
    Add("thread:" + (extra_info->GetSize() ? extra_info->GetString(0).ToString()
                                           : std::string()));
  }
  void OnWebKitInitialized() override {
    Add("webkit");
    // The context and message callbacks use router_ without a null check, so it has to be made
    // here, before the first browser exists. The default configuration supplies the names cefQuery
    // and cefQueryCancel that the query page calls.
    router_ = CefMessageRouterRendererSide::Create(CefMessageRouterConfig());
  }
  void OnBrowserCreated(CefRefPtr<CefBrowser> browser) override {
    Add("browser+" + std::to_string(browser->GetIdentifier()));
    Add("check:on-renderer=" + Flag(CefCurrentlyOn(TID_RENDERER)) +
        " on-ui=" + Flag(CefCurrentlyOn(TID_UI)));
    // Records only whether the post was accepted. That the task ran, and where, comes back in its
    // own "task" message.
    Add("check:post-same=" +
        Flag(CefPostTask(TID_RENDERER, new ReportTask(browser, "same"))));
    bool posted = false;
    std::thread other([&posted, browser] {
      // True needs both a successful post and a thread that is not TID_RENDERER, so "post-other=1"
      // also shows that other threads are told apart from the renderer's.
      posted = CefPostDelayedTask(TID_RENDERER,
                                  new ReportTask(browser, "other"), 1) &&
               !CefCurrentlyOn(TID_RENDERER);
    });
    // The lambda writes `posted` through a reference, so the thread must have ended before the
    // value is read and before the variable goes out of scope.
    other.join();
    Add("check:post-other=" + Flag(posted));
  }
  void OnBrowserDestroyed(CefRefPtr<CefBrowser> browser) override {
    Add("browser-" + std::to_string(browser->GetIdentifier()));
  }
  void OnContextCreated(CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    // Runs before any page script: the page sees the marker.
    frame->ExecuteJavaScript("navigator.isSecureBrowser = true;",
                             frame->GetURL(), 0);
    // The router has to see the context before the page's scripts run: query.html calls cefQuery
    // from an inline script during the load.
    router_->OnContextCreated(browser, frame, context);
    Add(std::string("context+") + (frame->IsMain() ? "main" : "sub"));
    AddContextCheck("created", context);
  }
  void OnContextReleased(CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    // The router hears of each release as it does of each creation, while the context is still
    // entered, as the check below records.
    router_->OnContextReleased(browser, frame, context);
    Add(std::string("context-") + (frame->IsMain() ? "main" : "sub"));
    AddContextCheck("released", context);
  }
  void OnUncaughtException(CefRefPtr<CefBrowser>,
                           CefRefPtr<CefFrame>,
                           CefRefPtr<CefV8Context>,
                           CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace>) override {
    // The message already carries its "Uncaught " prefix, so a line reads "error:Uncaught
    // ReferenceError: ...".
    Add("error:" + exception->GetMessage().ToString());
  }
  void OnFocusedNodeChanged(CefRefPtr<CefBrowser> browser,
                            CefRefPtr<CefFrame>,
                            CefRefPtr<CefDOMNode> node) override {
    // The node is turned into text right here because a CefDOMNode must not be used after the
    // callback. A focused text field with id "name" gives "focus:name:editable", a button
    // "focus:go:fixed", and a null node "focus:none".
    std::string text = "focus:";
    text += node ? node->GetElementAttribute("id").ToString() + ":" +
                       (node->IsEditable() ? "editable" : "fixed")
                 : "none";
    Add(text);
    CefRefPtr<CefProcessMessage> message =
        CefProcessMessage::Create("FocusedNode");
    // Sent as well as recorded: the event list reaches the test only after the renderer has ended,
    // while the message lets it follow focus during the run.
    message->GetArgumentList()->SetString(0, text);
    browser->SendProcessMessage(PID_BROWSER, message);
  }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source,
                                CefRefPtr<CefProcessMessage> message) override {
    // The router goes first, so the messages it consumes, such as query answers, leave no
    // "message:" line.
    if (router_->OnProcessMessageReceived(browser, source, message))
      return true;
    Add("message:" + message->GetName().ToString());
    if (message->GetName() == "echo") {
      CefRefPtr<CefProcessMessage> reply = CefProcessMessage::Create("echoed");
      // The received list is nested whole in slot 0 rather than spread over the reply, so the test
      // finds its slots under GetList(0) with their original numbers.
      reply->GetArgumentList()->SetList(0, message->GetArgumentList()->Copy());
      browser->SendProcessMessage(PID_BROWSER, reply);
      return true;
    }
    return false;
  }

  std::vector<std::string> Events() {
    std::lock_guard<std::mutex> lock(mutex_);
    return events_;
  }

 private:
  void AddContextCheck(const std::string& callback,
                       CefRefPtr<CefV8Context> context) {
    // Null when no context is entered, hence the test before IsSame. CreateFunction needs an
    // entered context as well, so its result shows that the context is usable and not merely
    // reported.
    CefRefPtr<CefV8Context> entered = CefV8Context::GetEnteredContext();
    Add("check:" + callback + " in-context=" + Flag(CefV8Context::InContext()) +
        " entered=" + Flag(entered && entered->IsSame(context)) + " function=" +
        Flag(CefV8Value::CreateFunction("f", new NoOpHandler()) != nullptr));
  }
  void Add(const std::string& event) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_.push_back(event);
  }
  std::mutex mutex_;
  std::vector<std::string> events_;
  CefRefPtr<CefMessageRouterRendererSide> router_;
  IMPLEMENT_REFCOUNTING(App);
};

std::string WriteFile(const std::string& name, const std::string& text) {
  // The process id keeps test processes that run at the same time from overwriting each other's
  // pages. LoadsFramesRunsScriptsAndExits spells out the same "r2_PID_" prefix in its iframe
  // address, so the two must change together.
  std::string path =
      ::testing::TempDir() + "/r2_" + std::to_string(getpid()) + "_" + name;
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // path is returned.
  std::ofstream(path) << text;
  return path;
}

// The renderer runs in a forked child (V8 lives there); its handler events
// come back through a file written when the renderer returns.
class RendererProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::unique_ptr<Channel> renderer_end;
    // The pair must exist before the fork, so that parent and child each inherit an end of the
    // same connection.
    ASSERT_TRUE(Channel::CreatePair(&browser_, &renderer_end));
    // Built before the fork so that both processes hold the same path; calling getpid() in the
    // child would give another one. The test name separates tests that run in one process.
    events_path_ =
        ::testing::TempDir() + "/r2_events_" + std::to_string(getpid()) + "_" +
        ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Inherited by the renderer child (answers "rt.query_whitelist").
    CefClearCrossOriginWhitelist();
    // After the fork an entry added here would stay in the parent. The clear before it drops what
    // an earlier test in this process added, as ReloadBlurAndWhitelist expects exactly one entry.
    CefAddCrossOriginWhitelistEntry("https://a.example", "https", "b.example",
                                    true);
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      // The child gives up its inherited copy of the browser's end. While it held one, closing the
      // parent's copy would not end the connection, which ExitsWhenTheBrowserGoes and TearDown
      // count on.
      browser_.reset();
      CefRefPtr<App> app = new App();
      const int status =
          cef_runtime::RunRendererMain(std::move(renderer_end), app.get());
      // Written only once the renderer loop has returned, so Events() and Checks() have something
      // to read only after Join().
      std::ofstream out(events_path_);
      for (const auto& event : app->Events())
        out << event << "\n";
      // _exit runs no destructors, so the stream must be closed by hand or its buffered lines
      // would be lost.
      out.close();
      // Leaves without returning into the test framework, which would otherwise carry on with the
      // test in the child too. The status is what Join() reports.
      _exit(status);
    }
  }
  void TearDown() override {
    // Still positive when a test stopped early at a failed ASSERT. Closing the channel then makes
    // the renderer end, so that Join() does not wait forever; after an earlier Join() the value is
    // -1 and nothing is left to do.
    if (child_ > 0) {
      browser_->Close();
      Join();
    }
    std::remove(events_path_.c_str());
  }

  // Waits for the renderer to end; its exit status.
  int Join() {
    int status = 0;
    // A second call returns the saved status instead of waiting for a process that has already
    // been reaped.
    if (child_ <= 0)
      return status_;
    waitpid(child_, &status, 0);
    child_ = -1;
    // A renderer killed by a signal gives -1, which matches none of the statuses the tests expect
    // (0, 1 and 3).
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }
  // The handler callbacks, without the "check:" lines.
  std::vector<std::string> Events() { return Lines(false); }
  // What the callbacks observed (the "check:" lines, without the prefix).
  std::vector<std::string> Checks() { return Lines(true); }
  std::vector<std::string> Lines(bool checks) {
    std::vector<std::string> lines;
    std::ifstream in(events_path_);
    for (std::string line; std::getline(in, line);) {
      const bool check = line.rfind("check:", 0) == 0;
      // 6 is the length of "check:", so "check:post-same=1" is returned as "post-same=1" to
      // Checks() and left out of Events().
      if (check == checks)
        lines.push_back(check ? line.substr(6) : line);
    }
    return lines;
  }

  CefRefPtr<CefListValue> List(std::vector<std::string> strings) {
    CefRefPtr<CefListValue> list = CefListValue::Create();
    for (size_t i = 0; i < strings.size(); ++i)
      list->SetString(i, strings[i]);
    return list;
  }
  // The tests use browser id 0 for messages to the process itself (init, exit, whitelist query)
  // and the browser's own id for the rest. A failed ASSERT here returns only from this helper; the
  // calling test goes on.
  void Send(int browser_id,
            const std::string& name,
            CefRefPtr<CefListValue> args,
            EnvelopeKind kind = EnvelopeKind::kControl) {
    Envelope envelope;
    envelope.kind = kind;
    envelope.browser_id = browser_id;
    envelope.name = name;
    envelope.args = args;
    ASSERT_TRUE(browser_->Send(envelope));
  }
  // Waits (generously) for an envelope named `name`; keeps all it reads.
  bool WaitFor(const std::string& name, Envelope* out = nullptr) {
    // 300 rounds of up to 100 ms each bound the wait at about 30 seconds.
    for (int waited = 0; waited < 300; ++waited) {
      for (size_t i = seen_; i < received_.size(); ++i) {
        if (received_[i].name == name) {
          // The next search starts behind the match, so everything before it is passed over for
          // good. If a console line and a load end arrive in that order, waiting for the load end
          // moves seen_ to 2, and the console line can no longer be waited for. Waits must
          // therefore follow the order of arrival; two waits for one name give two successive
          // envelopes.
          seen_ = i + 1;
          if (out)
            *out = received_[i];
          return true;
        }
      }
      if (!browser_->WaitReadable(100))
        continue;
      // When reading fails, the search gives up only if nothing unexamined is left; envelopes that
      // came in with the last read are still looked through in the next round.
      if (!browser_->ReadAvailable(&received_) && received_.size() == seen_)
        return false;
    }
    return false;
  }
  std::vector<std::string> Console() {
    std::vector<std::string> lines;
    // Goes over everything read so far regardless of seen_, so lines that WaitFor passed over are
    // still found. It reads nothing from the channel itself.
    for (const auto& e : received_) {
      if (e.name == ipc::kConsole)
        lines.push_back(e.args->GetString(ipc::kConsoleMessage).ToString());
    }
    return lines;
  }

  std::unique_ptr<Channel> browser_;
  pid_t child_ = -1;
  int status_ = -100;
  // Read by the parent, written by the child; removed in TearDown.
  std::string events_path_;
  std::vector<Envelope> received_;
  size_t seen_ = 0;
};

TEST_F(RendererProcessTest, LoadsFramesRunsScriptsAndExits) {
  // One level below the main page, `parent` is another window and `top` is that same parent, so
  // the expected line is "sub true true true".
  const std::string sub =
      WriteFile("sub.html",
                "<html><body><input id='inner'><script>"
                "console.log('sub ' + navigator.isSecureBrowser + ' ' +"
                " (parent !== window) + ' ' + (top === parent));"
                "</script></body></html>");
  const std::string main = WriteFile(
      "main.html",
      // Rows 20 px high from the top: banner, name, go, then the frame
      // (on the markup's first line: the script's line numbers stay).
      "<html><head><title>T</title><style>body { margin: 0 } "
      "#banner, #name, #go, iframe { position: absolute; left: 0; "
      "width: 100%; height: 20px; margin: 0; padding: 0; border: 0 } "
      "#name { top: 20px } #go { top: 40px } iframe { top: 60px }"
      "</style></head><body>\n"
      "<div id='banner'>hello</div>\n"
      "<input id='name' type='text' value='v'>\n"
      "<button id='go'>Go</button>\n"
      "<iframe src='r2_" +
          std::to_string(getpid()) +
          "_sub.html'></iframe>\n"
          "<script>\n"
          "console.warn('main', navigator.isSecureBrowser, document.title,\n"
          "  document.getElementById('name').value,\n"
          "  document.getElementById('go').getBoundingClientRect().top,\n"
          "  location.href.indexOf('file://') === 0, self === window);\n"
          "setTimeout(function(a) { console.log('timer ' + a); }, 5, 'x');\n"
          "var n = 0; var t = setInterval(function() {\n"
          "  if (++n === 3) { clearInterval(t); console.log('interval done'); "
          "}\n"
          "}, 1);\n"
          "window.addEventListener('load', function() { console.log('loaded'); "
          "});\n"
          "undefinedFunction();\n"
          "</script></body></html>");

  CefRefPtr<CefListValue> init = CefListValue::Create();
  // The extra info is a list inside the init list; its first string comes back as the
  // "thread:extra" event.
  init->SetList(ipc::kInitExtraInfo, List({"extra"}));
  Send(0, ipc::kInit, init);
  Send(7, ipc::kCreateBrowser, List({"file://" + main}));

  Envelope end;
  ASSERT_TRUE(WaitFor(ipc::kLoadEnd, &end));  // the sub-frame first
  EXPECT_FALSE(end.args->GetBool(ipc::kLoadEndIsMain));
  ASSERT_TRUE(WaitFor(ipc::kLoadEnd, &end));
  EXPECT_TRUE(end.args->GetBool(ipc::kLoadEndIsMain));
  EXPECT_EQ(200, end.args->GetInt(ipc::kLoadEndHttpStatus));
  EXPECT_EQ(7, end.browser_id);
  // Kept to address the main frame when script is sent to it further down.
  const std::string main_frame_id =
      end.args->GetString(ipc::kLoadEndFrameId).ToString();

  // Process messages both ways keep their slot types.
  CefRefPtr<CefListValue> payload = CefListValue::Create();
  payload->SetInt(0, 5);
  payload->SetDouble(1, 2.5);
  payload->SetBool(2, true);
  payload->SetString(3, "s");
  Send(7, "echo", payload, EnvelopeKind::kProcessMessage);
  Envelope echoed;
  ASSERT_TRUE(WaitFor("echoed", &echoed));
  EXPECT_EQ(EnvelopeKind::kProcessMessage, echoed.kind);
  CefRefPtr<CefListValue> back = echoed.args->GetList(0);
  ASSERT_TRUE(back);
  // The types are compared and not only the values: an int 5 that came back as a double would fail
  // here.
  EXPECT_EQ(VTYPE_INT, back->GetType(0));
  EXPECT_EQ(VTYPE_DOUBLE, back->GetType(1));
  EXPECT_EQ(VTYPE_BOOL, back->GetType(2));
  EXPECT_EQ("s", back->GetString(3).ToString());

  // Clicks focus the element the layout has under the point.
  auto click = [this](int x, int y) {
    CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
    params->SetInt(ipc::kInputKeyX, x);
    params->SetInt(ipc::kInputKeyY, y);
    // Only the press is sent, with no release after it; the focus has to move on the press alone.
    params->SetBool(ipc::kInputKeyMouseUp, false);
    CefRefPtr<CefListValue> args = CefListValue::Create();
    args->SetString(ipc::kInputKind, ipc::kInputKindMouseClick);
    args->SetDictionary(ipc::kInputParams, params);
    Send(7, ipc::kInput, args);
  };
  Envelope focus;
  // With rows 20 px high, #name covers y from 20 to 40 and #go from 40 to 60, so 25 and 45 fall
  // inside them. The frame ends at 80, far above the 500 used for the empty area.
  click(10, 25);  // #name
  ASSERT_TRUE(WaitFor("FocusedNode", &focus));
  EXPECT_EQ("focus:name:editable", focus.args->GetString(0).ToString());
  click(10, 45);  // #go
  ASSERT_TRUE(WaitFor("FocusedNode", &focus));
  EXPECT_EQ("focus:go:fixed", focus.args->GetString(0).ToString());
  click(10, 500);  // below every element
  ASSERT_TRUE(WaitFor("FocusedNode", &focus));
  EXPECT_EQ("focus:none", focus.args->GetString(0).ToString());

  // Script from the browser, in the main frame by id; page focus().
  CefRefPtr<CefListValue> js = CefListValue::Create();
  // Focus was just cleared by the click on the empty area, so focusing #name again is a change and
  // gives a new FocusedNode message.
  js->SetString(ipc::kExecuteJsFrameId, main_frame_id);
  js->SetString(ipc::kExecuteJsCode,
                "document.getElementById('name').focus();"
                "console.log('active ' + document.activeElement.id);");
  js->SetString(ipc::kExecuteJsUrl, "inject.js");
  js->SetInt(ipc::kExecuteJsLine, 1);
  Send(7, ipc::kExecuteJs, js);
  ASSERT_TRUE(WaitFor("FocusedNode", &focus));
  EXPECT_EQ("focus:name:editable", focus.args->GetString(0).ToString());

  // Timers fire from the loop.
  Envelope console;
  // The lines are looked for before waiting, because earlier waits may have read them already and
  // WaitFor would not return them again. The loop itself asserts nothing; the checks on the
  // collected lines do.
  for (int i = 0; i < 20; ++i) {
    const auto lines = Console();
    if (std::count(lines.begin(), lines.end(), "interval done") &&
        std::count(lines.begin(), lines.end(), "timer x"))
      break;
    WaitFor(ipc::kConsole, &console);
  }

  Send(0, ipc::kExit, [] {
    CefRefPtr<CefListValue> args = CefListValue::Create();
    // A status other than 0, and other than the 1 that a closed channel gives, shows that the
    // value in the message is what the process exits with.
    args->SetInt(ipc::kExitStatus, 3);
    return args;
  }());
  EXPECT_EQ(3, Join());
  // Console output sent shortly before the exit can still be in the channel, so it is drained
  // before the lines are judged.
  while (browser_->WaitReadable(0) && browser_->ReadAvailable(&received_)) {
  }

  const std::vector<std::string> lines = Console();
  auto has = [&lines](const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };
  EXPECT_TRUE(has("sub true true true"));
  // The 40 is the top of #go, two rows of 20 px down, so the page's script sees the same layout
  // that the clicks were aimed at.
  EXPECT_TRUE(has("main true T v 40 true true"));
  EXPECT_TRUE(has("Uncaught ReferenceError: undefinedFunction is not defined"));
  EXPECT_TRUE(has("loaded"));
  EXPECT_TRUE(has("timer x"));
  EXPECT_TRUE(has("interval done"));
  EXPECT_TRUE(has("active name"));
  for (const auto& e : received_) {
    if (e.name == ipc::kConsole &&
        e.args->GetString(ipc::kConsoleMessage).ToString().rfind("main", 0) ==
            0) {
      EXPECT_EQ(LOGSEVERITY_WARNING, e.args->GetInt(ipc::kConsoleLevel));
      // The warn call is on the seventh line of the page, after the head, banner, input, button,
      // iframe and script tag lines. A line added above it in the markup changes this number.
      EXPECT_EQ(7, e.args->GetInt(ipc::kConsoleLine));
    }
  }

  // Handler order: the main frame's context before its scripts (and their
  // error), the sub-frame's after them.
  const std::vector<std::string> events = Events();
  const std::vector<std::string> expected_start = {
      "thread:extra",
      "webkit",
      "browser+7",
      "context+main",
      "error:Uncaught ReferenceError: undefinedFunction is not defined",
      "context+sub"};
  // Stops the test before the iterators below run past the end; the 6 there is the size of
  // expected_start.
  ASSERT_GE(events.size(), expected_start.size());
  EXPECT_EQ(expected_start,
            std::vector<std::string>(events.begin(), events.begin() + 6));
  // Taking down runs inside out: the sub-frame's context, then the main frame's, then the browser.
  // The exit message alone brings this about, as no close was sent.
  const std::vector<std::string> expected_end = {"context-sub", "context-main",
                                                 "browser-7"};
  EXPECT_EQ(expected_end,
            std::vector<std::string>(events.end() - 3, events.end()));
}

TEST_F(RendererProcessTest, QueriesTravelThroughTheRouter) {
  const std::string page = WriteFile(
      "query.html",
      "<script>\n"
      "var id = cefQuery({request: 'hello', persistent: false,\n"
      "  onSuccess: function(r) { console.log('success ' + r); },\n"
      "  onFailure: function(c, m) { console.log('failure ' + c + m); }});\n"
      "var gone = cefQuery({request: 'cancel me'});\n"
      "console.log('cancel ' + cefQueryCancel(gone) + ' ' + "
      "cefQueryCancel(99));\n"
      "try { cefQuery('bad'); } catch (e) { console.log(e.message); }\n"
      "</script>");
  Send(0, ipc::kInit, List({}));
  Send(3, ipc::kCreateBrowser, List({"file://" + page}));
  Envelope query;
  // The page sends two queries under this name. The first to arrive is "hello"; the wait for the
  // cancel message then passes over the second.
  ASSERT_TRUE(WaitFor("cefQueryMsg", &query));
  namespace rp = cef_runtime::router_protocol;
  EXPECT_EQ("hello", query.args->GetString(rp::kQueryRequest).ToString());
  EXPECT_FALSE(query.args->GetBool(rp::kQueryPersistent));
  Envelope cancel;
  ASSERT_TRUE(WaitFor("cefQueryCancelMsg", &cancel));
  ASSERT_TRUE(WaitFor(ipc::kLoadEnd));

  CefRefPtr<CefListValue> answer = CefListValue::Create();
  // The answer carries back both ids from the query, which is how the router finds the callbacks
  // it belongs to.
  answer->SetInt(rp::kAnswerContextId, query.args->GetInt(rp::kQueryContextId));
  answer->SetInt(rp::kAnswerRequestId, query.args->GetInt(rp::kQueryRequestId));
  answer->SetBool(rp::kAnswerSuccess, true);
  answer->SetString(rp::kAnswerResponse, "world");
  Send(3, "cefQueryMsg", answer, EnvelopeKind::kProcessMessage);
  // A second answer for the finished query is dropped.
  Send(3, "cefQueryMsg", answer->Copy(), EnvelopeKind::kProcessMessage);
  for (int i = 0; i < 20; ++i) {
    const auto lines = Console();
    if (std::count(lines.begin(), lines.end(), "success world"))
      break;
    WaitFor(ipc::kConsole);
  }
  const auto lines = Console();
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "success world"));
  // The first cancel names a pending query and gives true; 99 is an id that was never handed out
  // and gives false.
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "cancel true false"));
  EXPECT_EQ(1, std::count(lines.begin(), lines.end(),
                          "Invalid arguments; expecting a single object"));
}

// As cef_task.h and the render process handler's documentation say: the
// renderer's main thread is TID_RENDERER and runs tasks posted from any
// thread, and OnContextCreated/OnContextReleased run with their context
// entered, so that functions can be made there.
TEST_F(RendererProcessTest, MainThreadIsTidRendererAndContextsAreEntered) {
  Send(0, ipc::kInit, List({}));
  Send(1, ipc::kCreateBrowser, List({"about:blank"}));
  // The load runs within the create; the tasks in a later pass.
  ASSERT_TRUE(WaitFor(ipc::kLoadEnd));
  Envelope first;
  Envelope second;
  ASSERT_TRUE(WaitFor("task", &first));
  ASSERT_TRUE(WaitFor("task", &second));
  // Compared as a set because the order of the two tasks is not under test; two tasks from the
  // same origin would leave one element and fail.
  std::set<std::string> posted_from = {first.args->GetString(0).ToString(),
                                       second.args->GetString(0).ToString()};
  EXPECT_EQ(std::set<std::string>({"same", "other"}), posted_from);
  EXPECT_TRUE(first.args->GetBool(1));
  EXPECT_TRUE(second.args->GetBool(1));
  Send(1, ipc::kCloseBrowser, List({}));
  Send(0, ipc::kExit, [] {
    CefRefPtr<CefListValue> args = CefListValue::Create();
    args->SetInt(ipc::kExitStatus, 0);
    return args;
  }());
  EXPECT_EQ(0, Join());
  // about:blank has no sub-frame, so exactly one context is created and one released. The first
  // three lines come from OnBrowserCreated, which runs before the context exists.
  const std::vector<std::string> expected = {
      "on-renderer=1 on-ui=0",
      "post-same=1",
      "post-other=1",
      "created in-context=1 entered=1 function=1",
      "released in-context=1 entered=1 function=1",
  };
  EXPECT_EQ(expected, Checks());
}

TEST_F(RendererProcessTest, ExitsWhenTheBrowserGoes) {
  Send(0, ipc::kInit, List({}));
  Send(1, ipc::kCreateBrowser, List({"about:blank"}));
  ASSERT_TRUE(WaitFor(ipc::kLoadEnd));
  // No exit message was sent, so the lost connection alone must end the loop, and it does so with
  // status 1.
  browser_->Close();
  EXPECT_EQ(1, Join());
  const std::vector<std::string> events = Events();
  ASSERT_FALSE(events.empty());
  // The browser's destruction is still reported as the last event, so a closed channel goes
  // through the orderly shutdown and not an abrupt exit.
  EXPECT_EQ("browser-1", events.back());
}

TEST_F(RendererProcessTest, ReloadBlurAndWhitelist) {
  const std::string page =
      WriteFile("reload.html",
                "<body><textarea id='t'></textarea><script>"
                "document.getElementById('t').focus();</script></body>");
  Send(0, ipc::kInit, List({}));
  Send(2, ipc::kCreateBrowser, List({"file://" + page}));
  Envelope focus;
  // The page focuses the field from its own script during the load, so this message comes before
  // the load end and has to be waited for first.
  ASSERT_TRUE(WaitFor("FocusedNode", &focus));
  EXPECT_EQ("focus:t:editable", focus.args->GetString(0).ToString());
  ASSERT_TRUE(WaitFor(ipc::kLoadEnd));

  // The view losing focus blurs the element.
  CefRefPtr<CefDictionaryValue> params = CefDictionaryValue::Create();
  params->SetBool(ipc::kInputKeySetFocus, false);
  CefRefPtr<CefListValue> input = CefListValue::Create();
  input->SetString(ipc::kInputKind, ipc::kInputKindFocus);
  input->SetDictionary(ipc::kInputParams, params);
  Send(2, ipc::kInput, input);
  ASSERT_TRUE(WaitFor("FocusedNode", &focus));
  EXPECT_EQ("focus:none", focus.args->GetString(0).ToString());

  // A reload releases the old context and makes a new one.
  Send(2, ipc::kReload, List({}));
  // The first load end was consumed above, so this wait can only be met by the one from the
  // reload.
  ASSERT_TRUE(WaitFor(ipc::kLoadEnd));

  Send(0, ipc::kQueryWhitelist, List({}));
  Envelope whitelist;
  ASSERT_TRUE(WaitFor(ipc::kWhitelist, &whitelist));
  CefRefPtr<CefListValue> entries =
      whitelist.args->GetList(ipc::kWhitelistEntries);
  ASSERT_TRUE(entries);
  // The entry is the one added in SetUp before the fork, which shows that the renderer answers
  // from the table it inherited.
  ASSERT_EQ(1u, entries->GetSize());
  CefRefPtr<CefDictionaryValue> entry = entries->GetDictionary(0);
  EXPECT_EQ("https://a.example",
            entry->GetString(ipc::kWhitelistKeySourceOrigin).ToString());
  EXPECT_TRUE(entry->GetBool(ipc::kWhitelistKeyAllowTargetSubdomains));

  CefRefPtr<CefListValue> exit_args = CefListValue::Create();
  exit_args->SetInt(ipc::kExitStatus, 0);
  Send(0, ipc::kExit, exit_args);
  EXPECT_EQ(0, Join());
  const std::vector<std::string> events = Events();
  // One context is for the first load and one for the reload. The second release comes from the
  // exit, so the counts are even only once the renderer has ended.
  EXPECT_EQ(2, std::count(events.begin(), events.end(), "context+main"));
  EXPECT_EQ(2, std::count(events.begin(), events.end(), "context-main"));
}

}  // namespace
}  // namespace cef_runtime_v8_test
