// Browser side of the message router against a fake browser that records
// what would go to the renderer.
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "browser/message_loop.h"
#include "gtest/gtest.h"
#include "include/cef_browser.h"
#include "include/cef_task.h"
#include "include/wrapper/cef_message_router.h"
#include "tests/support/fake_browser.h"

namespace {

using qor_test::FakeBrowser;
using qor_test::FakeFrame;

// Takes queries whose request starts with its prefix; answers "now:" ones
// at once and keeps the others' callbacks.
class TestHandler : public CefMessageRouterBrowserSide::Handler {
 public:
  explicit TestHandler(const std::string& prefix) : prefix_(prefix) {}
  // Returning false passes the query on to the next handler. Returning true claims it, and the
  // callback must then be answered or kept.
  bool OnQuery(CefRefPtr<CefBrowser>,
               CefRefPtr<CefFrame> frame,
               int64 query_id,
               const CefString& request,
               bool,
               CefRefPtr<Callback> callback) override {
    // An EXPECT does not end the method, so the frame is tested again below before it is used. The
    // frame is noted before the prefix is compared, so even a query this handler turns down leaves
    // an entry in `frames`.
    EXPECT_TRUE(frame);
    if (frame)
      frames[query_id] =
          frame->IsMain() ? "main" : std::to_string(frame->GetIdentifier());
    const std::string r = request.ToString();
    // A request shorter than the prefix does not match. An empty prefix compares no characters and
    // so takes every request, which the test with custom names relies on.
    if (r.compare(0, prefix_.size(), prefix_) != 0)
      return false;
    // With the prefix "b:" the request "b:now" is answered at once with "answer:b:now", while
    // "b:later" would be held.
    if (r == prefix_ + "now")
      callback->Success("answer:" + r);
    else
      held[query_id] = callback;
    return true;
  }
  void OnQueryCanceled(CefRefPtr<CefBrowser>,
                       CefRefPtr<CefFrame>,
                       int64 query_id) override {
    // A list rather than a set, so a query cancelled twice would show as two entries. Dropping the
    // held callback afterwards does nothing if the id is not there.
    canceled.push_back(query_id);
    held.erase(query_id);
  }
  // Keyed by the router's own query id, not by the request number in the message: four queries
  // that all carry request number 1 still get four entries.
  std::map<int64, CefRefPtr<Callback>> held;
  std::vector<int64> canceled;
  // The frame each query came from: "main" or a sub-frame's identifier.
  std::map<int64, std::string> frames;

 private:
  std::string prefix_;
};

// Gives each test a router with the default names, one fake browser and a UI loop that runs only
// when a test runs it. The members are public because the cancellation table's lambdas reach them
// through a RouterTest pointer.
class RouterTest : public ::testing::Test {
 public:
  void SetUp() override {
    // Work the router posts to the UI thread lands in `loop_` and waits there until a test calls
    // Run().
    cef_runtime::SetTaskRunner(TID_UI, &loop_);
    router_ = CefMessageRouterBrowserSide::Create(CefMessageRouterConfig());
    ASSERT_TRUE(router_);
    browser_ = new FakeBrowser(1);
  }
  void TearDown() override {
    // The browser side only ever talks to the renderer.
    for (const qor_test::SentMessage& sent : browser_->sent)
      EXPECT_EQ(PID_RENDERER, sent.target) << sent.name;
    // The loop is a member and dies with the fixture, so the UI thread must not keep pointing at
    // it.
    cef_runtime::SetTaskRunner(TID_UI, nullptr);
  }

  // Builds the message a page's query arrives as: context, request number, text and the persistent
  // flag in slots 0 to 3, with the frame slots left out. The result is the router's own: true when
  // it took the message as one of its own.
  bool Query(CefRefPtr<FakeBrowser> browser,
             int context,
             int request,
             const std::string& text,
             bool persistent = false) {
    CefRefPtr<CefProcessMessage> m = CefProcessMessage::Create("cefQueryMsg");
    CefRefPtr<CefListValue> a = m->GetArgumentList();
    a->SetInt(0, context);
    a->SetInt(1, request);
    a->SetString(2, text);
    a->SetBool(3, persistent);
    return router_->OnProcessMessageReceived(browser.get(), PID_RENDERER, m);
  }

  // A query as the renderer sends it from the frame `frame_id` (its low and
  // high halves after the other slots).
  bool QueryFrom(int64 frame_id, int context, int request) {
    CefRefPtr<CefProcessMessage> m = CefProcessMessage::Create("cefQueryMsg");
    CefRefPtr<CefListValue> a = m->GetArgumentList();
    a->SetInt(0, context);
    a->SetInt(1, request);
    // The text is fixed so that a handler with the prefix "a:" holds the query and it stays
    // pending.
    a->SetString(2, "a:wait");
    a->SetBool(3, false);
    // A list slot holds an int, so the 64-bit id travels in two halves. Frame 2 gives 2 and 0; an
    // id of 0x100000003 would give 3 and 1.
    a->SetInt(4, static_cast<int>(static_cast<uint32>(frame_id)));
    a->SetInt(5, static_cast<int>(static_cast<uint64>(frame_id) >> 32));
    return router_->OnProcessMessageReceived(browser_.get(), PID_RENDERER, m);
  }

  // Checks the answer at `index` of what went to the renderer.
  void ExpectAnswer(size_t index,
                    int context,
                    int request,
                    bool success,
                    const std::string& response_or_empty,
                    int error_code = 0) {
    // Keeps the index below in range. Inside a helper a failed ASSERT ends this call alone, and
    // the calling test goes on.
    ASSERT_LT(index, browser_->sent.size());
    EXPECT_EQ(PID_RENDERER, browser_->sent[index].target);
    CefRefPtr<CefProcessMessage> m = browser_->sent[index].message;
    EXPECT_EQ("cefQueryMsg", m->GetName().ToString());
    CefRefPtr<CefListValue> a = m->GetArgumentList();
    EXPECT_EQ(context, a->GetInt(0));
    EXPECT_EQ(request, a->GetInt(1));
    EXPECT_EQ(success, a->GetBool(2));
    // Slot 3 changes its type with the outcome: the response text on success, the error code on
    // failure with the message in slot 4. Of a failure's message only the type is checked, so
    // callers pass "" for the response.
    if (success) {
      EXPECT_EQ(VTYPE_STRING, a->GetType(3));
      EXPECT_EQ(response_or_empty, a->GetString(3).ToString());
    } else {
      EXPECT_EQ(VTYPE_INT, a->GetType(3));
      EXPECT_EQ(error_code, a->GetInt(3));
      EXPECT_EQ(VTYPE_STRING, a->GetType(4));
    }
  }

  cef_runtime::MessageLoop loop_;
  CefRefPtr<CefMessageRouterBrowserSide> router_;
  CefRefPtr<FakeBrowser> browser_;
};

TEST_F(RouterTest, HandlersAreAskedInOrderAndAnswersReachTheRenderer) {
  TestHandler a("a:"), b("b:");
  EXPECT_TRUE(router_->AddHandler(&a, false));
  EXPECT_TRUE(router_->AddHandler(&b, false));
  // A handler already in the list is refused, even when it is now asked for at the front.
  EXPECT_FALSE(router_->AddHandler(&a, true));
  // Handler `a` turns this down for its prefix and `b` answers it within the call, so the answer
  // is already there to check on the next line.
  EXPECT_TRUE(Query(browser_, 4, 1, "b:now"));
  ExpectAnswer(0, 4, 1, true, "answer:b:now");
  // Neither handler takes this one. The router still counts the message as its own and answers the
  // page itself with the code -1.
  EXPECT_TRUE(Query(browser_, 4, 2, "nobody"));
  ExpectAnswer(1, 4, 2, false, "", -1);
  // Null for both arguments counts over every browser and every handler.
  EXPECT_EQ(0, router_->GetPendingCount(nullptr, nullptr));
}

TEST_F(RouterTest, HeldQueryIsPendingUntilAnswered) {
  TestHandler a("a:");
  router_->AddHandler(&a, false);
  ASSERT_TRUE(Query(browser_, 1, 7, "a:later"));
  EXPECT_EQ(1, router_->GetPendingCount(browser_.get(), nullptr));
  EXPECT_EQ(1, router_->GetPendingCount(browser_.get(), &a));
  EXPECT_TRUE(browser_->sent.empty());
  ASSERT_EQ(1u, a.held.size());
  CefRefPtr<CefMessageRouterBrowserSide::Callback> cb = a.held.begin()->second;
  // A failure ends the query at once, and the handler's code 42 reaches the renderer unchanged.
  cb->Failure(42, "nope");
  ExpectAnswer(0, 1, 7, false, "", 42);
  EXPECT_EQ(0, router_->GetPendingCount(nullptr, nullptr));
  // A finished query's callback does nothing more.
  cb->Success("late");
  EXPECT_EQ(1u, browser_->sent.size());
}

TEST_F(RouterTest, PersistentQueryAnswersManyTimesUntilFailure) {
  TestHandler a("a:");
  router_->AddHandler(&a, false);
  ASSERT_TRUE(Query(browser_, 1, 3, "a:stream", true));
  CefRefPtr<CefMessageRouterBrowserSide::Callback> cb = a.held.begin()->second;
  cb->Success("one");
  cb->Success("two");
  // Two successes have gone out and the query is still open; an ordinary query would have ended
  // with the first. The failure then makes the third message, at index 2.
  EXPECT_EQ(1, router_->GetPendingCount(browser_.get(), nullptr));
  cb->Failure(1, "done");
  EXPECT_EQ(0, router_->GetPendingCount(browser_.get(), nullptr));
  ASSERT_EQ(3u, browser_->sent.size());
  ExpectAnswer(1, 1, 3, true, "two");
  ExpectAnswer(2, 1, 3, false, "", 1);
}

// Each case ends one held query in its own way. The handler must hear of it exactly once whatever
// the way, but the renderer gets an answer only in the cases marked so.
TEST_F(RouterTest, CancellationPaths) {
  struct Case {
    const char* what;
    std::function<void(RouterTest*, TestHandler*)> cancel;
    // False where the page, the navigation, the closing browser or the ended renderer finished the
    // query; true where browser-side code dropped it and the page would otherwise go on waiting.
    bool renderer_told;
  };
  const Case cases[] = {
      {"page cancels",
       [](RouterTest* t, TestHandler*) {
         CefRefPtr<CefProcessMessage> m =
             CefProcessMessage::Create("cefQueryCancelMsg");
         // Context 1 and request 9 name the query to cancel and must match the numbers the loop
         // below sends.
         m->GetArgumentList()->SetInt(0, 1);
         m->GetArgumentList()->SetInt(1, 9);
         EXPECT_TRUE(t->router_->OnProcessMessageReceived(t->browser_.get(),
                                                          PID_RENDERER, m));
       },
       false},
      {"browser closes",
       [](RouterTest* t, TestHandler*) {
         t->router_->OnBeforeClose(t->browser_.get());
       },
       false},
      {"renderer ends",
       [](RouterTest* t, TestHandler*) {
         t->router_->OnRenderProcessTerminated(t->browser_.get());
       },
       false},
      {"main frame navigates",
       [](RouterTest* t, TestHandler*) {
         t->router_->OnBeforeBrowse(t->browser_.get(),
                                    t->browser_->GetMainFrame());
       },
       false},
      {"CancelPending",
       [](RouterTest* t, TestHandler* h) {
         t->router_->CancelPending(t->browser_.get(), h);
       },
       true},
      {"handler removed",
       [](RouterTest* t, TestHandler* h) {
         EXPECT_TRUE(t->router_->RemoveHandler(h));
       },
       true},
  };
  for (const Case& c : cases) {
    // The browser is shared by all cases, so the earlier answers go first; otherwise the count and
    // index 0 would belong to a previous case.
    browser_->sent.clear();
    // A new handler for each case starts with an empty `canceled` list.
    TestHandler h("a:");
    router_->AddHandler(&h, false);
    ASSERT_TRUE(Query(browser_, 1, 9, "a:wait")) << c.what;
    ASSERT_EQ(1, router_->GetPendingCount(nullptr, nullptr)) << c.what;
    c.cancel(this, &h);
    EXPECT_EQ(0, router_->GetPendingCount(nullptr, nullptr)) << c.what;
    EXPECT_EQ(1u, h.canceled.size()) << c.what;
    EXPECT_EQ(c.renderer_told ? 1u : 0u, browser_->sent.size()) << c.what;
    if (c.renderer_told)
      ExpectAnswer(0, 1, 9, false, "", -1);
    // The handler lives only for this turn of the loop, so the router must let go of it here.
    // After "handler removed" this is a second removal, which is why its result is not checked.
    router_->RemoveHandler(&h);
  }
}

TEST_F(RouterTest, OtherBrowsersAndSubFrameNavigationsKeepTheirQueries) {
  TestHandler h("a:");
  router_->AddHandler(&h, false);
  CefRefPtr<FakeBrowser> other = new FakeBrowser(2);
  ASSERT_TRUE(Query(browser_, 1, 1, "a:x"));
  // Both browsers use context 1 and request 1, so these numbers alone do not tell the two queries
  // apart; the browser has to count as well.
  ASSERT_TRUE(Query(other, 1, 1, "a:y"));
  // This frame asked nothing, so its navigation leaves both queries. Closing the other browser
  // then takes one and leaves one.
  router_->OnBeforeBrowse(browser_.get(), new FakeFrame(false));
  EXPECT_EQ(2, router_->GetPendingCount(nullptr, nullptr));
  router_->OnBeforeClose(other.get());
  EXPECT_EQ(1, router_->GetPendingCount(nullptr, nullptr));
  EXPECT_EQ(1, router_->GetPendingCount(browser_.get(), &h));
  router_->RemoveHandler(&h);
}

// A query belongs to the frame whose page asked: the handler is given that
// frame, and only that frame's navigation (or the main frame's) cancels it.
TEST_F(RouterTest, QueriesFromSubFramesKeepTheirFrame) {
  TestHandler h("a:");
  router_->AddHandler(&h, false);
  // The fake browser must know the sub-frame before the queries arrive, or the router could not
  // find it by its identifier.
  browser_->sub_frame = new FakeFrame(false);
  ASSERT_TRUE(QueryFrom(2, 5, 1));   // the sub-frame
  ASSERT_TRUE(QueryFrom(1, 6, 1));   // the main frame
  ASSERT_TRUE(QueryFrom(77, 7, 1));  // a frame not known here: the main one
  ASSERT_TRUE(Query(browser_, 8, 1, "a:wait"));  // no frame sent: main
  ASSERT_EQ(4u, h.frames.size());
  std::vector<std::string> frames;
  // The map is sorted by query id, and later queries have larger ids, so the list follows the
  // order of sending. For the same reason the first key further down is the sub-frame's query.
  for (const auto& entry : h.frames)
    frames.push_back(entry.second);
  EXPECT_EQ((std::vector<std::string>{"2", "main", "main", "main"}), frames);
  const int64 sub_query = h.frames.begin()->first;

  router_->OnBeforeBrowse(browser_.get(), browser_->sub_frame.get());
  EXPECT_EQ((std::vector<int64>{sub_query}), h.canceled);
  EXPECT_EQ(3, router_->GetPendingCount(browser_.get(), nullptr));
  // The renderer dropped the frame's queries itself: no answer goes back.
  EXPECT_TRUE(browser_->sent.empty());
  // The main frame's navigation takes the three that are left. Four cancellations in total show
  // that the sub-frame's query was not reported again.
  router_->OnBeforeBrowse(browser_.get(), browser_->GetMainFrame());
  EXPECT_EQ(0, router_->GetPendingCount(browser_.get(), nullptr));
  EXPECT_EQ(4u, h.canceled.size());
  router_->RemoveHandler(&h);
}

TEST_F(RouterTest, AnswersFromAnotherThreadArriveThroughTheMainLoop) {
  TestHandler h("a:");
  router_->AddHandler(&h, false);
  ASSERT_TRUE(Query(browser_, 2, 5, "a:async"));
  CefRefPtr<CefMessageRouterBrowserSide::Callback> cb = h.held.begin()->second;
  // The lambda copies the reference, so the callback stays alive on the worker whatever the
  // handler does with its own.
  std::thread worker([cb]() { cb->Success("from worker"); });
  // Joining first means the answer has already been given when the next line looks, so an empty
  // list shows that it waits in the loop and was not sent from the worker.
  worker.join();
  EXPECT_TRUE(browser_->sent.empty());
  // Nothing else here would end Run(). The delay lets the answer's task, posted earlier, run
  // before the loop quits.
  loop_.PostTask([this]() { loop_.Quit(); }, 10);
  loop_.Run();
  ExpectAnswer(0, 2, 5, true, "from worker");
}

TEST_F(RouterTest, ForeignMessagesAndBadConfigs) {
  // A message under a name the router does not use is left to the caller, with false as the
  // result.
  EXPECT_FALSE(router_->OnProcessMessageReceived(
      browser_.get(), PID_RENDERER, CefProcessMessage::Create("other")));
  CefMessageRouterConfig bad;
  // Neither function may be nameless, and below, the two may not share a name; Create() then gives
  // no router.
  bad.js_query_function = "";
  EXPECT_FALSE(CefMessageRouterBrowserSide::Create(bad));
  CefMessageRouterConfig same;
  same.js_cancel_function = same.js_query_function;
  EXPECT_FALSE(CefMessageRouterBrowserSide::Create(same));
  CefMessageRouterConfig custom;
  // Message names are built from the query function's name: "cefQuery" gives "cefQueryMsg", so
  // "ask" gives "askMsg" in both directions.
  custom.js_query_function = "ask";
  custom.js_cancel_function = "askCancel";
  CefRefPtr<CefMessageRouterBrowserSide> r =
      CefMessageRouterBrowserSide::Create(custom);
  // With an empty prefix the plain request "now" is answered at once.
  TestHandler h("");
  r->AddHandler(&h, true);
  CefRefPtr<CefProcessMessage> m = CefProcessMessage::Create("askMsg");
  m->GetArgumentList()->SetInt(0, 1);
  m->GetArgumentList()->SetInt(1, 1);
  m->GetArgumentList()->SetString(2, "now");
  EXPECT_TRUE(r->OnProcessMessageReceived(browser_.get(), PID_RENDERER, m));
  ASSERT_EQ(1u, browser_->sent.size());
  EXPECT_EQ("askMsg", browser_->sent[0].message->GetName().ToString());
  r->RemoveHandler(&h);
}

}  // namespace
