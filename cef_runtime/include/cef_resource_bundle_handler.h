// Lets the application supply localized strings and data resources.
#ifndef CEF_INCLUDE_CEF_RESOURCE_BUNDLE_HANDLER_H_
#define CEF_INCLUDE_CEF_RESOURCE_BUNDLE_HANDLER_H_

#include <cstddef>

#include "include/cef_base.h"

class CefResourceBundleHandler : public virtual CefBaseRefCounted {
 public:
  // Returns true and sets `string` to supply the string `string_id`.
  virtual bool GetLocalizedString(int string_id, CefString& string) = 0;
  // Returns true and points `data` at resident memory to supply
  // `resource_id`.
  virtual bool GetDataResource(int resource_id,
                               void*& data,
                               size_t& data_size) = 0;
};

#endif  // CEF_INCLUDE_CEF_RESOURCE_BUNDLE_HANDLER_H_
