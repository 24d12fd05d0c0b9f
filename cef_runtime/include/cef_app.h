// Process entry points and the application object shared by every process
// type: CefExecuteProcess runs a sub-process role, CefInitialize and the
// message-loop functions drive the browser process.
#ifndef CEF_INCLUDE_CEF_APP_H_
#define CEF_INCLUDE_CEF_APP_H_

#include "include/cef_base.h"
#include "include/cef_browser_process_handler.h"
#include "include/cef_command_line.h"
#include "include/cef_render_process_handler.h"
#include "include/cef_resource_bundle_handler.h"
#include "include/cef_scheme.h"
#include "include/internal/cef_types_wrappers.h"

// The process's own arguments.
class CefMainArgs {
 public:
  CefMainArgs() : argc(0), argv(nullptr) {}
  CefMainArgs(int argc_arg, char** argv_arg) : argc(argc_arg), argv(argv_arg) {}

  int argc;
  char** argv;
};

class CefApp;

// Runs the sub-process role named by --type on the command line and returns
// its exit status, or -1 at once in the browser process (no --type).
int CefExecuteProcess(const CefMainArgs& args,
                      CefRefPtr<CefApp> application,
                      void* windows_sandbox_info);

// Starts the browser side. Returns false on failure.
bool CefInitialize(const CefMainArgs& args,
                   const CefSettings& settings,
                   CefRefPtr<CefApp> application,
                   void* windows_sandbox_info);
// Stops the browser side; every browser must be closed first.
void CefShutdown();
// Performs one pass of the browser-side message loop without blocking.
void CefDoMessageLoopWork();
// Runs the browser-side message loop until CefQuitMessageLoop.
void CefRunMessageLoop();
void CefQuitMessageLoop();

class CefApp : public virtual CefBaseRefCounted {
 public:
  // Lets the application change the command line of a process before it is
  // used; `process_type` is empty in the browser process.
  virtual void OnBeforeCommandLineProcessing(
      const CefString& /*process_type*/,
      CefRefPtr<CefCommandLine> /*command_line*/) {}
  virtual void OnRegisterCustomSchemes(
      CefRawPtr<CefSchemeRegistrar> /*registrar*/) {}
  virtual CefRefPtr<CefResourceBundleHandler> GetResourceBundleHandler() {
    return nullptr;
  }
  virtual CefRefPtr<CefBrowserProcessHandler> GetBrowserProcessHandler() {
    return nullptr;
  }
  virtual CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() {
    return nullptr;
  }
};

#endif  // CEF_INCLUDE_CEF_APP_H_
