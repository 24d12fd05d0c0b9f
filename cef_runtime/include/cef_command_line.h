// CefCommandLine: a program with switches and arguments in Chromium's syntax.
// "--name" and "--name=value" (or a single "-") are switches, "--" ends the
// switches and everything after it is an argument. Lookups see the last value
// of a repeated switch; GetArgv keeps every switch in the order it was added.
#ifndef CEF_INCLUDE_CEF_COMMAND_LINE_H_
#define CEF_INCLUDE_CEF_COMMAND_LINE_H_

#include <map>
#include <vector>

#include "include/cef_base.h"

class CefCommandLine : public virtual CefBaseRefCounted {
 public:
  typedef std::vector<CefString> ArgumentList;
  typedef std::map<CefString, CefString> SwitchMap;

  // A new, empty and writable command line.
  static CefRefPtr<CefCommandLine> CreateCommandLine();
  // The command line of this process (read-only); empty before the runtime
  // has seen the process arguments.
  static CefRefPtr<CefCommandLine> GetGlobalCommandLine();

  virtual bool IsValid() = 0;
  virtual bool IsReadOnly() = 0;
  // Writable copy.
  virtual CefRefPtr<CefCommandLine> Copy() = 0;

  // Replaces the contents; argv[0] is the program.
  virtual void InitFromArgv(int argc, const char* const* argv) = 0;
  // Replaces the contents from one string, split at white space; single and
  // double quotes group, a backslash escapes the next character.
  virtual void InitFromString(const CefString& command_line) = 0;
  // Drops switches and arguments; keeps the program.
  virtual void Reset() = 0;

  // Program, switches, then arguments (after "--" when one of them would
  // otherwise read as a switch).
  virtual void GetArgv(std::vector<CefString>& argv) = 0;
  // GetArgv joined with spaces.
  virtual CefString GetCommandLineString() = 0;
  virtual CefString GetProgram() = 0;
  virtual void SetProgram(const CefString& program) = 0;

  virtual bool HasSwitches() = 0;
  virtual bool HasSwitch(const CefString& name) = 0;
  // Empty when the switch is missing or has no value.
  virtual CefString GetSwitchValue(const CefString& name) = 0;
  virtual void GetSwitches(SwitchMap& switches) = 0;
  // |name| is given without the leading dashes.
  virtual void AppendSwitch(const CefString& name) = 0;
  virtual void AppendSwitchWithValue(const CefString& name,
                                     const CefString& value) = 0;

  virtual bool HasArguments() = 0;
  virtual void GetArguments(ArgumentList& arguments) = 0;
  virtual void AppendArgument(const CefString& argument) = 0;
  // Puts a wrapper command (split at spaces) in front of the program.
  virtual void PrependWrapper(const CefString& wrapper) = 0;
};

#endif  // CEF_INCLUDE_CEF_COMMAND_LINE_H_
