/*
 * Decides from the arguments alone whether the helper prints its version, prints its help or runs
 * as a sub-process, and supplies both texts. A sole argument is judged by itself; among several, a
 * type switch anywhere overrides a request, and otherwise the first request wins.
 */
#include "helper/helper_command_line.h"

#include <cstring>

#include "qor_build_info.h"

namespace helper {

namespace {

bool IsTypeSwitch(const char* argument) {
  // The length 7 covers the equals sign, so "--type=gpu" matches but "--types" does not.
  return std::strcmp(argument, "--type") == 0 ||
         std::strncmp(argument, "--type=", 7) == 0;
}

HelperRequest RequestOf(const char* argument) {
  if (std::strcmp(argument, "--version") == 0)
    return HelperRequest::kVersion;
  if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0)
    return HelperRequest::kHelp;
  return HelperRequest::kRunProcess;
}

}  // namespace

HelperRequest ReadHelperRequest(int argc, const char* const* argv) {
  if (argc == 2 && argv[1])
    return RequestOf(argv[1]);
  HelperRequest request = HelperRequest::kRunProcess;
  for (int i = 1; i < argc; ++i) {
    if (!argv[i])
      continue;
    if (IsTypeSwitch(argv[i]))
      return HelperRequest::kRunProcess;
    // Keeps the first request: "--help --version" gives kHelp. The loop still runs on, because a
    // later type switch must turn the result back to kRunProcess.
    if (request == HelperRequest::kRunProcess)
      request = RequestOf(argv[i]);
  }
  return request;
}

std::string VersionText() {
  return QOR_VERSION_LINE("qor-helper") "\n";
}

std::string HelpText() {
  return "qor-helper: the sub-process executable of the locked-down "
         "assessment browser; the browser process starts it for every "
         "renderer, GPU and utility process it needs.\n"
         "In a renderer it gives every frame the native bridge QOR_native, "
         "the configuration from the browser process, platform information, "
         "readiness checks and the relayed log lines.\n"
         "Usage: started by the browser process with --type=TYPE and the "
         "framework's switches (qor-peer does that; see qor-peer --help).\n"
         "  qor-helper --version  print the version and the commit\n"
         "  qor-helper --help     print this text\n"
         "Without --type it is not a sub-process and exits with status 255.\n";
}

}  // namespace helper
