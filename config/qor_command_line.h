// The Chromium switches the system adds to the command line of every process
// it runs in, computed from the configuration store and the installation
// settings.
//
// The application calls AppendSwitches from
// client::ClientApp::OnBeforeCommandLineProcessing:
//   QORCommandLine::AppendSwitches(command_line);
#ifndef QOR_CONFIG_QOR_COMMAND_LINE_H_
#define QOR_CONFIG_QOR_COMMAND_LINE_H_

#include <string>
#include <utility>
#include <vector>

#include "include/cef_command_line.h"

class QORCommandLine {
 public:
  // (switch name without dashes, value); an empty value is a bare switch.
  typedef std::vector<std::pair<std::string, std::string>> SwitchList;

  // Common then platform switches, as the configuration stands now (the
  // store is created with its defaults when it does not exist yet).
  static SwitchList GetArguments();
  // Media, certificate (installation setting), sandbox, GPU and proxy
  // switches.
  static void AppendCommonArguments(SwitchList& list);
  // Nothing on this platform.
  static void AppendPlatformArguments(SwitchList& list);

  // Appends GetArguments() to `command_line` in order, then
  // "remote-debugging-port" when the installation enables remote debugging.
  // The process type does not matter: every process gets the same switches.
  static void AppendSwitches(CefRefPtr<CefCommandLine> command_line);

  QORCommandLine() = delete;
};

#endif  // QOR_CONFIG_QOR_COMMAND_LINE_H_
