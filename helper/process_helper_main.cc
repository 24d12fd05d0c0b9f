// Entry point of qor-helper: the framework starts this executable for every
// sub-process (renderer, GPU, utility, ...). The same application object
// serves every role; the exit status is whatever the role returned.
#include "app/client_app_renderer.h"
#include "include/cef_app.h"

int main(int argc, char* argv[]) {
  CefMainArgs main_args(argc, argv);
  CefRefPtr<client::ClientAppRenderer> app(new client::ClientAppRenderer());
  const int exit_status = CefExecuteProcess(main_args, app.get(), nullptr);
  app = nullptr;
  return exit_status;
}
