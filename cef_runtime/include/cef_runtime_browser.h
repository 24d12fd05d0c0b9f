// Browser-process facilities of this runtime that the framework's own API
// does not offer: observing sub-processes (their final command lines and
// exit statuses, renderer terminations), launching GPU and utility processes
// explicitly, asking a sub-process to exit with a given status, reading a
// renderer's cross-origin whitelist table, and the host calls a windowless
// browser received. Everything here runs on, and calls back on, the browser
// process's main thread (TID_UI), after CefInitialize.
#ifndef CEF_INCLUDE_CEF_RUNTIME_BROWSER_H_
#define CEF_INCLUDE_CEF_RUNTIME_BROWSER_H_

#include <string>
#include <vector>

#include "include/cef_base.h"
#include "include/cef_browser.h"
#include "include/cef_client.h"
#include "include/cef_values.h"
#include "include/internal/cef_types_wrappers.h"

// One row of a renderer's cross-origin whitelist.
struct CefRuntimeWhitelistEntry {
  CefString source_origin;
  CefString target_protocol;
  CefString target_domain;
  bool allow_target_subdomains = false;
};

// Exit status reported for a sub-process killed by a signal: 128 + signal.
constexpr int kCefRuntimeSignalExitBase = 128;

class CefRuntimeProcessObserver : public virtual CefBaseRefCounted {
 public:
  // `process_id` is the runtime's own number for a sub-process (not its
  // pid); it stays unique for the life of the browser process.
  virtual void OnSubprocessLaunched(int /*process_id*/,
                                    const CefString& /*process_type*/,
                                    int /*pid*/) {}
  // The sub-process connected and reported its final command line (after
  // its application's OnBeforeCommandLineProcessing).
  virtual void OnSubprocessReady(int /*process_id*/,
                                 const CefString& /*process_type*/,
                                 int /*pid*/,
                                 const std::vector<CefString>& /*argv*/) {}
  // The sub-process ended; `exit_status` is its exit code, or
  // kCefRuntimeSignalExitBase + signal number when a signal ended it.
  virtual void OnSubprocessExited(int /*process_id*/,
                                  const CefString& /*process_type*/,
                                  int /*pid*/,
                                  int /*exit_status*/) {}
  // The renderer of `browser` ended before the browser was closed (crash,
  // kill, lost channel). The browser is closed right after this call.
  virtual void OnRenderProcessTerminated(CefRefPtr<CefBrowser> /*browser*/,
                                         cef_termination_status_t /*status*/,
                                         int /*exit_status*/) {}
  // Answer to CefRuntimeRequestWhitelist.
  virtual void OnWhitelistReceived(
      CefRefPtr<CefBrowser> /*browser*/,
      const std::vector<CefRuntimeWhitelistEntry>& /*entries*/) {}
};

// Creates a windowless browser showing `url` with a renderer of its own.
// CefRuntimeCreateBrowserSync returns it at once (OnAfterCreated has run);
// CefRuntimeCreateBrowser creates it from the main loop. These are what
// CefBrowserHost::CreateBrowserSync / CreateBrowser do.
CefRefPtr<CefBrowser> CefRuntimeCreateBrowserSync(
    const CefWindowInfo& window_info,
    CefRefPtr<CefClient> client,
    const CefString& url,
    const CefBrowserSettings& settings);
bool CefRuntimeCreateBrowser(const CefWindowInfo& window_info,
                             CefRefPtr<CefClient> client,
                             const CefString& url,
                             const CefBrowserSettings& settings);

void CefRuntimeAddProcessObserver(
    CefRefPtr<CefRuntimeProcessObserver> observer);
void CefRuntimeRemoveProcessObserver(
    CefRefPtr<CefRuntimeProcessObserver> observer);

// Starts the helper in the role `process_type` ("gpu-process", "utility",
// ...; "renderer" processes are started by browser creation). Returns the
// runtime process id, or 0 on failure.
int CefRuntimeLaunchSubprocess(const CefString& process_type);

// Asks a sub-process to exit with `exit_status`. False when it is unknown
// or already gone.
bool CefRuntimeRequestSubprocessExit(int process_id, int exit_status);

// The operating-system pid of a sub-process (0 when unknown).
int CefRuntimeGetSubprocessPid(int process_id);

// The runtime process id of the renderer that hosts `browser` (0 if none).
int CefRuntimeGetRendererProcessId(CefRefPtr<CefBrowser> browser);

// Asks the renderer of `browser` for its cross-origin whitelist table; the
// answer arrives through OnWhitelistReceived.
bool CefRuntimeRequestWhitelist(CefRefPtr<CefBrowser> browser);

// Runs `code` in the main frame of `browser` (the renderer reports errors
// through its uncaught-exception callback).
bool CefRuntimeExecuteJavaScript(CefRefPtr<CefBrowser> browser,
                                 const CefString& code,
                                 const CefString& script_url,
                                 int start_line);

// One call a browser host received (input, focus, size, drag, ...), in the
// form it was forwarded to the renderer: `kind` as in the renderer's input
// envelope, `params` its parameters.
struct CefRuntimeHostCall {
  CefString kind;
  CefRefPtr<CefDictionaryValue> params;
};

// The host calls `browser` received so far, oldest first (the most recent
// 1000 are kept).
std::vector<CefRuntimeHostCall> CefRuntimeGetHostCalls(
    CefRefPtr<CefBrowser> browser);

// Writes `payload` to a sub-process's channel as one frame, unchecked. For
// tests of the channel's handling of malformed input.
bool CefRuntimeSendRawFrame(int process_id, const std::string& payload);

#endif  // CEF_INCLUDE_CEF_RUNTIME_BROWSER_H_
