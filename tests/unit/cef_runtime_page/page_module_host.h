// Pages in frames of the in-process renderer host with the page script
// installed over the renderer's own natives (PageNatives with the real
// timers, focus, storage and requests), so that the page modules are
// tested at their own level, in the runtime's V8. What leaves a page
// (console lines, navigations, title changes) is recorded; layout answers
// as for a frame that is not laid out.
//
//   PageModuleHost host;
//   CefRefPtr<CefFrame> frame = host.Load("http://a.test/", "<input id=i>");
//   host.Run(frame, "document.getElementById('i').focus()");
//   EXPECT_EQ("i", host.Evaluate(frame, "document.activeElement.id"));
//   host.RunTimersUntil([&] { return !host.console().empty(); });
#ifndef TESTS_UNIT_CEF_RUNTIME_PAGE_PAGE_MODULE_HOST_H_
#define TESTS_UNIT_CEF_RUNTIME_PAGE_PAGE_MODULE_HOST_H_

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "include/cef_frame.h"
#include "include/cef_v8.h"
#include "interaction/page_focus.h"
#include "network/page_requests.h"
#include "renderer/page_natives.h"
#include "script/frame_page.h"
#include "script/page_storage.h"
#include "script/page_timers.h"
#include "testing/renderer_test_host.h"

namespace cef_runtime {

class PageModuleHost : public PageNatives::Delegate {
 public:
  struct ConsoleLine {
    cef_log_severity_t level;
    std::string text;
    std::string source;  // '' and 0 for lines without a place
    int line;
  };

  PageModuleHost();
  ~PageModuleHost() override;
  PageModuleHost(const PageModuleHost&) = delete;
  PageModuleHost& operator=(const PageModuleHost&) = delete;

  // The main frame of a new browser (or, with `browser`, of that browser's
  // next frame) at `url` showing `html`, its page script installed and its
  // DOMContentLoaded and load fired. Null with `error` set on failure.
  CefRefPtr<CefFrame> Load(const std::string& url,
                           const std::string& html,
                           std::string* error,
                           CefRefPtr<CefBrowser> browser = nullptr);

  // Runs `script` in the frame; false with `error` set when it threw.
  bool Run(CefRefPtr<CefFrame> frame,
           const std::string& script,
           std::string* error = nullptr);
  // String(`expression`) in the frame, or "threw: " and the message.
  std::string Evaluate(CefRefPtr<CefFrame> frame,
                       const std::string& expression);
  // Calls `function` of the frame's page object (what the renderer drives
  // the page through).
  CefRefPtr<CefV8Value> CallPage(CefRefPtr<CefFrame> frame,
                                 const char* function,
                                 const CefV8ValueList& arguments = {});

  // Runs the pages' timers as they come due until `done` holds; false when
  // no timer is left or `limit_ms` passed first.
  bool RunTimersUntil(const std::function<bool()>& done, int limit_ms = 5000);
  // Runs timers until none is left (intervals must be cleared).
  bool RunAllTimers(int limit_ms = 5000);

  const std::vector<ConsoleLine>& console() const { return console_; }
  // The console texts of level `level`.
  std::vector<std::string> ConsoleTexts(cef_log_severity_t level) const;
  const std::vector<std::string>& navigations() const { return navigations_; }
  const std::vector<std::string>& titles() const { return titles_; }
  PageStorage& storage() { return storage_; }
  PageFocus& focus() { return *focus_; }

  // PageNatives::Delegate:
  void Console(RendererFrame* frame,
               cef_log_severity_t level,
               const std::string& text) override;
  void ConsoleAt(RendererFrame* frame,
                 cef_log_severity_t level,
                 const std::string& text,
                 const std::string& source,
                 int line) override;
  void LoadUrl(RendererFrame* frame, const std::string& url) override;
  void TitleChanged(RendererFrame* frame, const std::string& title) override;
  // Focus leaving the page and tooltips are not followed here.
  void TakeFocus(RendererFrame* /*frame*/, bool /*next*/) override {}
  void TooltipChanged(RendererFrame* /*frame*/,
                      const std::string& /*text*/) override {}
  bool ElementBox(RendererFrame* frame,
                  CefRefPtr<CefV8Value> element,
                  litehtml::position* box) override;
  long ControlTextOffsetAt(RendererFrame* frame,
                           CefRefPtr<CefV8Value> element,
                           int x,
                           int y) override;
  bool TextPointAt(RendererFrame* frame,
                   int x,
                   int y,
                   PageTextPoint* point) override;
  std::vector<int> UnselectableElements(RendererFrame* frame) override;
  CefRefPtr<CefV8Value> Scroll(RendererFrame* frame,
                               const CefV8ValueList& arguments) override;
  CefRefPtr<CefV8Value> FrameElement(RendererFrame* child) override;
  bool PostFrameMessage(RendererFrame* sender,
                        int64 target_id,
                        CefRefPtr<CefV8Value> data,
                        const std::string& target_origin,
                        std::string* error) override;

 private:
  testing::RendererTestHost host_;
  std::vector<CefRefPtr<CefBrowser>> browsers_;
  FramePages pages_;
  std::unique_ptr<PageTimers> timers_;
  std::unique_ptr<PageFocus> focus_;
  PageStorage storage_;
  PageRequests requests_;
  std::vector<ConsoleLine> console_;
  std::vector<std::string> navigations_;
  std::vector<std::string> titles_;
};

}  // namespace cef_runtime

#endif  // TESTS_UNIT_CEF_RUNTIME_PAGE_PAGE_MODULE_HOST_H_
