// Shared pieces of the V8 layer's tests: a fixture with a browser and a main
// frame whose context is entered, and small handlers and accessors.
#ifndef TESTS_UNIT_CEF_RUNTIME_V8_TEST_SUPPORT_H_
#define TESTS_UNIT_CEF_RUNTIME_V8_TEST_SUPPORT_H_

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "testing/renderer_test_host.h"

namespace cef_runtime_v8_test {

// A handler that records its calls and answers with a function.
class RecordingHandler : public CefV8Handler {
 public:
  using Answer = std::function<bool(const CefString& name,
                                    const CefV8ValueList& arguments,
                                    CefRefPtr<CefV8Value>& retval,
                                    CefString& exception)>;

  explicit RecordingHandler(Answer answer = nullptr)
      : answer_(std::move(answer)) {}

  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override {
    names.push_back(name.ToString());
    last_object = object;
    last_arguments = arguments;
    if (!answer_)
      return true;
    return answer_(name, arguments, retval, exception);
  }

  std::vector<std::string> names;
  CefRefPtr<CefV8Value> last_object;
  CefV8ValueList last_arguments;

 private:
  Answer answer_;
  IMPLEMENT_REFCOUNTING(RecordingHandler);
};

// A browser with one frame whose context is entered for each test.
class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_.reset(new cef_runtime::testing::RendererTestHost(nullptr));
    host_->Start();
    browser_ = host_->CreateBrowser();
    frame_ = host_->CreateFrame(browser_, nullptr, "file:///test.html");
    ASSERT_TRUE(frame_);
    context_ = frame_->GetV8Context();
    ASSERT_TRUE(context_);
    ASSERT_TRUE(context_->Enter());
  }
  void TearDown() override {
    if (context_ && context_->IsValid())
      context_->Exit();
    context_ = nullptr;
    frame_ = nullptr;
    host_->DestroyBrowser(browser_);
    browser_ = nullptr;
    host_.reset();
  }

  // Evaluates `code` in the test context; fails the test on an error.
  CefRefPtr<CefV8Value> Eval(const std::string& code) {
    CefRefPtr<CefV8Value> result;
    CefRefPtr<CefV8Exception> exception;
    EXPECT_TRUE(context_->Eval(code, "test.js", 1, result, exception))
        << code << ": "
        << (exception ? exception->GetMessage().ToString() : "");
    return result;
  }

  std::unique_ptr<cef_runtime::testing::RendererTestHost> host_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<CefV8Context> context_;
};

}  // namespace cef_runtime_v8_test

#endif  // TESTS_UNIT_CEF_RUNTIME_V8_TEST_SUPPORT_H_
