/*
 * Defines the pasteboard name and type strings and the two lookups that the base class implements
 * itself: a pasteboard by name, passed on to UiServices, and a type among those that types()
 * reports.
 */
#include "desktop/pasteboard.h"

#include <algorithm>

#include "desktop/ui_services.h"

namespace desktop {

const char NSDragPboard[] = "Apple CFPasteboard drag";
const char NSGeneralPboard[] = "Apple CFPasteboard general";
const char NSStringPboardType[] = "NSStringPboardType";
const char NSFilenamesPboardType[] = "NSFilenamesPboardType";
const char NSURLPboardType[] = "Apple URL pasteboard type";
const char NSFilesPromisePboardType[] = "Apple files promise pasteboard type";
const char NSPasteboardTypeString[] = "public.utf8-plain-text";

// static
Pasteboard* Pasteboard::pasteboardWithName(const std::string& name) {
  return UiServices::Get()->pasteboardWithName(name);
}

bool Pasteboard::hasType(const std::string& type) const {
  std::vector<std::string> all = types();
  // Compares exact strings, so NSStringPboardType does not match a pasteboard that lists only
  // NSPasteboardTypeString.
  return std::find(all.begin(), all.end(), type) != all.end();
}

}  // namespace desktop
