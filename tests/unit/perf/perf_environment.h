// A renderer context in this process for running the V8 micro-benchmarks:
// the runtime's in-process renderer host with one browser and a main frame
// whose V8 context stays entered (current) while the environment lives.
// Main thread only; one environment at a time.
#ifndef QOR_TESTS_UNIT_PERF_PERF_ENVIRONMENT_H_
#define QOR_TESTS_UNIT_PERF_PERF_ENVIRONMENT_H_

#include <memory>
#include <string>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_v8.h"

namespace cef_runtime {
namespace testing {
class RendererTestHost;
}  // namespace testing
}  // namespace cef_runtime

namespace client {
namespace performance_test {

class PerfEnvironment {
 public:
  PerfEnvironment();
  // Leaves the context and destroys the browser.
  ~PerfEnvironment();
  PerfEnvironment(const PerfEnvironment&) = delete;
  PerfEnvironment& operator=(const PerfEnvironment&) = delete;

  // True when the context exists and is current.
  bool ok() const { return entered_; }
  // Why the environment is not usable (empty when ok()).
  const std::string& error() const { return error_; }
  CefRefPtr<CefV8Context> context() const { return context_; }

  // Runs a full garbage collection so that each measurement starts from a
  // settled heap.
  void SettleHeap();

 private:
  std::unique_ptr<cef_runtime::testing::RendererTestHost> host_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<CefV8Context> context_;
  bool entered_ = false;
  std::string error_;
};

}  // namespace performance_test
}  // namespace client

#endif  // QOR_TESTS_UNIT_PERF_PERF_ENVIRONMENT_H_
