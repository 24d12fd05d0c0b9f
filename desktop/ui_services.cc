/*
 * Keeps one process-wide services pointer and falls back to a headless instance, created on first
 * need, when none is installed.
 */
#include "desktop/ui_services.h"

#include "desktop/headless/headless_ui_services.h"

namespace desktop {

namespace {

UiServices* g_installed = nullptr;

// The instance is never deleted, so it stays usable while static objects are destroyed at exit.
UiServices* BuiltIn() {
  static headless::HeadlessUiServices* services =
      new headless::HeadlessUiServices();
  return services;
}

}  // namespace

// static
UiServices* UiServices::Get() {
  return g_installed ? g_installed : BuiltIn();
}

// static
void UiServices::Set(UiServices* services) {
  g_installed = services;
}

// Saves the raw pointer, so a null is restored as null and the built-in services return. Nested
// scopes must end in reverse order.
ScopedUiServices::ScopedUiServices(UiServices* services)
    : previous_(g_installed) {
  UiServices::Set(services);
}

ScopedUiServices::~ScopedUiServices() {
  UiServices::Set(previous_);
}

}  // namespace desktop
