// Access of the runtime itself to the process-wide command line: it is set
// from the process arguments once at start-up, and the runtime may change it
// (for OnBeforeCommandLineProcessing) through a writable handle.
#ifndef CEF_RUNTIME_SRC_COMMON_GLOBAL_COMMAND_LINE_H_
#define CEF_RUNTIME_SRC_COMMON_GLOBAL_COMMAND_LINE_H_

#include "include/cef_command_line.h"

namespace cef_runtime {

// Replaces the global command line with |argv| (argv[0] is the program).
void InitGlobalCommandLine(int argc, const char* const* argv);

// A writable handle on the global command line; changes made through it are
// seen by CefCommandLine::GetGlobalCommandLine().
CefRefPtr<CefCommandLine> GetWritableGlobalCommandLine();

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_COMMON_GLOBAL_COMMAND_LINE_H_
