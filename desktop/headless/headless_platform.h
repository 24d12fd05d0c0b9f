// The headless desktop platform with its concrete types exposed, so that a
// test or a terminal program can pump the main loop and inspect what the
// client code showed.

#ifndef QOR_DESKTOP_HEADLESS_HEADLESS_PLATFORM_H_
#define QOR_DESKTOP_HEADLESS_HEADLESS_PLATFORM_H_

#include <memory>

#include "desktop/headless/headless_main_thread.h"
#include "desktop/headless/headless_notification_center.h"
#include "desktop/platform.h"

namespace desktop {
namespace headless {

struct HeadlessPlatform {
  std::shared_ptr<HeadlessMainThread> main_thread;
  std::shared_ptr<HeadlessNotificationCenter> notification_center;

  // Creates the facilities; the calling thread becomes the main thread.
  static HeadlessPlatform Create();

  // The same facilities behind the platform interfaces.
  Platform platform() const;
};

}  // namespace headless
}  // namespace desktop

#endif  // QOR_DESKTOP_HEADLESS_HEADLESS_PLATFORM_H_
