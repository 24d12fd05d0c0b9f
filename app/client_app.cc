#include "app/client_app.h"

#include <exception>

#include "config/qor_command_line.h"
#include "include/base/cef_logging.h"

namespace client {

ClientApp::ClientApp() = default;

ClientApp::~ClientApp() = default;

// static
void ClientApp::RegisterCustomSchemes(
    CefRawPtr<CefSchemeRegistrar> /* registrar */,
    std::vector<CefString>& /* scheme_names */) {
  // This program registers no custom scheme.
}

void ClientApp::OnBeforeCommandLineProcessing(
    const CefString& /* process_type */,
    CefRefPtr<CefCommandLine> command_line) {
  if (!command_line)
    return;
  // The same switches go to every process type.
  try {
    QORCommandLine::AppendSwitches(command_line);
  } catch (const std::exception& e) {
    LOG(ERROR) << "command-line switches not applied: " << e.what();
  } catch (...) {
    LOG(ERROR) << "command-line switches not applied";
  }
}

void ClientApp::OnRegisterCustomSchemes(
    CefRawPtr<CefSchemeRegistrar> registrar) {
  scheme_names_.push_back("http");
  scheme_names_.push_back("https");
  RegisterCustomSchemes(registrar, scheme_names_);
}

}  // namespace client
