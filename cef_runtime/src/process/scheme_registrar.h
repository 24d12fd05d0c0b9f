// SchemeRegistrar: the registrar handed to CefApp::OnRegisterCustomSchemes
// in every process. It records the schemes an application registers; the
// runtime's page loader has no custom scheme handling, so the record is
// informational.
#ifndef CEF_RUNTIME_SRC_PROCESS_SCHEME_REGISTRAR_H_
#define CEF_RUNTIME_SRC_PROCESS_SCHEME_REGISTRAR_H_

#include <set>
#include <string>

#include "include/cef_scheme.h"

namespace cef_runtime {

class SchemeRegistrar : public CefSchemeRegistrar {
 public:
  bool AddCustomScheme(const CefString& scheme_name,
                       bool is_standard,
                       bool is_local,
                       bool is_display_isolated,
                       bool is_secure,
                       bool is_cors_enabled,
                       bool is_csp_bypassing) override;

  const std::set<std::string>& schemes() const { return schemes_; }

 private:
  std::set<std::string> schemes_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_PROCESS_SCHEME_REGISTRAR_H_
