// The page's data as the page globals receive it: the frame's URL, the user
// agent, the title and every reachable element with its attributes and
// place in the simple layout (see page_bootstrap.cc for the members).
#ifndef CEF_RUNTIME_SRC_PAGE_PAGE_INFO_H_
#define CEF_RUNTIME_SRC_PAGE_PAGE_INFO_H_

#include <string>

#include "include/cef_v8.h"
#include "page/page_document.h"

namespace cef_runtime {

// Builds the info object; the frame's context must be entered.
CefRefPtr<CefV8Value> CreatePageInfo(const PageDocument& document,
                                     const std::string& url,
                                     const std::string& user_agent);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_PAGE_PAGE_INFO_H_
