// Runtime-internal control of drag data (include/cef_drag_data.h): the file
// contents of a drag out of the browser and read-only marking.
#ifndef CEF_RUNTIME_SRC_COMMON_DRAG_DATA_IMPL_H_
#define CEF_RUNTIME_SRC_COMMON_DRAG_DATA_IMPL_H_

#include <string>

#include "include/cef_drag_data.h"

namespace cef_runtime {

// Sets the contents and name of the file dragged out of the browser. Returns
// false when |drag_data| is not the runtime's own or is read-only.
bool SetDragDataFileContents(CefRefPtr<CefDragData> drag_data,
                             const CefString& file_name,
                             const std::string& contents);

// A read-only copy of |drag_data| (null when |drag_data| is null).
CefRefPtr<CefDragData> MakeReadOnlyDragData(CefRefPtr<CefDragData> drag_data);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_COMMON_DRAG_DATA_IMPL_H_
