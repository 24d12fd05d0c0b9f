// The helper's application in the runtime's in-process renderer: the
// message router reaches every frame, queries travel to the browser, and
// the delegate set claims only the exact message names.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/client_app_renderer.h"
#include "common/process_messages.h"
#include "testing/renderer_test_host.h"

namespace {

namespace messages = qor::messages;
using cef_runtime::testing::RendererTestHost;

// Failures come back as marker text in angle brackets instead of failing here, so the caller's
// EXPECT_EQ prints the reason. A result that is not a string also becomes a marker, which is why
// callers wrap their code in typeof or String().
std::string Evaluate(CefRefPtr<CefFrame> frame, const std::string& code) {
  CefRefPtr<CefV8Context> context = frame->GetV8Context();
  if (!context)
    return "<no context>";
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  if (!context->Eval(code, frame->GetURL(), 1, result, exception))
    return "<exception: " +
           (exception ? exception->GetMessage().ToString() : "") + ">";
  return result && result->IsString() ? result->GetStringValue().ToString()
                                      : "<not a string>";
}

// Counts exact name matches in the host's record, which runs from the start or from the last
// ClearSentMessages.
size_t CountSent(const RendererTestHost& host, const std::string& name) {
  size_t count = 0;
  for (const auto& sent : host.sent_messages()) {
    if (sent.message->GetName().ToString() == name)
      ++count;
  }
  return count;
}

class RendererHostTest : public ::testing::Test {
 protected:
  // The order matters: the host is started before it makes a browser, and main_ exists before the
  // two sub-frames that name it as their parent. In frames_, index 0 is the main frame and index 1
  // is one.html.
  void SetUp() override {
    app_ = new client::ClientAppRenderer();
    host_ = std::make_unique<RendererTestHost>(app_.get());
    host_->Start();
    browser_ = host_->CreateBrowser();
    main_ = host_->CreateFrame(browser_, nullptr, "file:///main.html");
    ASSERT_TRUE(main_);
    frames_ = {main_,
               host_->CreateFrame(browser_, main_, "file:///one.html", "one"),
               host_->CreateFrame(browser_, main_, "file:///two.html", "two")};
    for (const auto& frame : frames_)
      ASSERT_TRUE(frame);
  }
  void TearDown() override {
    // The host was built from app_.get(), so it goes before this fixture's own reference to the
    // application.
    host_.reset();
    app_ = nullptr;
  }

  CefRefPtr<client::ClientAppRenderer> app_;
  std::unique_ptr<RendererTestHost> host_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> main_;
  std::vector<CefRefPtr<CefFrame>> frames_;
};

TEST_F(RendererHostTest, EveryFrameGetsTheRouterFunctions) {
  for (const auto& frame : frames_) {
    SCOPED_TRACE(frame->GetURL().ToString());
    EXPECT_EQ(Evaluate(frame, "typeof window.cefQuery"), "function");
    EXPECT_EQ(Evaluate(frame, "typeof window.cefQueryCancel"), "function");
  }
  // Each context also asked for the configuration once.
  EXPECT_EQ(CountSent(*host_, messages::kGetQORConfiguration), 3u);
}

TEST_F(RendererHostTest, QueriesGoToTheBrowser) {
  host_->ClearSentMessages();
  // The frame used is a sub-frame. Evaluate's result is dropped, so a script error would show up
  // only as a count of 0 below.
  Evaluate(frames_[1],
           "String(window.cefQuery({request: 'ping', onSuccess: function() "
           "{}, onFailure: function() {}}))");
  EXPECT_EQ(CountSent(*host_, messages::kQueryMsg), 1u);
}

TEST_F(RendererHostTest, MessageNamesAreMatchedExactly) {
  for (const char* name :
       {"setqorconfiguration", "SETQORCONFIGURATION", "addlogappender",
        "CefQueryMsg", "CEFQUERYMSG", "GetQORConfiguration"}) {
    SCOPED_TRACE(name);
    CefRefPtr<CefProcessMessage> message = CefProcessMessage::Create(name);
    // Slot 0 is filled so that the refused message is not an empty one.
    message->GetArgumentList()->SetString(0, "{}");
    EXPECT_FALSE(host_->DeliverProcessMessage(browser_, message));
  }
}

}  // namespace
