// Fan-out of render-process callbacks from client::ClientAppRenderer to its
// address-ordered delegate set.
#include "app/client_app_renderer.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/client_renderer.h"
#include "tests/support/fake_browser.h"
#include "tests/unit/app/fakes.h"

namespace {

using client::ClientAppRenderer;

// One callback as a delegate saw it. The pointers serve only as identities to compare, and being
// raw they add no references that would disturb the ownership tests.
struct Call {
  const void* delegate;
  std::string callback;
  const void* app;
  const void* browser;
  const void* frame;
  const void* other;  // node, message, extra info or load handler
};

// How a delegate answers the callbacks that return bool: false, an exception, or true.
// GetLoadHandler does not consult it and answers with load_handler instead.
enum class Claim { kNone, kThrow, kClaim };

// Writes a Call to a log shared by all the delegates of a test, so the order of entries is the
// order in which the application visited them. Each callback records first and answers afterwards.
class RecordingDelegate : public ClientAppRenderer::Delegate {
 public:
  RecordingDelegate(std::vector<Call>* log, int* destroyed)
      : log_(log), destroyed_(destroyed) {}

  Claim claim = Claim::kNone;
  CefRefPtr<CefLoadHandler> load_handler;

  void OnRenderThreadCreated(CefRefPtr<ClientAppRenderer> app,
                             CefRefPtr<CefListValue> extra_info) override {
    Record("OnRenderThreadCreated", app, nullptr, nullptr, extra_info.get());
  }
  void OnWebKitInitialized(CefRefPtr<ClientAppRenderer> app) override {
    Record("OnWebKitInitialized", app, nullptr, nullptr, nullptr);
  }
  void OnBrowserCreated(CefRefPtr<ClientAppRenderer> app,
                        CefRefPtr<CefBrowser> browser) override {
    Record("OnBrowserCreated", app, browser.get(), nullptr, nullptr);
  }
  void OnBrowserDestroyed(CefRefPtr<ClientAppRenderer> app,
                          CefRefPtr<CefBrowser> browser) override {
    Record("OnBrowserDestroyed", app, browser.get(), nullptr, nullptr);
  }
  CefRefPtr<CefLoadHandler> GetLoadHandler(
      CefRefPtr<ClientAppRenderer> app) override {
    Record("GetLoadHandler", app, nullptr, nullptr, nullptr);
    // Null, the default, means this delegate has no handler to offer and the search goes on.
    return load_handler;
  }
  bool OnBeforeNavigation(CefRefPtr<ClientAppRenderer> app,
                          CefRefPtr<CefBrowser> browser,
                          CefRefPtr<CefFrame> frame,
                          CefRefPtr<CefRequest> request,
                          cef_navigation_type_t,
                          bool) override {
    Record("OnBeforeNavigation", app, browser.get(), frame.get(),
           request.get());
    return Claimed();
  }
  void OnContextCreated(CefRefPtr<ClientAppRenderer> app,
                        CefRefPtr<CefBrowser> browser,
                        CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override {
    Record("OnContextCreated", app, browser.get(), frame.get(), context.get());
  }
  void OnContextReleased(CefRefPtr<ClientAppRenderer> app,
                         CefRefPtr<CefBrowser> browser,
                         CefRefPtr<CefFrame> frame,
                         CefRefPtr<CefV8Context> context) override {
    Record("OnContextReleased", app, browser.get(), frame.get(), context.get());
  }
  void OnUncaughtException(CefRefPtr<ClientAppRenderer> app,
                           CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame,
                           CefRefPtr<CefV8Context>,
                           CefRefPtr<CefV8Exception> exception,
                           CefRefPtr<CefV8StackTrace>) override {
    // Only the exception goes into Call::other; the context and stack trace are not recorded.
    Record("OnUncaughtException", app, browser.get(), frame.get(),
           exception.get());
  }
  void OnFocusedNodeChanged(CefRefPtr<ClientAppRenderer> app,
                            CefRefPtr<CefBrowser> browser,
                            CefRefPtr<CefFrame> frame,
                            CefRefPtr<CefDOMNode> node) override {
    Record("OnFocusedNodeChanged", app, browser.get(), frame.get(), node.get());
  }
  bool OnProcessMessageReceived(CefRefPtr<ClientAppRenderer> app,
                                CefRefPtr<CefBrowser> browser,
                                CefProcessId,
                                CefRefPtr<CefProcessMessage> message) override {
    // This callback carries no frame, so null is recorded, which matches passes_frame being false
    // in its row of Cases().
    Record("OnProcessMessageReceived", app, browser.get(), nullptr,
           message.get());
    return Claimed();
  }

 private:
  // Private, so a delegate can be deleted only by releasing its last reference; the counter then
  // shows when that happened.
  ~RecordingDelegate() override { ++*destroyed_; }

  void Record(const char* callback,
              CefRefPtr<ClientAppRenderer> app,
              const void* browser,
              const void* frame,
              const void* other) {
    log_->push_back({this, callback, app.get(), browser, frame, other});
  }
  // Runs after Record(), so a delegate that throws still appears in the log as visited.
  bool Claimed() {
    if (claim == Claim::kThrow)
      throw std::runtime_error("delegate failure");
    return claim == Claim::kClaim;
  }

  std::vector<Call>* log_;
  int* destroyed_;
  IMPLEMENT_REFCOUNTING(RecordingDelegate);
};

// Lets a test put its own delegates into the set.
class TestApp : public ClientAppRenderer {
 public:
  // Fills the inherited set directly, which gives a test a known set without the delegates that
  // OnRenderThreadCreated() adds.
  void Insert(CefRefPtr<Delegate> delegate) { delegates_.insert(delegate); }
};

// Arguments handed to every callback (any of them may be null).
struct Args {
  CefRefPtr<CefBrowser> browser;
  CefRefPtr<CefFrame> frame;
  CefRefPtr<CefDOMNode> node;
  CefRefPtr<CefProcessMessage> message;
};

// How the application combines its delegates' answers: call them all and return nothing, stop at
// the first true, or stop at the first handler that is not null.
enum class Combine { kEvery, kFirstTrue, kFirstHandler };

// One row for each callback under test: how to call it, which arguments should reach the
// delegates, and when the visit should stop. The tests loop over the rows, so a new callback needs
// a new row here and an override in RecordingDelegate.
struct FanOutCase {
  const char* callback;
  Combine combine;
  bool passes_browser;
  bool passes_frame;
  // The argument recorded as Call::other (null when there is none).
  std::function<const void*(const Args&)> other;
  // Calls the application; returns 1/0 for a claimed/unclaimed result, -1
  // for callbacks without a result.
  std::function<int(TestApp&, const Args&)> invoke;
};

const void* None(const Args&) {
  return nullptr;
}

// OnRenderThreadCreated has no row because it changes the delegate set as well as visiting it,
// which would upset the later rows; it has its own test. Rows that pass null for the request,
// context or exception use None, since null is then what the delegates must record.
const std::vector<FanOutCase>& Cases() {
  static const std::vector<FanOutCase> cases = {
      {"OnWebKitInitialized", Combine::kEvery, false, false, None,
       [](TestApp& app, const Args&) {
         app.OnWebKitInitialized();
         return -1;
       }},
      {"OnBrowserCreated", Combine::kEvery, true, false, None,
       [](TestApp& app, const Args& a) {
         app.OnBrowserCreated(a.browser);
         return -1;
       }},
      {"OnBrowserDestroyed", Combine::kEvery, true, false, None,
       [](TestApp& app, const Args& a) {
         app.OnBrowserDestroyed(a.browser);
         return -1;
       }},
      {"GetLoadHandler", Combine::kFirstHandler, false, false, None,
       [](TestApp& app, const Args&) { return app.GetLoadHandler() ? 1 : 0; }},
      {"OnBeforeNavigation", Combine::kFirstTrue, true, true, None,
       [](TestApp& app, const Args& a) {
         // The bool becomes 1 or 0 so that it cannot be confused with the -1 of callbacks without
         // a result.
         return app.OnBeforeNavigation(a.browser, a.frame, nullptr,
                                       NAVIGATION_LINK_CLICKED, false)
                    ? 1
                    : 0;
       }},
      {"OnContextCreated", Combine::kEvery, true, true, None,
       [](TestApp& app, const Args& a) {
         app.OnContextCreated(a.browser, a.frame, nullptr);
         return -1;
       }},
      {"OnContextReleased", Combine::kEvery, true, true, None,
       [](TestApp& app, const Args& a) {
         app.OnContextReleased(a.browser, a.frame, nullptr);
         return -1;
       }},
      {"OnUncaughtException", Combine::kEvery, true, true, None,
       [](TestApp& app, const Args& a) {
         app.OnUncaughtException(a.browser, a.frame, nullptr, nullptr, nullptr);
         return -1;
       }},
      {"OnFocusedNodeChanged", Combine::kEvery, true, true,
       [](const Args& a) -> const void* { return a.node.get(); },
       [](TestApp& app, const Args& a) {
         app.OnFocusedNodeChanged(a.browser, a.frame, a.node);
         return -1;
       }},
      {"OnProcessMessageReceived", Combine::kFirstTrue, true, false,
       [](const Args& a) -> const void* { return a.message.get(); },
       [](TestApp& app, const Args& a) {
         // PID_BROWSER is the source of the message; the delegates ignore it and the log does not
         // hold it.
         return app.OnProcessMessageReceived(a.browser, PID_BROWSER, a.message)
                    ? 1
                    : 0;
       }},
  };
  return cases;
}

// Gives each test an application holding four delegates that claim nothing, plus one set of real
// arguments and one of nulls. Tests set claim or load_handler on entries of sorted_, run a
// callback, and compare Visited() with FirstSorted().
class ClientAppRendererFanOutTest : public ::testing::Test {
 protected:
  // Four leaves room for delegates before and after one that throws or claims in the middle of the
  // visit.
  static constexpr size_t kDelegates = 4;

  void SetUp() override {
    app_ = new TestApp();
    for (size_t i = 0; i < kDelegates; ++i)
      delegates_.push_back(new RecordingDelegate(&log_, &destroyed_));
    // Insert in descending address order so that insertion order and
    // address order differ.
    std::vector<CefRefPtr<RecordingDelegate>> by_address = delegates_;
    // Allocation order says nothing about address order, so the expected order is worked out here
    // from the pointers themselves.
    std::sort(by_address.begin(), by_address.end(),
              [](const auto& a, const auto& b) { return a.get() < b.get(); });
    // With addresses a < b < c < d the insertions run d, c, b, a, while the visit must still run
    // a, b, c, d.
    for (auto it = by_address.rbegin(); it != by_address.rend(); ++it)
      app_->Insert(it->get());
    // Keeps the ascending copy: sorted_[0] is the delegate visited first, and the tests choose
    // delegates by their place in it.
    sorted_ = by_address;

    with_args_.browser = new qor_test::FakeBrowser(7);
    with_args_.frame = new qor_test::FakeFrame();
    with_args_.node = new app_test::FakeNode(true);
    with_args_.message = CefProcessMessage::Create("anything");
    null_args_.message = nullptr;
  }

  // The delegates visited by the last invocation, in order.
  std::vector<const void*> Visited() const {
    std::vector<const void*> visited;
    for (const Call& call : log_)
      visited.push_back(call.delegate);
    return visited;
  }
  // The expected visit when it ends after |count| delegates; |count| must not exceed kDelegates. A
  // claim by sorted_[k] ends the visit after k + 1 of them.
  std::vector<const void*> FirstSorted(size_t count) const {
    std::vector<const void*> first;
    for (size_t i = 0; i < count; ++i)
      first.push_back(sorted_[i].get());
    return first;
  }

  CefRefPtr<TestApp> app_;
  std::vector<Call> log_;
  int destroyed_ = 0;
  std::vector<CefRefPtr<RecordingDelegate>> delegates_;
  std::vector<CefRefPtr<RecordingDelegate>> sorted_;
  Args with_args_;
  Args null_args_;
};

// No delegate claims here, so even the callbacks that may stop early have to reach all four. Each
// row runs once with real arguments and once with nulls, to show that a null argument does not cut
// the visit short.
TEST_F(ClientAppRendererFanOutTest, VisitsEveryDelegateInAddressOrder) {
  for (const FanOutCase& c : Cases()) {
    SCOPED_TRACE(c.callback);
    for (const Args* args : {&with_args_, &null_args_}) {
      log_.clear();
      const int result = c.invoke(*app_, *args);
      EXPECT_EQ(Visited(), FirstSorted(kDelegates));
      // Callbacks without a result return -1 from their lambda, so only the claiming kinds have an
      // unclaimed 0 to check.
      if (c.combine != Combine::kEvery) {
        EXPECT_EQ(result, 0);
      }
      for (const Call& call : log_) {
        EXPECT_EQ(call.callback, c.callback);
        EXPECT_EQ(call.app, app_.get());
        // Arguments arrive unchanged; null stays null.
        EXPECT_EQ(call.browser,
                  c.passes_browser ? args->browser.get() : nullptr);
        EXPECT_EQ(call.frame, c.passes_frame ? args->frame.get() : nullptr);
        EXPECT_EQ(call.other, c.other(*args));
      }
    }
  }
}

// Moves the claim through each position. For k = 1, sorted_[0] declines, sorted_[1] claims, and
// the log must hold exactly two calls although sorted_[2] would claim as well.
TEST_F(ClientAppRendererFanOutTest, FirstClaimStopsTheVisit) {
  for (const FanOutCase& c : Cases()) {
    if (c.combine == Combine::kEvery)
      continue;
    SCOPED_TRACE(c.callback);
    for (size_t k = 0; k < kDelegates; ++k) {
      // The previous round left claims on k and k + 1, and an early leftover would end this visit
      // too soon, so all four are reset.
      for (const auto& delegate : delegates_) {
        delegate->claim = Claim::kNone;
        delegate->load_handler = nullptr;
      }
      CefRefPtr<CefLoadHandler> handler = new app_test::FakeLoadHandler();
      // Both answers are set so that one loop serves both kinds: bool callbacks read claim,
      // GetLoadHandler reads load_handler.
      sorted_[k]->claim = Claim::kClaim;
      sorted_[k]->load_handler = handler;
      // A later delegate that would claim too is never asked.
      if (k + 1 < kDelegates) {
        sorted_[k + 1]->claim = Claim::kClaim;
        sorted_[k + 1]->load_handler = new app_test::FakeLoadHandler();
      }
      log_.clear();
      EXPECT_EQ(c.invoke(*app_, with_args_), 1) << "claiming delegate " << k;
      EXPECT_EQ(Visited(), FirstSorted(k + 1)) << "claiming delegate " << k;
      if (c.combine == Combine::kFirstHandler) {
        // The row's lambda reduces the handler to 1 or 0, so it is asked for again to check its
        // identity. That adds calls to the log, which is why the visit is compared first.
        EXPECT_EQ(app_->GetLoadHandler(), handler);
      }
    }
  }
}

// With nobody to ask, bool callbacks must answer false and GetLoadHandler null, both seen as 0;
// the other callbacks still give -1.
TEST_F(ClientAppRendererFanOutTest, EmptySetClaimsNothing) {
  CefRefPtr<TestApp> empty = new TestApp();
  for (const FanOutCase& c : Cases()) {
    SCOPED_TRACE(c.callback);
    const int result = c.invoke(*empty, with_args_);
    EXPECT_EQ(result, c.combine == Combine::kEvery ? -1 : 0);
  }
  // The fixture's delegates belong to app_, so an empty log shows that the second application has
  // a set of its own.
  EXPECT_TRUE(log_.empty());
}

// A throw counts as no claim. First sorted_[0] throws, sorted_[1] declines and sorted_[2] claims,
// so three are visited and the result is true.
TEST_F(ClientAppRendererFanOutTest, FailingDelegateDoesNotEscapeOrStopOthers) {
  sorted_[0]->claim = Claim::kThrow;
  sorted_[2]->claim = Claim::kClaim;
  log_.clear();
  EXPECT_TRUE(app_->OnProcessMessageReceived(with_args_.browser, PID_BROWSER,
                                             with_args_.message));
  EXPECT_EQ(Visited(), FirstSorted(3));

  log_.clear();
  // sorted_[0] still throws, but now nobody claims, so the visit runs through all four and the
  // answer is false.
  sorted_[2]->claim = Claim::kNone;
  EXPECT_FALSE(app_->OnBeforeNavigation(with_args_.browser, with_args_.frame,
                                        nullptr, NAVIGATION_OTHER, true));
  EXPECT_EQ(Visited(), FirstSorted(kDelegates));
}

TEST_F(ClientAppRendererFanOutTest, ApplicationReleasesItsDelegates) {
  // Dropping the fixture's references leaves the application's set as the only owner, so the count
  // stays 0 until the application itself goes.
  delegates_.clear();
  sorted_.clear();
  EXPECT_EQ(destroyed_, 0);
  // If anything else held the application, clearing app_ would not destroy it and the count below
  // would prove nothing.
  EXPECT_TRUE(app_->HasOneRef());
  app_ = nullptr;
  EXPECT_EQ(destroyed_, static_cast<int>(kDelegates));
}

TEST_F(ClientAppRendererFanOutTest,
       RenderThreadCreatedAddsDelegatesThenCallsEveryOne) {
  // The set already holds the four recording delegates, so only growth beyond this size shows that
  // the factories ran.
  const size_t before = app_->delegates().size();
  CefRefPtr<CefListValue> extra_info = CefListValue::Create();
  app_->OnRenderThreadCreated(extra_info);

  // The program's factories added their delegates; the client render
  // delegate is always among them.
  ASSERT_GT(app_->delegates().size(), before);
  size_t client_render_delegates = 0;
  for (const auto& delegate : app_->delegates()) {
    if (dynamic_cast<client::renderer::ClientRenderDelegate*>(delegate.get()))
      ++client_render_delegates;
  }
  // Exactly one: a factory that ran twice would show up here as two.
  EXPECT_EQ(client_render_delegates, 1u);

  // Every recording delegate saw the same extra information list.
  EXPECT_EQ(Visited(), FirstSorted(kDelegates));
  for (const Call& call : log_) {
    EXPECT_EQ(call.callback, "OnRenderThreadCreated");
    EXPECT_EQ(call.other, extra_info.get());
  }
  // The set holds the only reference to each new delegate.
  for (const auto& delegate : app_->delegates()) {
    // Recording delegates are skipped because delegates_ and sorted_ also hold references to them.
    // The loop variable is a reference for the same reason: a copy would raise the count.
    if (dynamic_cast<RecordingDelegate*>(delegate.get()) == nullptr) {
      EXPECT_TRUE(delegate->HasOneRef());
    }
  }
}

// The application answers with itself, not a separate handler object, and offers no
// browser-process or resource-bundle handler. Its delegate set stays empty until the render thread
// callback fills it.
TEST(ClientAppRendererTest, IsItsOwnRenderProcessHandler) {
  CefRefPtr<ClientAppRenderer> app = new ClientAppRenderer();
  CefRefPtr<CefRenderProcessHandler> handler = app->GetRenderProcessHandler();
  // The cast makes both sides the same base class pointer before they are compared.
  EXPECT_EQ(static_cast<CefRenderProcessHandler*>(app.get()), handler.get());
  EXPECT_EQ(app->GetBrowserProcessHandler(), nullptr);
  EXPECT_EQ(app->GetResourceBundleHandler(), nullptr);
  EXPECT_TRUE(app->delegates().empty());
}

}  // namespace
