// Writing 10,000 pending lines into a page through writeJavascript (one
// script per line), beside the baseline: one script that emits the same
// 10,000 events.
#include <benchmark/benchmark.h>
#include <log4cxx/logger.h>

#include <memory>
#include <string>

#include "include/cef_v8.h"
#include "logging/log_macros.h"
#include "logging/log_proxy_appender.h"
#include "logging/loggers.h"
#include "logging/relay_setup.h"
#include "testing/renderer_test_host.h"

namespace {

const int kLines = 10000;
// Stands in for the page's own objects: emit adds each line's length to count, so every event does
// a little work with its argument and nothing piles up in the page.
const char kPage[] =
    "var count = 0; var App = {attributes: {}};"
    "var QOR = {eventBridge: {receiver: {emit: function(name, level, line) {"
    "  count += line.length; }}}};";

// A line as the relay's layout formats it.
std::string Line(int i) {
  // The quotes around the number and the closing newline are characters a script string must
  // escape; i = 7 ends in event "7" handled.
  return "2026-12-15 12:00:00,000 [0x7f00000000] INFO  "
         "com.qor.sb.TriggerHandler - event \"" +
         std::to_string(i) + "\" handled\n";
}

// Holds the relay and an entered context for one benchmark; the destructor undoes both, so the
// next Page starts with no appenders on the root logger.
class Page {
 public:
  Page() {
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
    relay_ = qor::logging::AttachRelayAppender(0);
    host_ = std::make_unique<cef_runtime::testing::RendererTestHost>(nullptr);
    host_->Start();
    browser_ = host_->CreateBrowser();
    frame_ = host_->CreateFrame(browser_, nullptr, "file:///bench.html");
    context_ = frame_->GetV8Context();
    // Stays entered until the destructor's Exit, so the timed loops run inside this context.
    context_->Enter();
    frame_->ExecuteJavaScript(kPage, "", 0);
  }
  ~Page() {
    context_->Exit();
    // The context and frame references go before their browser is destroyed.
    context_ = nullptr;
    frame_ = nullptr;
    host_->DestroyBrowser(browser_);
    browser_ = nullptr;
    log4cxx::Logger::getRootLogger()->removeAllAppenders();
  }

  std::shared_ptr<log4cxx::LogProxyAppender> relay_;
  std::unique_ptr<cef_runtime::testing::RendererTestHost> host_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<CefV8Context> context_;
};

void BM_WriteJavascriptPerLine(benchmark::State& state) {
  Page page;
  for (auto _ : state) {
    // Queueing is left out of the time, so only writeJavascript is measured.
    state.PauseTiming();
    for (int i = 0; i < kLines; ++i)
      log4cxx::LogProxyAppender::append("info", Line(i));
    state.ResumeTiming();
    log4cxx::LogProxyAppender::writeJavascript(page.context_);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_WriteJavascriptPerLine)->Unit(benchmark::kMillisecond);

// Baseline: the same events, escaped the same way, in one script.
void BM_SingleScriptBaseline(benchmark::State& state) {
  Page page;
  for (auto _ : state) {
    // Formatting the lines and joining the script are timed here, along with running it.
    std::string script;
    for (int i = 0; i < kLines; ++i)
      script +=
          log4cxx::LogProxyAppender::BuildLogMessageScript("info", Line(i));
    page.frame_->ExecuteJavaScript(script, "", 0);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_SingleScriptBaseline)->Unit(benchmark::kMillisecond);

// Filtered-out logging: a DEBUG line below the relay's threshold.
void BM_DebugLineFilteredByRelay(benchmark::State& state) {
  // Not used by name: its lifetime keeps the relay attached while the loop logs.
  Page page;
  log4cxx::LoggerPtr logger = qor::logging::GetLogger("Bench");
  for (auto _ : state)
    QOR_LOG_DEBUG(logger, "native call " << 42);
}
BENCHMARK(BM_DebugLineFilteredByRelay);

}  // namespace

BENCHMARK_MAIN();
