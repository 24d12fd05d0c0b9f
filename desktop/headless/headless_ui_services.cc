/*
 * Creates a pasteboard the first time its name is requested and returns that same object for the
 * name from then on.
 */
#include "desktop/headless/headless_ui_services.h"

namespace desktop {
namespace headless {

HeadlessUiServices::HeadlessUiServices() = default;
HeadlessUiServices::~HeadlessUiServices() = default;

Pasteboard* HeadlessUiServices::pasteboardWithName(const std::string& name) {
  return headlessPasteboard(name);
}

HeadlessPasteboard* HeadlessUiServices::headlessPasteboard(
    const std::string& name) {
  // Indexing inserts an empty slot for a new name, which the check below fills.
  auto& slot = pasteboards_[name];
  if (!slot)
    slot = std::make_unique<HeadlessPasteboard>();
  return slot.get();
}

}  // namespace headless
}  // namespace desktop
