// BrowserProcess: the state of the browser side of the runtime between
// CefInitialize and CefShutdown: the settings, the application, the main
// loop, the sub-processes it started and the browsers it hosts. Everything
// runs on the main thread that called CefInitialize.
#ifndef CEF_RUNTIME_SRC_BROWSER_BROWSER_PROCESS_H_
#define CEF_RUNTIME_SRC_BROWSER_BROWSER_PROCESS_H_

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "browser/browser_impl.h"
#include "browser/message_loop.h"
#include "browser/subprocess_host.h"
#include "include/cef_app.h"
#include "include/cef_runtime_browser.h"
#include "ipc/envelope.h"

namespace cef_runtime {

class BrowserProcess {
 public:
  // Null outside CefInitialize .. CefShutdown.
  static BrowserProcess* Get();

  static bool Initialize(const CefMainArgs& args,
                         const CefSettings& settings,
                         CefRefPtr<CefApp> application);
  static void Shutdown();

  MessageLoop* loop() { return loop_.get(); }

  // Starts the helper in `process_type`; returns its runtime id or 0.
  int LaunchSubprocess(const std::string& process_type);
  bool RequestExit(int process_id, int exit_status);
  SubprocessHost* FindProcess(int process_id);
  bool SendToProcess(int process_id, const ipc::Envelope& envelope);

  CefRefPtr<BrowserImpl> CreateBrowser(CefRefPtr<CefClient> client,
                                       const std::string& url,
                                       const CefBrowserSettings& settings);
  CefRefPtr<BrowserImpl> FindBrowser(int browser_id);
  // Starts closing `browser`: its renderer forgets it, OnBeforeClose follows
  // from the loop, and its renderer is asked to exit.
  void CloseBrowser(CefRefPtr<BrowserImpl> browser);

  bool RequestWhitelist(CefRefPtr<BrowserImpl> browser);

  void AddObserver(CefRefPtr<CefRuntimeProcessObserver> observer);
  void RemoveObserver(CefRefPtr<CefRuntimeProcessObserver> observer);

 private:
  BrowserProcess(const CefSettings& settings, CefRefPtr<CefApp> application);
  ~BrowserProcess();

  bool Start(const CefMainArgs& args);
  void Stop();

  CefRefPtr<CefCommandLine> BuildChildCommandLine(
      const std::string& process_type);
  void OnChannelEvent(int process_id);
  // Writes the output queued for the sub-processes during a loop pass.
  void FlushQueued();
  // Handles a send or flush to `host` that failed with its channel closed.
  void OnSendFailed(SubprocessHost* host);
  void StopWatching(SubprocessHost* host);
  void Dispatch(int process_id, const ipc::Envelope& envelope);
  void HandleHello(SubprocessHost* host, const ipc::Envelope& envelope);
  void HandleWhitelist(int process_id, const ipc::Envelope& envelope);
  // Called once a channel is closed: reaps the child (retrying from the
  // loop until it has ended) and then reports it.
  void OnDisconnected(int process_id);
  void WaitForExit(int process_id);
  void OnExited(int process_id);
  void FinishClose(CefRefPtr<BrowserImpl> browser);

  CefSettings settings_;
  CefRefPtr<CefApp> application_;
  std::unique_ptr<MessageLoop> loop_;
  std::string helper_path_;
  int next_process_id_ = 1;
  int next_browser_id_ = 1;
  std::map<int, std::unique_ptr<SubprocessHost>> processes_;
  // Processes the browser asked to exit (they end "as asked").
  std::map<int, int> requested_exit_;
  std::map<int, CefRefPtr<BrowserImpl>> browsers_;
  // Every browser ever created and the renderer that hosts it; kept after
  // the close so that late envelopes are recognised as such.
  std::map<int, int> browser_renderers_;
  // Browsers waiting for a "rt.whitelist" answer, per renderer.
  std::map<int, std::deque<int>> whitelist_waiters_;
  std::vector<CefRefPtr<CefRuntimeProcessObserver>> observers_;
  // Processes with frames queued during the current loop pass.
  std::vector<int> queued_output_;
  // Storage for envelopes read from a channel, kept between reads.
  std::vector<ipc::Envelope> spare_envelopes_;
  bool shutting_down_ = false;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_BROWSER_BROWSER_PROCESS_H_
