// client::ClientApp: the application object CEF calls back into in every
// process started from the helper. It adds the system's switches to each
// command line and takes part in scheme registration; the concrete class
// (client::ClientAppRenderer) supplies the reference count.
#ifndef QOR_APP_CLIENT_APP_H_
#define QOR_APP_CLIENT_APP_H_

#include <vector>

#include "include/cef_app.h"

namespace client {

class ClientApp : public CefApp {
 public:
  ClientApp();

  // Registers custom schemes with |registrar|; this program registers none,
  // so "http" and "https" keep the standard handling.
  static void RegisterCustomSchemes(CefRawPtr<CefSchemeRegistrar> registrar,
                                    std::vector<CefString>& scheme_names);

  // CefApp:
  void OnBeforeCommandLineProcessing(
      const CefString& process_type,
      CefRefPtr<CefCommandLine> command_line) override;
  void OnRegisterCustomSchemes(
      CefRawPtr<CefSchemeRegistrar> registrar) override;

  // The scheme names collected by OnRegisterCustomSchemes, in call order.
  const std::vector<CefString>& scheme_names() const { return scheme_names_; }

 protected:
  ~ClientApp() override;

  std::vector<CefString> scheme_names_;

 private:
  DISALLOW_COPY_AND_ASSIGN(ClientApp);
};

}  // namespace client

#endif  // QOR_APP_CLIENT_APP_H_
