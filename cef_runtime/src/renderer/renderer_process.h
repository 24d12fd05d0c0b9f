// The renderer process: a single-threaded loop over the channel to the
// browser, the pages' timers and the tasks posted to TID_RENDERER. It hands
// control messages to the ControlHandler, process messages to the application,
// and ties together the units that load frames, set up their contexts, run
// timers, track focus, take input and paint; console output, script errors
// and changes of the painted view leave from here.
#ifndef CEF_RUNTIME_SRC_RENDERER_RENDERER_PROCESS_H_
#define CEF_RUNTIME_SRC_RENDERER_RENDERER_PROCESS_H_

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "frame/renderer_host.h"
#include "include/cef_app.h"
#include "interaction/page_drag.h"
#include "interaction/page_focus.h"
#include "interaction/page_ime.h"
#include "interaction/page_input.h"
#include "ipc/channel.h"
#include "ipc/envelope.h"
#include "network/page_requests.h"
#include "paint/view_painter.h"
#include "renderer/control_handler.h"
#include "renderer/frame_loader.h"
#include "renderer/frame_messages.h"
#include "renderer/page_natives.h"
#include "renderer/renderer_tasks.h"
#include "script/frame_page.h"
#include "script/page_storage.h"
#include "script/page_timers.h"

namespace cef_runtime {

class RendererProcess : public RendererHost::Delegate,
                        public PageNatives::Delegate,
                        public FrameLoader::Delegate,
                        public ControlHandler::Delegate,
                        public PageInput::Delegate,
                        public PageDrag::Delegate,
                        public PageIme::Delegate {
 public:
  RendererProcess(std::unique_ptr<ipc::Channel> channel, CefRefPtr<CefApp> app);
  ~RendererProcess() override;
  RendererProcess(const RendererProcess&) = delete;
  RendererProcess& operator=(const RendererProcess&) = delete;

  // Runs until "rt.exit" (its status) or the channel closes (1).
  int Run();

  // RendererHost::Delegate:
  bool SendToBrowser(RendererBrowser* browser,
                     const CefRefPtr<CefProcessMessage>& message) override;
  void LoadUrl(RendererFrame* frame, const std::string& url) override;
  void Reload(RendererBrowser* browser) override;
  void OnContextMade(RendererFrame* frame) override;
  void OnContextGone(RendererFrame* frame) override;
  void VisitDOM(RendererFrame* frame,
                CefRefPtr<CefDOMVisitor> visitor) override;
  void OnScriptError(RendererFrame* frame,
                     CefRefPtr<CefV8Exception> exception) override;

  // PageNatives::Delegate and FrameLoader::Delegate:
  void Console(RendererFrame* frame,
               cef_log_severity_t level,
               const std::string& text) override;
  void ConsoleAt(RendererFrame* frame,
                 cef_log_severity_t level,
                 const std::string& text,
                 const std::string& source,
                 int line) override;
  void TitleChanged(RendererFrame* frame, const std::string& title) override;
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
  void ReportTitle(RendererBrowser* browser, const std::string& title) override;

  // FrameLoader::Delegate, ControlHandler::Delegate, PageDrag::Delegate
  // and PageIme::Delegate:
  void FlushOutgoing() override;
  void SendControl(int browser_id,
                   const std::string& name,
                   CefRefPtr<CefListValue> args) override;
  void SendControlWithDescriptor(int browser_id,
                                 const std::string& name,
                                 CefRefPtr<CefListValue> args,
                                 int fd) override;
  void ForgetFrame(RendererFrame* frame) override;
  void ForgetFocus(RendererBrowser* browser) override;
  void RequestExit(int status) override;

  // PageInput::Delegate:
  void CursorChanged(RendererBrowser* browser, int cursor_type) override;

 private:
  void HandleEnvelope(const ipc::Envelope& envelope);
  // Shows the promises rejected without a handler on their frame's console.
  void ReportRejections();
  // Milliseconds until the next timer or task is due or page requests in
  // flight need a turn, -1 without any.
  int NextWakeDelay();
  // Tells the browser process about every painted view whose page changed
  // since it was painted; at most once per frame interval.
  void CheckViews();

  std::unique_ptr<ipc::Channel> channel_;
  RendererHost host_;
  FramePages pages_;
  PageStorage storage_;
  PageRequests requests_;
  PageTimers timers_;
  PageFocus focus_;
  FrameLoader loader_;
  FrameMessages messages_;
  ViewPainter view_painter_;
  PageInput input_;
  PageDrag drag_;
  PageIme ime_;
  ControlHandler control_;
  // TID_RENDERER; unregistered before the parts above go.
  RendererTasks tasks_;
  // Envelopes of the current read (kept for its allocation).
  std::vector<ipc::Envelope> incoming_;
  std::string user_agent_;
  // Views are checked for changes after work, no more often than this.
  std::chrono::steady_clock::time_point next_view_check_;
  bool view_check_wanted_ = false;
  bool exit_requested_ = false;
  int exit_status_ = 0;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_RENDERER_RENDERER_PROCESS_H_
