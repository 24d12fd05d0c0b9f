/*
 * Chooses the implementation behind a Platform and returns it as interface pointers. A request for
 * AppKit falls back to headless when that backend is not built in or reports no display.
 */
#include "desktop/platform.h"

#include "desktop/headless/headless_platform.h"
#include "desktop/terminal/terminal_platform.h"

#ifdef QOR_DESKTOP_HAS_APPKIT
#include "desktop/appkit/appkit_application.h"
#include "desktop/appkit/appkit_platform.h"
#endif

namespace desktop {

// static
Platform Platform::Create(const PlatformOptions& options) {
  switch (options.kind) {
    case PlatformKind::kTerminal:
      // Both streams are dereferenced here, so neither pointer may be null.
      return terminal::TerminalPlatform::Create(
                 *options.input, *options.output, options.unattended,
                 options.bundle_path, options.on_terminate)
          .platform();
    case PlatformKind::kAppKit:
#ifdef QOR_DESKTOP_HAS_APPKIT
      if (AppKitAvailable())
        return appkit::CreateAppKitPlatform(options.bundle_path);
#endif
      // Leaves the switch for the headless return below, the same path kHeadless takes.
      break;
    case PlatformKind::kHeadless:
      break;
  }
  return headless::HeadlessPlatform::Create(options.bundle_path).platform();
}

// static
bool Platform::AppKitAvailable() {
#ifdef QOR_DESKTOP_HAS_APPKIT
  return appkit::AppKitApplication::DisplayAvailable();
#else
  return false;
#endif
}

// static
Platform Platform::Headless() {
  // Default options select kHeadless with an empty bundle path.
  return Create(PlatformOptions());
}

}  // namespace desktop
