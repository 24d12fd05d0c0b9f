/*
 * Builds a chain of host, browser, frame and entered V8 context in the constructor, stopping with
 * a message at the first missing link, and takes it down in reverse in the destructor.
 */
#include "tests/unit/perf/perf_environment.h"

#include <v8.h>

#include "testing/renderer_test_host.h"

namespace client {
namespace performance_test {

namespace {

const char kPerfPageUrl[] = "about:blank";

}  // namespace

PerfEnvironment::PerfEnvironment()
    : host_(new cef_runtime::testing::RendererTestHost(nullptr)) {
  host_->Start();
  browser_ = host_->CreateBrowser();
  if (browser_)
    frame_ = host_->CreateFrame(browser_, nullptr, kPerfPageUrl);
  if (!frame_) {
    error_ = "V8 could not create a context for the page";
    return;
  }
  context_ = frame_->GetV8Context();
  if (!context_ || !context_->Enter()) {
    error_ = "the page's V8 context could not be entered";
    context_ = nullptr;
    return;
  }
  entered_ = true;
}

PerfEnvironment::~PerfEnvironment() {
  // entered_ is tested first because context_ is null whenever entering failed; a context that is
  // no longer valid is not exited.
  if (entered_ && context_->IsValid())
    context_->Exit();
  context_ = nullptr;
  frame_ = nullptr;
  if (browser_)
    host_->DestroyBrowser(browser_);
  browser_ = nullptr;
  host_.reset();
}

void PerfEnvironment::SettleHeap() {
  v8::Isolate* isolate = v8::Isolate::GetCurrent();
  if (isolate)
    isolate->LowMemoryNotification();
}

}  // namespace performance_test
}  // namespace client
