#include "desktop/platform.h"

#include "desktop/headless/headless_platform.h"

namespace desktop {

// static
Platform Platform::Headless() {
  return headless::HeadlessPlatform::Create().platform();
}

}  // namespace desktop
