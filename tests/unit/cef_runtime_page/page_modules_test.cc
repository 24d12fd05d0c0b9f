// The page modules (cef_runtime/src/script/js/) at their own level: a page in
// a frame of the in-process renderer, run by the runtime's V8 over the
// renderer's own natives, with a table of cases per module asserting page
// state and what the page told the renderer.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/unit/cef_runtime_page/page_module_host.h"

namespace cef_runtime {
namespace {

// A script run in a fresh page, then an expression read from it.
struct PageCase {
  // Shown by SCOPED_TRACE when the case fails; it has no effect on the run.
  const char* name;
  // Runs after `log` is set to an empty array on window, so it can push to it. An empty script
  // leaves the page as loaded.
  const char* script;
  // Read after the timers have run, so it sees what callbacks did. Top-level const and let names
  // of the script are still in scope here.
  const char* expression;
  // Compared with the String() of the expression, so null reads "null", while a null inside a
  // joined array reads as nothing.
  const char* expected;
};

// Has a value for each part that location exposes. The port is not the default 80 of http, so it
// stays visible in host and origin.
constexpr char kUrl[] = "http://a.test:8080/dir/page.html?q=1#top";

// Holds one host at a time. Tests that need several pages side by side load them into the host
// from SetUp, while table tests replace the host for each case, which ends the frames of the one
// before.
class PageModulesTest : public ::testing::Test {
 protected:
  void SetUp() override { host_ = std::make_unique<PageModuleHost>(); }
  void TearDown() override { host_.reset(); }

  // A fresh host: its own storage, timers and records.
  void NewHost() {
    // The old host is destroyed before the new one is built; assigning alone would construct the
    // second while the first was still running.
    host_.reset();
    host_ = std::make_unique<PageModuleHost>();
  }
  CefRefPtr<CefFrame> Load(const std::string& html = "<body></body>",
                           const std::string& url = kUrl) {
    std::string error;
    CefRefPtr<CefFrame> frame = host_->Load(url, html, &error);
    // An ASSERT cannot be used in a function that returns a value, so this records the failure and
    // callers assert on the frame they get.
    EXPECT_TRUE(frame) << error;
    return frame;
  }
  // Runs each case in a page of a fresh host: its script, the timers it
  // set (until none is left), then its expression.
  void RunCases(const std::vector<PageCase>& cases,
                const std::string& html = "<body></body>") {
    // A fresh page per case also keeps the scripts' top-level names apart: several cases declare
    // `const id`, and a second declaration in the same context would be a SyntaxError.
    for (const PageCase& test : cases) {
      SCOPED_TRACE(test.name);
      NewHost();
      CefRefPtr<CefFrame> frame = Load(html);
      // A failed ASSERT returns from RunCases, so the remaining cases are skipped, but the calling
      // test goes on.
      ASSERT_TRUE(frame);
      std::string error;
      ASSERT_TRUE(host_->Run(
          frame, std::string("window.log = [];\n") + test.script, &error))
          << error;
      // Fails when a timer is still pending at the limit, for example an interval that was never
      // cleared.
      EXPECT_TRUE(host_->RunAllTimers());
      EXPECT_EQ(test.expected, host_->Evaluate(frame, test.expression));
    }
  }
  // The page's key(kind, keyCode, character) with no modifiers.
  void Key(CefRefPtr<CefFrame> frame,
           const char* kind,
           int key_code,
           int character) {
    // A failed Enter returns before the call, so the Exit below runs only for a context that was
    // entered.
    CefRefPtr<CefV8Context> context = frame->GetV8Context();
    ASSERT_TRUE(context->Enter());
    // The page takes the kind first ("down", "char" or "up"), then the key code, then the
    // character, which callers give as 0 for down and up.
    host_->CallPage(
        frame, "key",
        {CefV8Value::CreateString(kind), CefV8Value::CreateInt(key_code),
         CefV8Value::CreateInt(character)});
    context->Exit();
  }

  std::unique_ptr<PageModuleHost> host_;
};

// Run returns before the first timer is run, so whatever the script and its microtasks log comes
// ahead of timer output. Order among timers is then decided by due time and, for equal times, by
// creation.
TEST_F(PageModulesTest, TimersRunInTheOrderBrowsersRunThem) {
  // In the first case b and c are both due at 20 and a at 0, so a leads and b keeps its place
  // before c. In the microtask case the script finishes first, then the two microtasks run in the
  // order they were queued, then the timer. The interval clears itself inside its third callback,
  // which has already pushed 3. An interval that clearTimeout failed to stop would log ticks and
  // keep RunAllTimers busy until its limit.
  RunCases({
      {"timeouts run by due time, then in the order they were made",
       "setTimeout(() => log.push('b'), 20);"
       "setTimeout(() => log.push('a'), 0);"
       "setTimeout(() => log.push('c'), 20);",
       "log.join()", "a,b,c"},
      {"a microtask runs before any timer",
       "setTimeout(() => log.push('timer'), 0);"
       "queueMicrotask(() => log.push('micro'));"
       "Promise.resolve().then(() => log.push('promise'));"
       "log.push('script');",
       "log.join()", "script,micro,promise,timer"},
      {"an interval repeats until it is cleared",
       "let n = 0;"
       "const id = setInterval(() => { log.push(++n);"
       "  if (n === 3) clearInterval(id); }, 1);",
       "log.join()", "1,2,3"},
      {"a cleared timeout never runs",
       "const id = setTimeout(() => log.push('cleared'), 0);"
       "setTimeout(() => log.push('kept'), 1);"
       "clearTimeout(id);",
       "log.join()", "kept"},
      {"extra arguments reach the callback",
       "setTimeout((a, b) => log.push(a + b), 0, 'x', 'y');", "log.join()",
       "xy"},
      {"a string is code run in the window",
       "setTimeout(\"log.push('code:' + typeof document)\", 0);", "log.join()",
       "code:object"},
      {"an animation frame gets the time since the page began",
       "requestAnimationFrame((t) => log.push(typeof t, t >= 0));",
       "log.join()", "number,true"},
      {"a cancelled animation frame never runs",
       "const id = requestAnimationFrame(() => log.push('frame'));"
       "cancelAnimationFrame(id);"
       "setTimeout(() => log.push('after'), 20);",
       "log.join()", "after"},
      {"a throwing callback does not stop the next one",
       "setTimeout(() => { throw new Error('boom'); }, 0);"
       "setTimeout(() => log.push('next'), 0);",
       "log.join()", "next"},
      {"timer ids are numbers a page can clear with either function",
       "const id = setInterval(() => log.push('tick'), 1);"
       "clearTimeout(id);"
       "log.push(typeof id, id > 0);",
       "log.join()", "number,true"},
      {"queueMicrotask refuses what is not a function",
       "try { queueMicrotask(1); } catch (e) { log.push(e.name); }",
       "log.join()", "TypeError"},
  });
}

// What a timer's callback throws is not the timers module's to report: it is
// the page's uncaught exception, which the renderer reports with its place
// (RendererProcessTest.TimerErrorsReachOnUncaughtException). Later timers
// still run.
TEST_F(PageModulesTest, AThrowingTimerIsLeftToTheRendererAndLaterTimersRun) {
  CefRefPtr<CefFrame> frame = Load();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(host_->Run(frame,
                         "var after = [];\n"
                         "setTimeout(() => {\n"
                         "  throw new RangeError('late'); }, 0);\n"
                         "setTimeout(() => after.push('ran'), 0);"));
  // Both timers are due at 0 and the throwing one was made first, so "ran" shows that its
  // exception did not end the run.
  EXPECT_TRUE(host_->RunAllTimers());
  EXPECT_EQ("ran", host_->Evaluate(frame, "after.join()"));
  // Unlike an exception in an event listener, which arrives as a console line, this one must not
  // pass through the delegate's console.
  EXPECT_TRUE(host_->console().empty());
}

// Values go in as anything and come out as strings, and the same items can be reached by method,
// by property and by index.
TEST_F(PageModulesTest, StorageKeepsStringsPerArea) {
  // Keys are expected as a, b although b was set first, so key() does not follow insertion order;
  // key(5) is null and joins as nothing, hence the trailing comma in "2,a,b,". The quota case
  // stores 5 * 1024 * 1024 + 1 = 5242881 characters and then reads null, so a refused item must
  // not be kept in part.
  RunCases({
      {"an item reads back as a string", "localStorage.setItem('k', 1);",
       "localStorage.getItem('k') + ':' + typeof localStorage.getItem('k')",
       "1:string"},
      {"a missing item is null", "", "localStorage.getItem('none')", "null"},
      {"items are properties too",
       "localStorage.p = 'v'; log.push('p' in localStorage, localStorage.p);"
       "delete localStorage.p; log.push('p' in localStorage);",
       "log.join() + ':' + localStorage.getItem('p')", "true,v,false:null"},
      {"length and key follow the items",
       "localStorage.clear(); localStorage.setItem('b', '2');"
       "localStorage.setItem('a', '1');",
       "[localStorage.length, localStorage.key(0), localStorage.key(1),"
       " localStorage.key(5)].join()",
       "2,a,b,"},
      {"removeItem and clear empty the area",
       "localStorage.setItem('x', '1'); localStorage.setItem('y', '2');"
       "localStorage.removeItem('x'); log.push(localStorage.length);"
       "localStorage.clear();",
       "log.join() + ':' + localStorage.length", "1:0"},
      {"session storage is an area apart from local storage",
       "localStorage.clear(); sessionStorage.setItem('k', 'session');",
       "[localStorage.getItem('k'), sessionStorage.getItem('k'),"
       " sessionStorage instanceof Storage].join()",
       ",session,true"},
      {"a full area refuses the item with QuotaExceededError",
       "try { localStorage.setItem('big', 'x'.repeat(5 * 1024 * 1024 + 1)); }"
       "catch (e) { log.push(e.name); }",
       "log.join() + ':' + localStorage.getItem('big')",
       "QuotaExceededError:null"},
  });
}

// Uses one host throughout, because storage belongs to the host and a new one would start empty.
// Each Load here passes no browser and so creates its own, which is what separates the session
// areas.
TEST_F(PageModulesTest, StorageIsTheOriginsAndSessionStorageTheBrowsers) {
  std::string error;
  CefRefPtr<CefFrame> first = host_->Load("http://a.test/one", "", &error);
  ASSERT_TRUE(first) << error;
  ASSERT_TRUE(host_->Run(first,
                         "localStorage.setItem('k', 'a');"
                         "sessionStorage.setItem('s', 'a');"));
  CefRefPtr<CefFrame> other_origin =
      host_->Load("http://b.test/one", "", &error);
  CefRefPtr<CefFrame> same_origin =
      host_->Load("http://a.test/two", "", &error);
  ASSERT_TRUE(other_origin && same_origin);
  // A null joins as an empty string, so "a|" means that the local item was found and the session
  // item was not.
  const char kRead[] =
      "[localStorage.getItem('k'), sessionStorage.getItem('s')].join('|')";
  EXPECT_EQ("a|a", host_->Evaluate(first, kRead));
  EXPECT_EQ("|", host_->Evaluate(other_origin, kRead));
  // Another browser of the same origin: its local storage, not its session.
  EXPECT_EQ("a|", host_->Evaluate(same_origin, kRead));
}

TEST_F(PageModulesTest, LocationShowsThePartsOfTheAddress) {
  // The scripts are empty, so these read the address as Load set it. The last case compares three
  // ways of asking for the document's address with location.href.
  RunCases({
      {"href", "", "location.href", kUrl},
      {"protocol", "", "location.protocol", "http:"},
      {"host", "", "location.host", "a.test:8080"},
      {"hostname", "", "location.hostname", "a.test"},
      {"port", "", "location.port", "8080"},
      {"pathname", "", "location.pathname", "/dir/page.html"},
      {"search", "", "location.search", "?q=1"},
      {"hash", "", "location.hash", "#top"},
      {"origin", "", "location.origin", "http://a.test:8080"},
      {"the document's URL", "",
       "[document.URL, document.documentURI, String(document.location)]"
       ".every((url) => url === location.href)",
       "true"},
  });
}

// Moves that keep the document: the address, the entry count and the state change while the page
// and its log live on. Relative addresses resolve against the current one, /dir/page.html.
TEST_F(PageModulesTest, LocationAndHistoryMoveWithinTheDocument) {
  // pushState with 'two.html?x' gives /dir/two.html and replaces the whole query, with length
  // going from 1 to 2, while replaceState keeps it at 1. In the back case the entries are
  // page.html, one and two; back() changes the address at once, so /dir/one is logged before the
  // popstate listener adds pop, the state {"n":1} and /dir/one again. Code 18 is the DOMException
  // code of SecurityError, and the length of 1 after it shows that no entry was added.
  RunCases({
      {"a new fragment stays in the document with hashchange",
       "addEventListener('hashchange', () => log.push(location.hash));"
       "location.hash = 'next';",
       "log.join() + ' ' + location.href",
       "#next http://a.test:8080/dir/page.html?q=1#next"},
      {"a fragment alone keeps the path and the query",
       "location.href = '#frag'; history.pushState(null, '', '#step');",
       "[location.pathname, location.search, location.hash].join()",
       "/dir/page.html,?q=1,#step"},
      {"pushState changes the address and adds an entry",
       "history.pushState({n: 1}, '', 'two.html?x');",
       "[location.pathname, location.search, history.length,"
       " history.state.n].join()",
       "/dir/two.html,?x,2,1"},
      {"replaceState changes the address and keeps the entries",
       "history.replaceState({n: 2}, '', '/root');",
       "[location.href, history.length, history.state.n].join()",
       "http://a.test:8080/root,1,2"},
      {"state is copied when it is pushed",
       "const state = {n: 1}; history.pushState(state, '');"
       "state.n = 2;",
       "history.state.n", "1"},
      {"another origin is refused with SecurityError",
       "try { history.pushState(null, '', 'http://b.test/'); }"
       "catch (e) { log.push(e.name, e.code); }",
       "log.join() + ' ' + history.length", "SecurityError,18 1"},
      {"back moves to the entry before, with popstate at the next task",
       "addEventListener('popstate', (e) => log.push('pop',"
       "  JSON.stringify(e.state), location.pathname));"
       "history.pushState({n: 1}, '', 'one');"
       "history.pushState({n: 2}, '', 'two');"
       "history.back(); log.push(location.pathname);",
       "log.join()", "/dir/one,pop,{\"n\":1},/dir/one"},
      {"go past the entries does nothing",
       "addEventListener('popstate', () => log.push('pop'));"
       "history.go(1); history.back();",
       "log.join() + location.pathname", "/dir/page.html"},
  });
  EXPECT_TRUE(host_->navigations().empty());
}

TEST_F(PageModulesTest, LocationHandsOtherTargetsToTheRenderer) {
  // A script that leaves the document and the absolute address the renderer must be asked to load,
  // since the page resolves it first: 'z' becomes /dir/z, '/x?y' replaces path and query, and
  // reload() asks for the current address, fragment included.
  struct Navigation {
    const char* script;
    const char* loaded;
  } const cases[] = {
      {"location.href = 'other.html';", "http://a.test:8080/dir/other.html"},
      {"location.assign('/x?y');", "http://a.test:8080/x?y"},
      {"location.replace('http://b.test/');", "http://b.test/"},
      {"document.location = 'z';", "http://a.test:8080/dir/z"},
      {"location.reload();", kUrl},
  };
  for (const Navigation& navigation : cases) {
    SCOPED_TRACE(navigation.script);
    NewHost();
    CefRefPtr<CefFrame> frame = Load();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(host_->Run(frame, navigation.script));
    // Comparing whole vectors also rules out a second request. No timers are run here, so the
    // request has to be made before Run returns.
    EXPECT_EQ(std::vector<std::string>{navigation.loaded},
              host_->navigations());
    // The document stays until the renderer loads the next.
    EXPECT_EQ(kUrl, host_->Evaluate(frame, "location.href"));
  }
}

// Has its own loop because each case needs the recorder and the element names set up before its
// script. No timers are run, so the events must fire during the focus() or blur() call itself.
TEST_F(PageModulesTest, FocusMovesWithItsEvents) {
  // Offers one element of each kind that matters: two inputs, a disabled button, a div with and
  // one without tabindex, and a link with and one without href.
  const std::string html =
      "<input id=a><input id=b><button id=c disabled>c</button>"
      "<div id=d tabindex=0>d</div><div id=e>e</div>"
      "<a id=f href='#x'>f</a><a id=g>g</a>";
  // Listens in the capture phase because focus and blur do not bubble and would otherwise not
  // reach the document. An entry reads type:target<related, so "blur:a<b" is a losing the focus to
  // b, and "focus:a<" has no related element.
  const std::string record =
      "for (const type of ['focus', 'blur', 'focusin', 'focusout'])"
      "  document.addEventListener(type, (e) => log.push(type + ':' +"
      "    e.target.id + '<' + (e.relatedTarget ? e.relatedTarget.id : '')),"
      "    true);";
  // Setting log.length to 0 drops the events of the first focus(), leaving those of the step under
  // test. A move is expected as blur and focusout on the old element, then focus and focusin on
  // the new one. The hasFocus case filters out the event strings that the recorder mixes in,
  // leaving false and true from before and after a.focus(); the last false is read after blur().
  const std::vector<PageCase> cases = {
      {"focus() fires focus and focusin", "a.focus();",
       "log.join() + ' ' + document.activeElement.id", "focus:a<,focusin:a< a"},
      {"a move blurs the element before",
       "a.focus(); log.length = 0; b.focus();", "log.join()",
       "blur:a<b,focusout:a<b,focus:b<a,focusin:b<a"},
      {"focusing the focused element does nothing",
       "a.focus(); log.length = 0; a.focus();", "log.length", "0"},
      {"blur() leaves the focus nowhere",
       "a.focus(); log.length = 0; a.blur();",
       "log.join() + ' ' + document.activeElement.localName",
       "blur:a<,focusout:a< body"},
      {"a disabled control takes no focus", "c.focus();",
       "log.length + ' ' + document.activeElement.localName", "0 body"},
      {"an element with tabindex takes the focus", "d.focus();",
       "document.activeElement.id", "d"},
      {"a plain element takes no focus", "e.focus();",
       "document.activeElement.localName", "body"},
      {"a link with href takes the focus, one without does not",
       "g.focus(); const first = document.activeElement.localName;"
       "f.focus(); window.result = first + ',' + document.activeElement.id;",
       "result", "body,f"},
      {"hasFocus follows the focus",
       "log.push(document.hasFocus()); a.focus(); "
       "log.push(document.hasFocus());"
       "a.blur();",
       "log.filter((x) => typeof x === 'boolean').join() + ','"
       " + document.hasFocus()",
       "false,true,false"},
  };
  for (const PageCase& test : cases) {
    SCOPED_TRACE(test.name);
    NewHost();
    CefRefPtr<CefFrame> frame = Load(html);
    ASSERT_TRUE(frame);
    // The elements are bound to the names a to g, so a case script can use them but cannot declare
    // those names again.
    ASSERT_TRUE(
        host_->Run(frame, "window.log = [];" + record +
                              "const [a, b, c, d, e, f, g] = ['a', 'b', 'c',"
                              " 'd', 'e', 'f', 'g'].map((id) =>"
                              " document.getElementById(id));" +
                              test.script));
    EXPECT_EQ(test.expected, host_->Evaluate(frame, test.expression));
  }
}

TEST_F(PageModulesTest, TheRendererMovesTheFocusWithoutBeingToldBack) {
  CefRefPtr<CefFrame> frame = Load("<input id=a><input id=b>");
  ASSERT_TRUE(frame);
  ASSERT_TRUE(host_->Run(frame,
                         "window.log = [];"
                         "const a = document.getElementById('a');"
                         "a.addEventListener('blur', () => log.push('blur'));"
                         "a.focus();"));
  // Calls the page directly, as the renderer would. The element must still get its blur event, and
  // the body becomes the active element.
  host_->CallPage(frame, "dropFocus");
  EXPECT_EQ("blur body", host_->Evaluate(frame,
                                         "log.join() + ' ' +"
                                         " document.activeElement.localName"));
  // A focused element that leaves the document loses the focus.
  ASSERT_TRUE(host_->Run(frame,
                         "const b = document.getElementById('b');"
                         "b.focus(); b.remove();"));
  // Nothing in this host drives the page by itself, so the test makes the call that has the page
  // look at its focus again after the removal.
  host_->CallPage(frame, "checkFocus");
  EXPECT_EQ("body false",
            host_->Evaluate(frame,
                            "document.activeElement.localName + ' ' +"
                            " document.hasFocus()"));
}

// The change event belongs to leaving the field, not to typing: the key gives input, and change
// comes once the focus moves, ahead of blur and with the new value already in place.
TEST_F(PageModulesTest, AnEditedFieldCommitsItsValueWhenItLosesTheFocus) {
  CefRefPtr<CefFrame> frame = Load("<input id=a><input id=b>");
  ASSERT_TRUE(frame);
  ASSERT_TRUE(host_->Run(frame,
                         "window.log = [];"
                         "const a = document.getElementById('a');"
                         "a.addEventListener('input', () => log.push('input'));"
                         "a.addEventListener('change', () => log.push("
                         "  'change:' + a.value));"
                         "a.addEventListener('blur', () => log.push('blur'));"
                         "a.focus();"));
  // The letter q typed by the user.
  Key(frame, "down", 81, 0);
  // Carries the character as well as the key code, and so is the step that puts q in the field;
  // down and up pass 0.
  Key(frame, "char", 81, 'q');
  Key(frame, "up", 81, 0);
  // Moving the focus to the other input is what commits the edit.
  ASSERT_TRUE(host_->Run(frame, "document.getElementById('b').focus();"));
  EXPECT_EQ("input,change:q,blur", host_->Evaluate(frame, "log.join()"));
}

// Each call must give exactly one line with the right severity, its arguments joined by single
// spaces.
TEST_F(PageModulesTest, ConsoleLevelsBecomeSeverities) {
  // A console call with the severity and the text that the delegate should receive. Plain objects
  // are written as JSON; one that contains itself cannot be and falls back to [object Object].
  // Errors read as name and message, an element as its markup and a text node as #text.
  struct Line {
    const char* script;
    cef_log_severity_t level;
    const char* text;
  } const cases[] = {
      {"console.log('a', 1, true, null, undefined);", LOGSEVERITY_INFO,
       "a 1 true null undefined"},
      {"console.info('i');", LOGSEVERITY_INFO, "i"},
      {"console.warn('w');", LOGSEVERITY_WARNING, "w"},
      {"console.error('e');", LOGSEVERITY_ERROR, "e"},
      {"console.debug('d');", LOGSEVERITY_DEBUG, "d"},
      {"console.trace('t');", LOGSEVERITY_INFO, "t"},
      {"console.assert(false, 'x', 2);", LOGSEVERITY_ERROR, "x 2"},
      {"console.log({a: [1, 'b']});", LOGSEVERITY_INFO, "{\"a\":[1,\"b\"]}"},
      {"const o = {}; o.o = o; console.log(o);", LOGSEVERITY_INFO,
       "[object Object]"},
      {"console.log(new TypeError('bad'));", LOGSEVERITY_INFO,
       "TypeError: bad"},
      {"const b = document.createElement('b'); b.id = 'x';"
       "b.textContent = 't'; console.log(b, document.createTextNode('n'));",
       LOGSEVERITY_INFO, "<b id=\"x\">t</b> #text"},
  };
  for (const Line& test : cases) {
    SCOPED_TRACE(test.script);
    NewHost();
    CefRefPtr<CefFrame> frame = Load();
    ASSERT_TRUE(frame);
    std::string error;
    ASSERT_TRUE(host_->Run(frame, test.script, &error)) << error;
    // Asserted rather than expected, since the next lines index the first entry.
    ASSERT_EQ(1u, host_->console().size());
    EXPECT_EQ(test.level, host_->console()[0].level);
    EXPECT_EQ(test.text, host_->console()[0].text);
  }
  NewHost();
  CefRefPtr<CefFrame> frame = Load();
  ASSERT_TRUE(frame);
  // An assertion that holds has to stay silent, so the table, which wants one line per script,
  // cannot cover it.
  ASSERT_TRUE(host_->Run(frame, "console.assert(true, 'quiet');"));
  EXPECT_TRUE(host_->console().empty());
}

// Two listeners sit on the same event and the first throws. The exception must neither stop the
// second nor come out of dispatchEvent.
TEST_F(PageModulesTest, AListenerThatThrowsIsReportedAndDispatchGoesOn) {
  CefRefPtr<CefFrame> frame = Load();
  ASSERT_TRUE(frame);
  ASSERT_TRUE(host_->Run(frame,
                         "window.log = [];\n"
                         "document.addEventListener('x', () => {\n"
                         "  throw new SyntaxError('in listener'); });\n"
                         "document.addEventListener('x', () => log.push(2));\n"
                         "log.push(document.dispatchEvent(new Event('x')));"));
  // The 2 comes from the second listener and true from dispatchEvent, which returns false just
  // when a listener cancelled the event.
  EXPECT_EQ("2,true", host_->Evaluate(frame, "log.join()"));
  ASSERT_EQ(1u, host_->console().size());
  EXPECT_EQ("Uncaught SyntaxError: in listener", host_->console()[0].text);
  EXPECT_EQ("test.js", host_->console()[0].source);
  // The script is split with \n so that lines can be counted: the log setup is 1, the
  // addEventListener call 2 and the throw 3. The name test.js is the one Run gives to its scripts.
  EXPECT_EQ(3, host_->console()[0].line);
}

// Encoding takes characters up to U+00FF as bytes. Decoding forgives white space and missing
// padding, but not padding of the wrong length or characters outside the alphabet.
TEST_F(PageModulesTest, Base64IsTheForgivingBase64OfBrowsers) {
  // The bytes ff fe 00 split into the six-bit values 63, 63, 56 and 0, which are written //4A.
  // 'Zg' decodes without padding, yet 'Zg=' is refused because padding, once given, must fill up
  // the group of four. 'Zm9vZ' leaves one character over, whose six bits cannot make a byte. The
  // doubled backslashes leave the escapes for JavaScript to read.
  RunCases({
      {"btoa of nothing", "", "btoa('')", ""},
      {"btoa pads one byte", "", "btoa('f')", "Zg=="},
      {"btoa pads two bytes", "", "btoa('fo')", "Zm8="},
      {"btoa of three bytes", "", "btoa('foo')", "Zm9v"},
      {"btoa of Latin-1", "", "btoa('\\xff\\xfe\\x00')", "//4A"},
      {"btoa refuses characters past Latin-1",
       "try { btoa('\\u20ac'); } catch (e) { log.push(e.name); }", "log.join()",
       "InvalidCharacterError"},
      {"atob", "", "atob('Zm9v')", "foo"},
      {"atob skips white space", "", "atob(' Zm 9v\\n')", "foo"},
      {"atob takes missing padding", "", "atob('Zg')", "f"},
      {"atob gives Latin-1", "",
       "atob('//4A').split('').map((c) =>"
       " c.charCodeAt(0)).join()",
       "255,254,0"},
      {"atob refuses a lone padding",
       "try { atob('Zg='); } catch (e) { log.push(e.name); }", "log.join()",
       "InvalidCharacterError"},
      {"atob refuses a length of 4n+1",
       "try { atob('Zm9vZ'); } catch (e) { log.push(e.name); }", "log.join()",
       "InvalidCharacterError"},
      {"atob refuses other characters",
       "try { atob('Zm9v!'); } catch (e) { log.push(e.name); }", "log.join()",
       "InvalidCharacterError"},
  });
}

TEST_F(PageModulesTest, TextCodecIsUtf8) {
  // Lists the encoded bytes in decimal.
  const char kBytes[] =
      "(text) => Array.from(new TextEncoder().encode(text)).join()";
  // Lists the decoded characters as hexadecimal code points. Array.from walks a string by code
  // point, so a surrogate pair would count as one entry.
  const char kDecode[] =
      "(bytes, options) => Array.from(new TextDecoder('utf-8', options)"
      ".decode(new Uint8Array(bytes))).map((c) => c.codePointAt(0)"
      ".toString(16)).join()";
  // The parentheses let an arrow function be called on the spot by appending an argument list.
  const std::string encode = std::string("(") + kBytes + ")";
  const std::string decode = std::string("(") + kDecode + ")";
  // The c_str() pointers come from temporary strings, which live until the end of this whole
  // statement and so outlast RunCases. Moving the table into a variable of its own would leave
  // them dangling. In the first case a is 97, U+00E9 takes two bytes, U+20AC three and the
  // surrogate pair four, starting at 240. U+FFFD itself encodes as 239,191,189, which is what the
  // lone surrogate turns into before the 120 of x.
  RunCases({
      {"ASCII, two, three and four bytes", "",
       (encode + "('a\\u00e9\\u20ac\\ud83d\\ude00')").c_str(),
       "97,195,169,226,130,172,240,159,152,128"},
      {"a lone surrogate becomes U+FFFD", "", (encode + "('\\ud800x')").c_str(),
       "239,191,189,120"},
      {"the encoding is utf-8", "",
       "new TextEncoder().encoding + new TextDecoder().encoding", "utf-8utf-8"},
      {"a byte order mark is dropped", "",
       (decode + "([0xef, 0xbb, 0xbf, 0x61])").c_str(), "61"},
      {"a bad byte becomes U+FFFD", "", (decode + "([0xff, 0x61])").c_str(),
       "fffd,61"},
      {"an overlong form is refused byte by byte", "",
       (decode + "([0xc0, 0x80])").c_str(), "fffd,fffd"},
      {"a cut sequence becomes U+FFFD", "", (decode + "([0xe2, 0x82])").c_str(),
       "fffd,fffd"},
      {"fatal throws on bad bytes",
       ("try { " + decode +
        "([0xff], {fatal: true}); }"
        "catch (e) { log.push(e.name); }")
           .c_str(),
       "log.join()", "TypeError"},
      {"other encodings are refused",
       "try { new TextDecoder('latin1'); } catch (e) { log.push(e.name); }",
       "log.join()", "RangeError"},
      {"decode of nothing", "", "new TextDecoder().decode()", ""},
      {"a round trip keeps the text", "",
       "new TextDecoder().decode(new TextEncoder().encode('h\\u00e9llo "
       "\\ud83d\\ude00')) === 'h\\u00e9llo \\ud83d\\ude00'",
       "true"},
  });
}

// The delegate records each report as it comes, so dropping repeats is up to the page.
TEST_F(PageModulesTest, TheTitleIsToldOncePerChange) {
  CefRefPtr<CefFrame> frame = Load("<title>First</title>");
  ASSERT_TRUE(frame);
  ASSERT_TRUE(host_->Run(frame,
                         "document.title = 'One'; document.title = 'One';"
                         "document.title = 'Two';"));
  // The second 'One' changes nothing and is not reported, and neither is 'First', which came with
  // the markup. No timers are run, so the reports must come during the assignments.
  EXPECT_EQ((std::vector<std::string>{"One", "Two"}), host_->titles());
  EXPECT_EQ("Two", host_->Evaluate(frame, "document.title"));
}

// These values come from outside the page script: from the renderer, from the arguments of the
// bootstrap and from the host's answers as delegate.
TEST_F(PageModulesTest, TheViewIsTheRenderers) {
  // The user agent is the string that PageModuleHost::Load hands to BootstrapPage. The state is
  // complete because Load has already fired both load events, and the box is all zeros because
  // ElementBox answers false.
  RunCases({
      {"the view's width", "", "innerWidth", "800"},
      {"the height of a frame not laid out", "", "innerHeight", "600"},
      {"the user agent", "", "navigator.userAgent", "page module test"},
      {"the document's view is the window", "",
       "document.defaultView === window", "true"},
      {"the document is loaded", "", "document.readyState", "complete"},
      {"an element not laid out has an empty box", "",
       "JSON.stringify(document.body.getBoundingClientRect())",
       "{\"x\":0,\"y\":0,\"left\":0,\"top\":0,\"width\":0,\"height\":0,"
       "\"right\":0,\"bottom\":0}"},
  });
}

}  // namespace
}  // namespace cef_runtime
