/*
 * Collects the names of custom schemes in a set and ignores the flags passed with them.
 */
#include "process/scheme_registrar.h"

namespace cef_runtime {

bool SchemeRegistrar::AddCustomScheme(const CefString& scheme_name,
                                      bool /*is_standard*/,
                                      bool /*is_local*/,
                                      bool /*is_display_isolated*/,
                                      bool /*is_secure*/,
                                      bool /*is_cors_enabled*/,
                                      bool /*is_csp_bypassing*/) {
  std::string name = scheme_name.ToString();
  if (name.empty())
    return false;
  // A repeated name is refused: registering "app" twice returns true, then false.
  return schemes_.insert(name).second;
}

}  // namespace cef_runtime
