// The process-wide cross-origin whitelist: entries that let pages of a source
// origin reach a target protocol and domain (optionally its sub-domains).
// Safe to call from any thread.
#ifndef CEF_INCLUDE_CEF_ORIGIN_WHITELIST_H_
#define CEF_INCLUDE_CEF_ORIGIN_WHITELIST_H_

#include "include/cef_base.h"

// Adds an entry. Returns false when |source_origin| is not a valid URL or the
// same entry is already present. With an empty |target_domain| and
// |allow_target_subdomains| every host of |target_protocol| is reachable.
bool CefAddCrossOriginWhitelistEntry(const CefString& source_origin,
                                     const CefString& target_protocol,
                                     const CefString& target_domain,
                                     bool allow_target_subdomains);

// Removes an entry equal in all four members. Returns false when there was
// none.
bool CefRemoveCrossOriginWhitelistEntry(const CefString& source_origin,
                                        const CefString& target_protocol,
                                        const CefString& target_domain,
                                        bool allow_target_subdomains);

// Removes every entry.
bool CefClearCrossOriginWhitelist();

#endif  // CEF_INCLUDE_CEF_ORIGIN_WHITELIST_H_
