// peer::PeerClient: the browser-process side of qor-peer. It starts the GPU
// and utility processes and one browser, answers every
// "GetQORConfiguration" with "SetQORConfiguration", runs the browser side of
// the message router, accepts the renderer's events, quit requests,
// security updates and focus reports, and reports all of it through the
// EventPrinter. Its own log lines reach the page through the PeerLogRelay,
// started once the main frame has loaded. The input and --exit-after-load
// follow the load, or with --wait-for the first console line holding its
// text. It ends the run (closing the browser and every sub-process, then
// quitting the message loop) on "quit", after --exit-after-load (with
// --screenshot once a fresh paint has come), or at the time limit.
#ifndef QOR_PEER_PEER_CLIENT_H_
#define QOR_PEER_PEER_CLIENT_H_

#include <functional>
#include <map>
#include <string>

#include "include/cef_client.h"
#include "include/cef_runtime_browser.h"
#include "include/wrapper/cef_message_router.h"
#include "peer/drag_driver.h"
#include "peer/event_printer.h"
#include "peer/peer_log_relay.h"
#include "peer/peer_options.h"
#include "peer/screenshot.h"

namespace peer {

// What the window of --window needs from the client: its render handler,
// word of the browser's creation and close, and how the run's loop quits.
struct PeerWindowHooks {
  CefRefPtr<CefRenderHandler> render_handler;
  std::function<void(CefRefPtr<CefBrowser>)> browser_created;
  std::function<void()> browser_closed;
  std::function<void()> quit_loop;
};

class PeerClient : public CefClient,
                   public CefDisplayHandler,
                   public CefLifeSpanHandler,
                   public CefLoadHandler,
                   public CefRenderHandler,
                   public CefRuntimeProcessObserver,
                   public CefMessageRouterBrowserSide::Handler {
 public:
  // |configuration| is the JSON text sent in every "SetQORConfiguration".
  // |printer| and |log_relay| must outlive the run.
  PeerClient(const PeerOptions& options,
             const std::string& configuration,
             EventPrinter* printer,
             PeerLogRelay* log_relay);

  // Starts the GPU and utility processes, the browser for |url| and the time
  // limit. Must run on the browser's main thread after CefInitialize.
  bool Start(const std::string& url);

  // The status the peer exits with (valid once the message loop returned).
  int exit_status() const { return exit_status_; }

  // Ends the run with |status| unless it is ending already.
  void Finish(int status);

  // Window mode: the browser draws off screen into the window; the browser
  // closing (the window's close asks it to) ends the run normally, after
  // the host calls it received are reported.
  void SetWindowHooks(PeerWindowHooks hooks) { window_ = std::move(hooks); }

  // CefClient:
  CefRefPtr<CefDisplayHandler> GetDisplayHandler() override { return this; }
  CefRefPtr<CefLifeSpanHandler> GetLifeSpanHandler() override { return this; }
  CefRefPtr<CefLoadHandler> GetLoadHandler() override { return this; }
  // In window mode the window draws what is painted; otherwise the peer is
  // an off-screen view of the --size, whose last paint --screenshot writes.
  CefRefPtr<CefRenderHandler> GetRenderHandler() override {
    if (window_.render_handler)
      return window_.render_handler;
    return this;
  }
  bool GetViewRect(CefRefPtr<CefBrowser> browser, CefRect& rect) override;
  // The off-screen view's screen is the view itself, at --scale.
  bool GetScreenInfo(CefRefPtr<CefBrowser> browser,
                     CefScreenInfo& screen_info) override;
  void OnPaint(CefRefPtr<CefBrowser> browser,
               PaintElementType type,
               const RectList& dirty_rects,
               const void* buffer,
               int width,
               int height) override;
  void OnCursorChange(CefRefPtr<CefBrowser> browser,
                      CefCursorHandle cursor,
                      cef_cursor_type_t type,
                      const CefCursorInfo& custom_cursor_info) override;
  bool StartDragging(CefRefPtr<CefBrowser> browser,
                     CefRefPtr<CefDragData> drag_data,
                     DragOperationsMask allowed_ops,
                     int x,
                     int y) override;
  void UpdateDragCursor(CefRefPtr<CefBrowser> browser,
                        DragOperation operation) override;
  void OnImeCompositionRangeChanged(CefRefPtr<CefBrowser> browser,
                                    const CefRange& selected_range,
                                    const RectList& character_bounds) override;
  // The view as last painted.
  const Screenshot& last_paint() const { return last_paint_; }
  bool OnProcessMessageReceived(CefRefPtr<CefBrowser> browser,
                                CefProcessId source_process,
                                CefRefPtr<CefProcessMessage> message) override;

  // CefDisplayHandler:
  bool OnConsoleMessage(CefRefPtr<CefBrowser> browser,
                        cef_log_severity_t level,
                        const CefString& message,
                        const CefString& source,
                        int line) override;

  // CefLifeSpanHandler:
  void OnAfterCreated(CefRefPtr<CefBrowser> browser) override;
  void OnBeforeClose(CefRefPtr<CefBrowser> browser) override;

  // CefLoadHandler:
  void OnLoadEnd(CefRefPtr<CefBrowser> browser,
                 CefRefPtr<CefFrame> frame,
                 int httpStatusCode) override;

  // CefRuntimeProcessObserver:
  void OnSubprocessLaunched(int process_id,
                            const CefString& process_type,
                            int pid) override;
  void OnSubprocessReady(int process_id,
                         const CefString& process_type,
                         int pid,
                         const std::vector<CefString>& argv) override;
  void OnSubprocessExited(int process_id,
                          const CefString& process_type,
                          int pid,
                          int exit_status) override;
  void OnRenderProcessTerminated(CefRefPtr<CefBrowser> browser,
                                 cef_termination_status_t status,
                                 int exit_status) override;

  // CefMessageRouterBrowserSide::Handler:
  bool OnQuery(CefRefPtr<CefBrowser> browser,
               CefRefPtr<CefFrame> frame,
               int64 query_id,
               const CefString& request,
               bool persistent,
               CefRefPtr<Callback> callback) override;
  void OnQueryCanceled(CefRefPtr<CefBrowser> browser,
                       CefRefPtr<CefFrame> frame,
                       int64 query_id) override;

 private:
  ~PeerClient() override;

  // Sends |message| to the renderer of |browser| and reports it.
  void SendToRenderer(CefRefPtr<CefBrowser> browser,
                      CefRefPtr<CefProcessMessage> message);
  // What follows the first load of the main frame: relayed log lines and
  // messages, then (at once, or once --wait-for is met) GoOn.
  void AfterFirstLoad(CefRefPtr<CefBrowser> browser);
  // The input actions and the exit timer.
  void GoOn(CefRefPtr<CefBrowser> browser);
  // The end --exit-after-load or the page's "quit" asks for: with
  // --screenshot, only once a paint asked for now has come, so that the
  // screenshot shows what the page did until now rather than an older paint
  // (or none at all).
  void FinishAfterFreshPaint(int status);
  void SendKeyStrokes(CefRefPtr<CefBrowserHost> host,
                      const std::vector<KeyStroke>& strokes);
  // Reports every host call (input, focus, size, drag) the browser received.
  void ReportHostCalls();
  // Closes the browser and asks every other sub-process to exit.
  void CloseAll();
  // Quits the message loop once the browser is closed and every sub-process
  // has ended.
  void QuitWhenDone();
  // Runs |task| on the main thread after |delay_ms|, while this client lives.
  void PostDelayed(int64 delay_ms, std::function<void()> task);

  const PeerOptions options_;
  const std::string configuration_;
  EventPrinter* printer_;
  PeerLogRelay* log_relay_;
  CefRefPtr<CefMessageRouterBrowserSide> router_;
  CefRefPtr<CefBrowser> browser_;
  PeerWindowHooks window_;
  bool host_calls_reported_ = false;
  // Running sub-processes by runtime process id, with their type.
  std::map<int, std::string> processes_;
  bool browser_requested_ = false;
  bool loaded_ = false;
  // --wait-for: a console line with its text has appeared.
  bool wait_for_met_ = false;
  // The input and exit timer are waiting for --wait-for.
  bool waiting_for_text_ = false;
  // Paints still to come before the run may end: the first paint after the
  // request may have been under way before it, so two are awaited.
  int paints_awaited_ = 0;
  int status_after_paint_ = 0;
  bool finishing_ = false;
  bool quit_posted_ = false;
  int exit_status_ = 0;
  Screenshot last_paint_;
  DragDriver drag_driver_;

  IMPLEMENT_REFCOUNTING(PeerClient);
  DISALLOW_COPY_AND_ASSIGN(PeerClient);
};

}  // namespace peer

#endif  // QOR_PEER_PEER_CLIENT_H_
