// Entry point of qor-helper: the framework starts this executable for every
// sub-process (renderer, GPU, utility, ...). The same application object
// serves every role; the exit status is whatever the role returned. Run by
// hand, it answers --version and --help.
#include <iostream>

#include "app/client_app_renderer.h"
#include "helper/helper_command_line.h"
#include "include/cef_app.h"

int main(int argc, char* argv[]) {
  switch (helper::ReadHelperRequest(argc, argv)) {
    case helper::HelperRequest::kVersion:
      std::cout << helper::VersionText();
      return 0;
    case helper::HelperRequest::kHelp:
      std::cout << helper::HelpText();
      return 0;
    case helper::HelperRequest::kRunProcess:
      break;
  }
  CefMainArgs main_args(argc, argv);
  CefRefPtr<client::ClientAppRenderer> app(new client::ClientAppRenderer());
  const int exit_status = CefExecuteProcess(main_args, app.get(), nullptr);
  app = nullptr;
  return exit_status;
}
