// Frame contexts made from the page snapshot while V8's incremental marking
// runs often. This binary gives V8 a small old generation, so that marking
// starts over and over while a context is being read from the snapshot; a
// snapshot whose context holds weak-collection entries made that crash.
// The flag is set here, before the runtime starts, and holds for this
// binary only.
#include <gtest/gtest.h>
#include <v8.h>

#include <string>

#include "include/cef_v8.h"
#include "testing/page_script_probe.h"
#include "testing/renderer_test_host.h"

namespace cef_runtime_v8_test {
namespace {

// Enough contexts for many marking cycles to start during deserialization
// under the small heap (each context from the snapshot takes a few MiB).
constexpr int kSnapshotContexts = 400;

class SmallHeapEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    static const char kFlags[] = "--max-old-space-size=64";
    v8::V8::SetFlagsFromString(kFlags, sizeof(kFlags) - 1);
  }
};

const ::testing::Environment* const kSmallHeap =
    ::testing::AddGlobalTestEnvironment(new SmallHeapEnvironment());

TEST(PageSnapshotMarkingTest, ManySnapshotContextsUnderFrequentMarking) {
  cef_runtime::testing::RendererTestHost host(nullptr);
  host.Start();
  CefRefPtr<CefBrowser> browser = host.CreateBrowser();
  host.set_page_contexts(true);
  for (int i = 0; i < kSnapshotContexts; ++i) {
    CefRefPtr<CefFrame> frame =
        host.CreateFrame(browser, nullptr, "http://snapshot.test/item.html");
    ASSERT_TRUE(frame);
    CefRefPtr<CefV8Context> context = frame->GetV8Context();
    ASSERT_TRUE(context && context->IsValid()) << "context " << i;
    host.ReleaseContext(frame);
  }

  // A context made after all that still has a working DOM.
  CefRefPtr<CefFrame> frame =
      host.CreateFrame(browser, nullptr, "http://snapshot.test/item.html");
  std::string error;
  ASSERT_TRUE(cef_runtime::testing::InstallPageScriptForTest(
      frame, "<!DOCTYPE html><html><body><p id='p'>x</p></body></html>",
      &error))
      << error;
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  ASSERT_TRUE(frame->GetV8Context()->Eval(
      "(() => { const p = document.getElementById('p');"
      " p.style.color = 'red';"
      " return p.getAttribute('style'); })()",
      "test:style", 1, result, exception))
      << (exception ? exception->GetMessage().ToString() : "");
  EXPECT_EQ("color:red", result->GetStringValue().ToString());
  host.ReleaseContext(frame);
}

}  // namespace
}  // namespace cef_runtime_v8_test
