#include "desktop/platform.h"

#include "desktop/headless/headless_platform.h"
#include "desktop/terminal/terminal_platform.h"

namespace desktop {

// static
Platform Platform::Create(const PlatformOptions& options) {
  switch (options.kind) {
    case PlatformKind::kTerminal:
      return terminal::TerminalPlatform::Create(
                 *options.input, *options.output, options.unattended,
                 options.bundle_path, options.on_terminate)
          .platform();
    case PlatformKind::kHeadless:
      break;
  }
  return headless::HeadlessPlatform::Create(options.bundle_path).platform();
}

// static
Platform Platform::Headless() {
  return Create(PlatformOptions());
}

}  // namespace desktop
