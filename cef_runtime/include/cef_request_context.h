// CefRequestContext: the context (cache, cookies, settings) a browser loads
// its requests in. This runtime has one global context; a null context given
// to browser creation means that one.
#ifndef CEF_INCLUDE_CEF_REQUEST_CONTEXT_H_
#define CEF_INCLUDE_CEF_REQUEST_CONTEXT_H_

#include "include/cef_base.h"

class CefRequestContext : public virtual CefBaseRefCounted {
 public:
  // True for the global context.
  virtual bool IsGlobal() = 0;
};

#endif  // CEF_INCLUDE_CEF_REQUEST_CONTEXT_H_
