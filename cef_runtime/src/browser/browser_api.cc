// The browser-process entry points of the API (CefInitialize, the message
// loop functions) and the runtime's own browser-side functions of
// include/cef_runtime_browser.h.

#include "browser/browser_process.h"
#include "include/base/cef_logging.h"
#include "include/cef_app.h"
#include "include/cef_runtime_browser.h"

using cef_runtime::BrowserImpl;
using cef_runtime::BrowserProcess;

namespace {

// The runtime's own object behind a CefBrowser handed out by this process.
CefRefPtr<BrowserImpl> AsImpl(CefRefPtr<CefBrowser> browser) {
  // A lookup needs both a browser and a running process; without either the answer is null, which
  // the callers below take to mean that the browser is not known here.
  BrowserProcess* process = BrowserProcess::Get();
  if (!browser || !process)
    return nullptr;
  CefRefPtr<BrowserImpl> impl = process->FindBrowser(browser->GetIdentifier());
  // The id alone does not prove the object: another CefBrowser implementation could report the
  // same number. The BrowserImpl is converted to its CefBrowser base first so that the same kind
  // of pointer is compared on both sides.
  if (!impl || static_cast<CefBrowser*>(impl.get()) != browser.get())
    return nullptr;
  return impl;
}

// Gate in front of calls that use the process object. True means that BrowserProcess::Get() is not
// null and that the caller is on the loop's thread, so callers dereference Get() afterwards
// without another test. A refusal is logged with the name given in |what|.
bool OnMainThread(const char* what) {
  BrowserProcess* process = BrowserProcess::Get();
  if (!process) {
    LOG(ERROR) << what << " called outside CefInitialize .. CefShutdown";
    return false;
  }
  if (!process->loop()->RunsTasksOnCurrentThread()) {
    LOG(ERROR) << what << " called off the browser's main thread";
    return false;
  }
  return true;
}

}  // namespace

bool CefInitialize(const CefMainArgs& args,
                   const CefSettings& settings,
                   CefRefPtr<CefApp> application,
                   void* /*windows_sandbox_info*/) {
  return BrowserProcess::Initialize(args, settings, application);
}

void CefShutdown() {
  BrowserProcess* process = BrowserProcess::Get();
  // Without a process there is no loop to compare threads with, so the check is skipped and
  // control goes straight on to Shutdown().
  if (process && !OnMainThread("CefShutdown"))
    return;
  if (process && process->loop()->in_callback()) {
    // The loop and everything it serves would be destroyed under the
    // running callback; shut down once the loop has returned.
    LOG(ERROR) << "CefShutdown called from inside the message loop; ignored";
    return;
  }
  BrowserProcess::Shutdown();
}

void CefDoMessageLoopWork() {
  if (OnMainThread("CefDoMessageLoopWork"))
    BrowserProcess::Get()->loop()->RunOnce(0);
}

void CefRunMessageLoop() {
  if (OnMainThread("CefRunMessageLoop"))
    BrowserProcess::Get()->loop()->Run();
}

// Unlike the functions that run the loop, this one does not check the thread: Quit() is passed on
// from wherever the call comes, and without a process nothing happens.
void CefQuitMessageLoop() {
  if (BrowserProcess* process = BrowserProcess::Get())
    process->loop()->Quit();
}

CefRefPtr<CefBrowser> CefRuntimeCreateBrowserSync(
    const CefWindowInfo& /*window_info*/,
    CefRefPtr<CefClient> client,
    const CefString& url,
    const CefBrowserSettings& settings) {
  if (!OnMainThread("CreateBrowserSync"))
    return nullptr;
  return BrowserProcess::Get()
      ->CreateBrowser(client, url.ToString(), settings)
      .get();
}

bool CefRuntimeCreateBrowser(const CefWindowInfo& window_info,
                             CefRefPtr<CefClient> client,
                             const CefString& url,
                             const CefBrowserSettings& settings) {
  // Only the process is checked, not the thread, because the posted task runs on the loop, where
  // CefRuntimeCreateBrowserSync() makes its own thread check.
  BrowserProcess* process = BrowserProcess::Get();
  if (!process)
    return false;
  // Created from the loop, as the framework does, so that the caller's
  // own set-up finishes first.
  std::string url8 = url.ToString();
  // Everything is captured by value, since the caller's references may be gone by the time the
  // loop runs the task.
  process->loop()->PostTask([window_info, client, url8, settings]() {
    CefRuntimeCreateBrowserSync(window_info, client, url8, settings);
  });
  // True means that the task was posted. The browser does not exist yet, and a creation that fails
  // later is not reported through this result.
  return true;
}

void CefRuntimeAddProcessObserver(
    CefRefPtr<CefRuntimeProcessObserver> observer) {
  if (OnMainThread("CefRuntimeAddProcessObserver"))
    BrowserProcess::Get()->AddObserver(observer);
}

void CefRuntimeRemoveProcessObserver(
    CefRefPtr<CefRuntimeProcessObserver> observer) {
  if (OnMainThread("CefRuntimeRemoveProcessObserver"))
    BrowserProcess::Get()->RemoveObserver(observer);
}

int CefRuntimeLaunchSubprocess(const CefString& process_type) {
  if (!OnMainThread("CefRuntimeLaunchSubprocess"))
    return 0;
  return BrowserProcess::Get()->LaunchSubprocess(process_type.ToString());
}

bool CefRuntimeRequestSubprocessExit(int process_id, int exit_status) {
  if (!OnMainThread("CefRuntimeRequestSubprocessExit"))
    return false;
  return BrowserProcess::Get()->RequestExit(process_id, exit_status);
}

int CefRuntimeGetSubprocessPid(int process_id) {
  if (!OnMainThread("CefRuntimeGetSubprocessPid"))
    return 0;
  // |process_id| is the runtime's own number for a subprocess, not the pid of the operating
  // system. An unknown number gives 0, the same answer as a call off the main thread.
  cef_runtime::SubprocessHost* host =
      BrowserProcess::Get()->FindProcess(process_id);
  return host ? static_cast<int>(host->pid()) : 0;
}

int CefRuntimeGetRendererProcessId(CefRefPtr<CefBrowser> browser) {
  CefRefPtr<BrowserImpl> impl = AsImpl(browser);
  return impl ? impl->renderer_process_id() : 0;
}

bool CefRuntimeRequestWhitelist(CefRefPtr<CefBrowser> browser) {
  if (!OnMainThread("CefRuntimeRequestWhitelist"))
    return false;
  return BrowserProcess::Get()->RequestWhitelist(AsImpl(browser));
}

bool CefRuntimeExecuteJavaScript(CefRefPtr<CefBrowser> browser,
                                 const CefString& code,
                                 const CefString& script_url,
                                 int start_line) {
  CefRefPtr<BrowserImpl> impl = AsImpl(browser);
  if (!impl || impl->is_closed())
    return false;
  // The empty frame id addresses the main frame. ExecuteInFrame() returns nothing, so true says
  // that the browser was open, not that the script ran.
  impl->ExecuteInFrame(std::string(), code, script_url, start_line);
  return true;
}

std::vector<CefRuntimeHostCall> CefRuntimeGetHostCalls(
    CefRefPtr<CefBrowser> browser) {
  CefRefPtr<BrowserImpl> impl = AsImpl(browser);
  if (!impl)
    return {};
  return impl->host_calls();
}

bool CefRuntimeSendRawFrame(int process_id, const std::string& payload) {
  if (!OnMainThread("CefRuntimeSendRawFrame"))
    return false;
  cef_runtime::SubprocessHost* host =
      BrowserProcess::Get()->FindProcess(process_id);
  // The payload goes to the channel as given, without an envelope being built around it here. An
  // unknown process id gives false.
  return host && host->channel()->SendRawFrame(payload);
}

// The framework's own entry points; this runtime has a single (global)
// request context, so the context argument is not consulted.
bool CefBrowserHost::CreateBrowser(
    const CefWindowInfo& windowInfo,
    CefRefPtr<CefClient> client,
    const CefString& url,
    const CefBrowserSettings& settings,
    CefRefPtr<CefRequestContext> /*request_context*/) {
  return CefRuntimeCreateBrowser(windowInfo, client, url, settings);
}

CefRefPtr<CefBrowser> CefBrowserHost::CreateBrowserSync(
    const CefWindowInfo& windowInfo,
    CefRefPtr<CefClient> client,
    const CefString& url,
    const CefBrowserSettings& settings,
    CefRefPtr<CefRequestContext> /*request_context*/) {
  return CefRuntimeCreateBrowserSync(windowInfo, client, url, settings);
}
