// What qor-helper's own command line asks of it before the framework sees
// it: the browser process starts the helper with a --type switch for every
// sub-process, and those runs belong to the framework alone. A person who
// runs the helper by hand may ask for its version or help; that is answered
// only when it cannot be a sub-process start (the request is the sole
// argument, or no --type switch is given).
#ifndef QOR_HELPER_HELPER_COMMAND_LINE_H_
#define QOR_HELPER_HELPER_COMMAND_LINE_H_

#include <string>

namespace helper {

enum class HelperRequest {
  kRunProcess,  // Hand the command line to the framework.
  kVersion,     // Print VersionText() and exit 0.
  kHelp,        // Print HelpText() and exit 0.
};

HelperRequest ReadHelperRequest(int argc, const char* const* argv);

// "qor-helper 1.0.0 (commit ...)" and a line break.
std::string VersionText();
// Says in its first line what the helper is for.
std::string HelpText();

}  // namespace helper

#endif  // QOR_HELPER_HELPER_COMMAND_LINE_H_
