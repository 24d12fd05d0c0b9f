// CefExecuteProcess: the start of every sub-process. Without --type this is
// the browser process and the call returns -1 at once; otherwise the role
// named by --type runs to completion here and its exit status is returned.

#include <signal.h>

#include <memory>
#include <string>

#include "common/global_command_line.h"
#include "common/logging_setup.h"
#include "include/base/cef_logging.h"
#include "include/cef_app.h"
#include "ipc/control_messages.h"
#include "process/scheme_registrar.h"
#include "process/subprocess_role.h"
#include "renderer/renderer_main.h"

int CefExecuteProcess(const CefMainArgs& args,
                      CefRefPtr<CefApp> application,
                      void* /*windows_sandbox_info*/) {
  // Only the role switch is looked at before deciding; the browser process
  // initialises its command line in CefInitialize.
  CefRefPtr<CefCommandLine> probe = CefCommandLine::CreateCommandLine();
  probe->InitFromArgv(args.argc, args.argv);
  const std::string process_type =
      probe->GetSwitchValue(cef_runtime::ipc::kSwitchType).ToString();
  if (process_type.empty())
    return -1;

  cef_runtime::InitGlobalCommandLine(args.argc, args.argv);
  CefRefPtr<CefCommandLine> command_line =
      cef_runtime::GetWritableGlobalCommandLine();
  cef_runtime::InitLoggingFromCommandLine(command_line);

  // A browser that vanished must not kill us with SIGPIPE; writes fail
  // instead and the role ends with its "browser gone" status.
  signal(SIGPIPE, SIG_IGN);

  if (application) {
    application->OnBeforeCommandLineProcessing(process_type, command_line);
    cef_runtime::SchemeRegistrar registrar;
    application->OnRegisterCustomSchemes(&registrar);
  }

  std::unique_ptr<cef_runtime::ipc::Channel> channel =
      cef_runtime::AdoptChannelFromCommandLine(command_line);
  if (!channel)
    return cef_runtime::kBrowserGoneExitStatus;
  if (!cef_runtime::SendHello(channel.get(), process_type, command_line)) {
    LOG(ERROR) << "the browser process is gone; " << process_type
               << " process ends";
    return cef_runtime::kBrowserGoneExitStatus;
  }

  if (process_type == cef_runtime::ipc::kProcessTypeRenderer)
    return cef_runtime::RunRendererMain(std::move(channel), application);
  return cef_runtime::RunPassiveRole(channel.get());
}
