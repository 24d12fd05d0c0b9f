// Registration of custom URL schemes during process start-up.
#ifndef CEF_INCLUDE_CEF_SCHEME_H_
#define CEF_INCLUDE_CEF_SCHEME_H_

#include "include/cef_base.h"

// Handed to CefApp::OnRegisterCustomSchemes; valid only during that call.
class CefSchemeRegistrar {
 public:
  virtual ~CefSchemeRegistrar() {}
  // Registers `scheme_name` with the given traits; false when the name is
  // empty or already registered.
  virtual bool AddCustomScheme(const CefString& scheme_name,
                               bool is_standard,
                               bool is_local,
                               bool is_display_isolated,
                               bool is_secure,
                               bool is_cors_enabled,
                               bool is_csp_bypassing) = 0;
};

#endif  // CEF_INCLUDE_CEF_SCHEME_H_
