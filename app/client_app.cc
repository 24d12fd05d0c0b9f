#include "app/client_app.h"

#include <string>
#include <utility>

#include "include/base/cef_logging.h"

#if defined(QOR_APP_WITH_CONFIG) && __has_include("config/qor_command_line.h")
#include "config/qor_command_line.h"
#define QOR_APP_HAVE_COMMAND_LINE 1
#endif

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
#ifdef QOR_APP_HAVE_COMMAND_LINE
  if (!command_line)
    return;
  try {
    QORCommandLine::AppendSwitches(command_line);
  } catch (const std::exception& e) {
    LOG(ERROR) << "command-line switches not applied: " << e.what();
  } catch (...) {
    LOG(ERROR) << "command-line switches not applied";
  }
#else
  (void)command_line;
#endif
}

void ClientApp::OnRegisterCustomSchemes(
    CefRawPtr<CefSchemeRegistrar> registrar) {
  scheme_names_.push_back("http");
  scheme_names_.push_back("https");
  RegisterCustomSchemes(registrar, scheme_names_);
}

}  // namespace client
