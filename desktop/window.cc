/*
 * Defines the notification name strings and the default delegate callbacks, so a delegate
 * overrides just those it needs.
 */
#include "desktop/window.h"

namespace desktop {

// The extern declarations in the header give these const arrays external linkage; without them
// each would be private to this file.
const char NSWindowDidChangeBackingPropertiesNotification[] =
    "NSWindowDidChangeBackingPropertiesNotification";
const char NSBackingPropertyOldScaleFactorKey[] =
    "NSBackingPropertyOldScaleFactorKey";
const char NSApplicationDidHideNotification[] =
    "NSApplicationDidHideNotification";
const char NSApplicationDidUnhideNotification[] =
    "NSApplicationDidUnhideNotification";

// Permits the close unless a delegate overrides it.
bool WindowDelegate::windowShouldClose(Window*) {
  return true;
}
void WindowDelegate::windowDidBecomeKey(Window*) {}
void WindowDelegate::windowDidResignKey(Window*) {}
void WindowDelegate::windowDidMiniaturize(Window*) {}
void WindowDelegate::windowDidDeminiaturize(Window*) {}
void WindowDelegate::windowDidChangeBackingProperties(Window*,
                                                      const UserInfo&) {}

}  // namespace desktop
