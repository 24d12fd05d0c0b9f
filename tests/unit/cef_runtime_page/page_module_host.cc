/*
 * Runs pages in an in-process renderer for tests and acts as the delegate that their natives
 * report to. Load makes a frame, installs the page script in its V8 context and fires the two load
 * events; Run, Evaluate and CallPage then work on that frame. Pages of one host share its timers,
 * focus, storage and requests, while console lines, navigations and titles collect in vectors for
 * the test to read. Page timers are run from RunTimersUntil, so a test has to call it, directly or
 * through RunAllTimers, before it expects a callback.
 */
#include "tests/unit/cef_runtime_page/page_module_host.h"

#include <chrono>
#include <thread>

#include "frame/renderer_browser.h"
#include "frame/renderer_frame.h"
#include "script/page_context.h"

namespace cef_runtime {

namespace {

// The cast is unchecked and the pointer borrowed, so the caller's CefRefPtr has to keep the frame
// alive.
RendererFrame* AsRendererFrame(CefRefPtr<CefFrame> frame) {
  // Every frame of the in-process renderer host is a RendererFrame.
  return static_cast<RendererFrame*>(frame.get());
}

}  // namespace

PageModuleHost::PageModuleHost() : host_(nullptr) {
  host_.Start();
  host_.set_page_contexts(true);
}

// Timers are cleared and page objects dropped while their browsers still exist. Members then go in
// reverse order of declaration, so focus_ and timers_, which were given pointers to pages_ and the
// renderer host, are destroyed before pages_ and host_.
PageModuleHost::~PageModuleHost() {
  if (timers_)
    timers_->ClearAll();
  for (auto& page : pages_)
    page.second.page = nullptr;
  for (const CefRefPtr<CefBrowser>& browser : browsers_)
    host_.DestroyBrowser(browser);
}

// Failure is written through `error` without a null check, so here, unlike in Run, it must point
// to a string.
CefRefPtr<CefFrame> PageModuleHost::Load(const std::string& url,
                                         const std::string& html,
                                         std::string* error,
                                         CefRefPtr<CefBrowser> browser) {
  if (!browser) {
    browser = host_.CreateBrowser();
    // A browser passed in is not recorded, so one taken from an earlier Load is not destroyed
    // twice.
    browsers_.push_back(browser);
  }
  CefRefPtr<CefFrame> frame = host_.CreateFrame(browser, nullptr, url);
  if (!frame) {
    *error = "no frame";
    return nullptr;
  }
  RendererFrame* renderer_frame = AsRendererFrame(frame);
  // The renderer host is reached through a frame's browser, so timers and focus wait for the first
  // frame and are reused by later loads. Until then focus_ is null and focus() must not be called.
  if (!timers_) {
    RendererHost* renderer_host = renderer_frame->browser()->host();
    timers_ = std::make_unique<PageTimers>(renderer_host);
    focus_ = std::make_unique<PageFocus>(renderer_host, &pages_);
  }
  SetOriginSecurityToken(renderer_frame);
  CefRefPtr<CefV8Context> context = frame->GetV8Context();
  if (!context || !context->Enter()) {
    *error = "no context";
    return nullptr;
  }
  FramePage& page = pages_[frame->GetIdentifier()];
  page.html = html;
  page.url = url;
  CefRefPtr<PageNatives> natives = new PageNatives(
      this, timers_.get(), focus_.get(), &storage_, &requests_, renderer_frame);
  BootstrapPage(renderer_frame, natives->CreateObject(), "page module test",
                &page);
  // Exit comes before the check of the page, so a failed page script leaves the context as well.
  context->Exit();
  if (!page.page) {
    *error = "the page script failed";
    return nullptr;
  }
  // DOMContentLoaded has to come before load, as in a browser.
  CallPage(frame, "contentLoaded");
  CallPage(frame, "loaded");
  return frame;
}

bool PageModuleHost::Run(CefRefPtr<CefFrame> frame,
                         const std::string& script,
                         std::string* error) {
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  if (frame->GetV8Context()->Eval(script, "test.js", 1, result, exception))
    return true;
  if (error)
    *error = exception ? exception->GetMessage().ToString() : "no result";
  return false;
}

std::string PageModuleHost::Evaluate(CefRefPtr<CefFrame> frame,
                                     const std::string& expression) {
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  // The wrapper takes one expression, without a semicolon. A top-level comma would make a second
  // argument, which String ignores: "1, 2" gives "1".
  if (!frame->GetV8Context()->Eval("String(" + expression + ")", "test.js", 1,
                                   result, exception)) {
    return "threw: " +
           (exception ? exception->GetMessage().ToString() : std::string());
  }
  return result && result->IsString() ? result->GetStringValue().ToString()
                                      : std::string("not a string");
}

CefRefPtr<CefV8Value> PageModuleHost::CallPage(
    CefRefPtr<CefFrame> frame,
    const char* function,
    const CefV8ValueList& arguments) {
  // A lookup with find leaves pages_ unchanged for a frame that was never loaded.
  auto page = pages_.find(frame->GetIdentifier());
  if (page == pages_.end())
    return nullptr;
  // The namespace is needed: a plain CallPage would name this member and not the free function.
  return cef_runtime::CallPage(page->second, frame->GetV8Context(), function,
                               arguments);
}

bool PageModuleHost::RunTimersUntil(const std::function<bool()>& done,
                                    int limit_ms) {
  const auto give_up =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (!done()) {
    const int wait = timers_ ? timers_->NextDelay() : -1;
    // A negative delay means no timer is left. A timer due past the limit ends the wait at once:
    // with 5000 ms left and the next timer 6000 ms away, nothing is slept.
    if (wait < 0 ||
        std::chrono::steady_clock::now() + std::chrono::milliseconds(wait) >
            give_up) {
      return false;
    }
    // The next timer's due time, not a guess: then it runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    timers_->RunDue();
  }
  return true;
}

bool PageModuleHost::RunAllTimers(int limit_ms) {
  // The predicate never holds, so the return value says nothing; what counts is whether a timer
  // remains.
  RunTimersUntil([] { return false; }, limit_ms);
  return !timers_ || timers_->NextDelay() < 0;
}

std::vector<std::string> PageModuleHost::ConsoleTexts(
    cef_log_severity_t level) const {
  std::vector<std::string> texts;
  for (const ConsoleLine& line : console_) {
    // Levels are matched exactly, not as a minimum.
    if (line.level == level)
      texts.push_back(line.text);
  }
  return texts;
}

void PageModuleHost::Console(RendererFrame* /*frame*/,
                             cef_log_severity_t level,
                             const std::string& text) {
  console_.push_back(ConsoleLine{level, text, std::string(), 0});
}

void PageModuleHost::ConsoleAt(RendererFrame* /*frame*/,
                               cef_log_severity_t level,
                               const std::string& text,
                               const std::string& source,
                               int line) {
  console_.push_back(ConsoleLine{level, text, source, line});
}

// The address is recorded and nothing is loaded, so the page lives on after it navigates.
void PageModuleHost::LoadUrl(RendererFrame* /*frame*/, const std::string& url) {
  navigations_.push_back(url);
}

void PageModuleHost::TitleChanged(RendererFrame* /*frame*/,
                                  const std::string& title) {
  titles_.push_back(title);
}

// With no layout there is no box to give, and `box` is left untouched.
bool PageModuleHost::ElementBox(RendererFrame* /*frame*/,
                                CefRefPtr<CefV8Value> /*element*/,
                                litehtml::position* /*box*/) {
  return false;
}

long PageModuleHost::ControlTextOffsetAt(RendererFrame* /*frame*/,
                                         CefRefPtr<CefV8Value> /*element*/,
                                         int /*x*/,
                                         int /*y*/) {
  return -1;
}

bool PageModuleHost::TextPointAt(RendererFrame* /*frame*/,
                                 int /*x*/,
                                 int /*y*/,
                                 PageTextPoint* /*point*/) {
  return false;
}

std::vector<int> PageModuleHost::UnselectableElements(
    RendererFrame* /*frame*/) {
  return {};
}

CefRefPtr<CefV8Value> PageModuleHost::Scroll(
    RendererFrame* /*frame*/,
    const CefV8ValueList& /*arguments*/) {
  return CefV8Value::CreateNull();
}

CefRefPtr<CefV8Value> PageModuleHost::FrameElement(RendererFrame* /*child*/) {
  return CefV8Value::CreateNull();
}

bool PageModuleHost::PostFrameMessage(RendererFrame* /*sender*/,
                                      int64 /*target_id*/,
                                      CefRefPtr<CefV8Value> /*data*/,
                                      const std::string& /*target_origin*/,
                                      std::string* error) {
  *error = "no frame messages in this host";
  return false;
}

}  // namespace cef_runtime
