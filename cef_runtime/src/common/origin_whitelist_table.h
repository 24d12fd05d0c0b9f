// The runtime's view of the process-wide cross-origin whitelist
// (include/cef_origin_whitelist.h): its entries in the order they were added,
// for the renderer to report them and for access checks.
#ifndef CEF_RUNTIME_SRC_COMMON_ORIGIN_WHITELIST_TABLE_H_
#define CEF_RUNTIME_SRC_COMMON_ORIGIN_WHITELIST_TABLE_H_

#include <vector>

#include "include/cef_base.h"

namespace cef_runtime {

struct CrossOriginWhitelistEntry {
  CefString source_origin;
  CefString target_protocol;
  CefString target_domain;
  bool allow_target_subdomains = false;

  bool operator==(const CrossOriginWhitelistEntry& other) const;
};

std::vector<CrossOriginWhitelistEntry> GetCrossOriginWhitelistEntries();

// True when a page of |source_url|'s origin may reach |target_url| by an
// entry of the whitelist (same origin is not checked here).
bool IsCrossOriginAccessWhitelisted(const CefString& source_url,
                                    const CefString& target_url);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_COMMON_ORIGIN_WHITELIST_TABLE_H_
