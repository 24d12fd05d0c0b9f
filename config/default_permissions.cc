/*
 * Holds the default permissions twice, as JSON text and as a plain list of names, so that the
 * names are still known when the text cannot be parsed. A permission added to or removed from one
 * must be changed in the other too.
 */
#include "config/default_permissions.h"

namespace qor {

const char kDefaultPermissionsJson[] = R"({
  "AllowAltTab": false,
  "AllowMouseRightClick": false,
  "ClearClipboardOnBegin": true,
  "ClearClipboardOnExit": true,
  "HideTaskBar": true,
  "SingleWindow": true,
  "CacheBrowserToMemory": true,
  "AllowFunctionKeys": false,
  "AllowAltKeys": false,
  "AllowMenuKeys": false,
  "AllowPrintScreen": false,
  "AllowDiskFileLogging": false,
  "AllowSystemEventLogging": false,
  "ShowWindowMaximized": true,
  "autoUpdate": false
})";

const char* const kDefaultPermissionNames[] = {
    "ClearClipboardOnBegin", "ClearClipboardOnExit",    "HideTaskBar",
    "SingleWindow",          "CacheBrowserToMemory",    "ShowWindowMaximized",
    "AllowAltTab",           "AllowMouseRightClick",    "AllowFunctionKeys",
    "AllowAltKeys",          "AllowMenuKeys",           "AllowPrintScreen",
    "AllowDiskFileLogging",  "AllowSystemEventLogging", "autoUpdate",
};

// Computed here because the array's size is visible only beside its definition; the header
// declares it without a length.
const size_t kDefaultPermissionCount =
    sizeof(kDefaultPermissionNames) / sizeof(kDefaultPermissionNames[0]);

}  // namespace qor
