// The desktop facilities of a process with a real display: AppKit main-thread
// dispatch, alert panels, notification centre, host application (with the
// download progress window) and windowing services, with the machine's own
// process table, log, threads and files.

#ifndef QOR_DESKTOP_APPKIT_APPKIT_PLATFORM_H_
#define QOR_DESKTOP_APPKIT_APPKIT_PLATFORM_H_

#include <string>

#include "desktop/platform.h"

namespace desktop {
namespace appkit {

// The calling thread becomes the main thread; the AppKit windowing services
// are installed for the rest of the process.
Platform CreateAppKitPlatform(const std::string& bundle_path);

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_APPKIT_PLATFORM_H_
