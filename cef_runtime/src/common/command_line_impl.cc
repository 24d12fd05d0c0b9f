// Command lines in Chromium's switch syntax, and the process-wide one.
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "common/global_command_line.h"

namespace cef_runtime {
namespace {

// Parses a command line into a program, switches and arguments, and writes it back as words.
// InitFromArgv() and InitFromString() both end in ParseArgv(), which fills a CommandLineData;
// Argv() does the reverse for GetArgv() and GetCommandLineString(). A CommandLineImpl is a handle
// that shares its data and mutex with other handles or has its own; the process-wide handles are
// built over the one pair in Global(). Reads of the data take the mutex, and changes go through
// Mutate(), which also refuses them on a read-only handle.
struct Switch {
  std::u16string name;
  std::u16string value;
};

// The contents of one command line; guarded by its handle's lock because the
// global one is shared between threads.
struct CommandLineData {
  std::u16string program;
  // Words between the program and the switches (left by PrependWrapper).
  std::vector<std::u16string> leading;
  // Every switch in the order added (a repeated switch appears each time).
  std::vector<Switch> switches;
  // Words that are not switches, and whatever follows the first "--".
  std::vector<std::u16string> arguments;
};

const std::u16string kSwitchTerminator = u"--";

// Chromium's switch test: "--name[=value]" or "-name[=value]" with a
// non-empty rest. The name is taken as given (case is kept).
bool ParseSwitch(const std::u16string& arg, Switch* out) {
  size_t prefix = 0;
  // The longer prefix is tested first, since "--x" also begins with "-" and would otherwise be
  // named "-x".
  if (arg.compare(0, 2, u"--") == 0)
    prefix = 2;
  else if (arg.compare(0, 1, u"-") == 0)
    prefix = 1;
  if (prefix == 0 || arg.size() <= prefix)
    return false;
  std::u16string rest = arg.substr(prefix);
  // Splits at the first '=' only: "--a=b=c" has the name "a" and the value "b=c".
  size_t eq = rest.find(u'=');
  if (eq == 0)
    return false;  // "--=value" has no name.
  if (eq == std::u16string::npos) {
    out->name = rest;
    out->value.clear();
  } else {
    out->name = rest.substr(0, eq);
    out->value = rest.substr(eq + 1);
  }
  return true;
}

bool LooksLikeSwitch(const std::u16string& arg) {
  Switch ignored;
  return arg == kSwitchTerminator || ParseSwitch(arg, &ignored);
}

void ParseArgv(const std::vector<std::u16string>& argv, CommandLineData* data) {
  *data = CommandLineData();
  if (argv.empty())
    return;
  data->program = argv[0];
  bool parse_switches = true;
  for (size_t i = 1; i < argv.size(); ++i) {
    const std::u16string& arg = argv[i];
    // Only the first "--" is dropped; "app --a -- --b --" gives the switch a and the arguments
    // "--b" and "--".
    if (parse_switches && arg == kSwitchTerminator) {
      parse_switches = false;
      continue;
    }
    Switch sw;
    if (parse_switches && ParseSwitch(arg, &sw))
      data->switches.push_back(std::move(sw));
    else
      data->arguments.push_back(arg);
  }
}

// Splits at unquoted white space; '...' and "..." group, a backslash escapes
// the next character (except inside single quotes).
std::vector<std::u16string> SplitCommandLine(const std::u16string& text) {
  std::vector<std::u16string> out;
  std::u16string current;
  // Tracked apart from current so that a quoted empty word counts: a "" b gives three words, the
  // second empty.
  bool in_token = false;
  char16_t quote = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (quote) {
      if (c == quote) {
        quote = 0;
      } else if (c == u'\\' && quote == u'"' && i + 1 < text.size()) {
        current.push_back(text[++i]);
      } else {
        current.push_back(c);
      }
      continue;
    }
    if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
      if (in_token)
        out.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is cleared before the next word.
      current.clear();
      in_token = false;
      continue;
    }
    in_token = true;
    if (c == u'"' || c == u'\'') {
      // Quotes join with their neighbours: a"b c"d is the single word ab cd.
      quote = c;
    } else if (c == u'\\' && i + 1 < text.size()) {
      current.push_back(text[++i]);
    } else {
      // Also takes a backslash that ends the text, as it has nothing to escape.
      current.push_back(c);
    }
  }
  // An unclosed quote runs to the end of the text, and its word is still returned.
  if (in_token)
    out.push_back(std::move(current));
  return out;
}

class CommandLineImpl : public CefCommandLine {
 public:
  CommandLineImpl(std::shared_ptr<CommandLineData> data,
                  std::shared_ptr<std::mutex> lock,
                  bool read_only)
      : data_(std::move(data)), lock_(std::move(lock)), read_only_(read_only) {}

  static CefRefPtr<CommandLineImpl> CreateEmpty() {
    return new CommandLineImpl(std::make_shared<CommandLineData>(),
                               std::make_shared<std::mutex>(), false);
  }

  bool IsValid() override { return true; }
  bool IsReadOnly() override { return read_only_; }
  // The copy gets its own data and mutex and is writable, even when taken from a read-only handle.
  CefRefPtr<CefCommandLine> Copy() override {
    std::lock_guard<std::mutex> guard(*lock_);
    return new CommandLineImpl(std::make_shared<CommandLineData>(*data_),
                               std::make_shared<std::mutex>(), false);
  }

  void InitFromArgv(int argc, const char* const* argv) override {
    std::vector<std::u16string> args;
    // A null argv or an argc of 0 leaves args empty, and ParseArgv() then clears the program too.
    for (int i = 0; argv && i < argc; ++i)
      args.push_back(CefString(argv[i]).ToString16());
    Mutate([&](CommandLineData* data) { ParseArgv(args, data); });
  }
  void InitFromString(const CefString& command_line) override {
    std::vector<std::u16string> args =
        SplitCommandLine(command_line.ToString16());
    Mutate([&](CommandLineData* data) { ParseArgv(args, data); });
  }
  // Keeps the program but drops the words left by PrependWrapper().
  void Reset() override {
    Mutate([](CommandLineData* data) {
      data->leading.clear();
      data->switches.clear();
      data->arguments.clear();
    });
  }

  void GetArgv(std::vector<CefString>& argv) override {
    argv.clear();
    for (auto& arg : Argv())
      argv.push_back(CefString(std::move(arg)));
  }
  CefString GetCommandLineString() override {
    std::u16string out;
    for (const auto& arg : Argv()) {
      if (!out.empty())
        out.push_back(u' ');
      out += arg;
    }
    return CefString(std::move(out));
  }
  CefString GetProgram() override {
    std::lock_guard<std::mutex> guard(*lock_);
    return CefString(data_->program);
  }
  void SetProgram(const CefString& program) override {
    Mutate(
        [&](CommandLineData* data) { data->program = program.ToString16(); });
  }

  bool HasSwitches() override {
    std::lock_guard<std::mutex> guard(*lock_);
    return !data_->switches.empty();
  }
  bool HasSwitch(const CefString& name) override {
    return FindLast(name.ToString16()) != nullptr;
  }
  CefString GetSwitchValue(const CefString& name) override {
    // Held until the value is copied: another handle on the same data could append a switch and
    // move the vector's elements.
    std::lock_guard<std::mutex> guard(*lock_);
    const Switch* sw = FindLastLocked(name.ToString16());
    return sw ? CefString(sw->value) : CefString();
  }
  void GetSwitches(SwitchMap& switches) override {
    switches.clear();
    std::lock_guard<std::mutex> guard(*lock_);
    // Goes in the order added, so the last value of a repeated switch wins, as in
    // GetSwitchValue().
    for (const auto& sw : data_->switches)
      switches[CefString(sw.name)] = CefString(sw.value);
  }
  void AppendSwitch(const CefString& name) override {
    AppendSwitchWithValue(name, CefString());
  }
  void AppendSwitchWithValue(const CefString& name,
                             const CefString& value) override {
    // "--name" and "-name" append the switch "name".
    std::u16string key = name.ToString16();
    const size_t prefix = key.compare(0, 2, u"--") == 0  ? 2
                          : key.compare(0, 1, u"-") == 0 ? 1
                                                         : 0;
    key.erase(0, prefix);
    if (key.empty())
      return;
    Mutate([&](CommandLineData* data) {
      // key can be moved from because Mutate() runs the change at most once.
      data->switches.push_back({std::move(key), value.ToString16()});
    });
  }

  bool HasArguments() override {
    std::lock_guard<std::mutex> guard(*lock_);
    return !data_->arguments.empty();
  }
  void GetArguments(ArgumentList& arguments) override {
    arguments.clear();
    std::lock_guard<std::mutex> guard(*lock_);
    for (const auto& arg : data_->arguments)
      arguments.push_back(CefString(arg));
  }
  void AppendArgument(const CefString& argument) override {
    Mutate([&](CommandLineData* data) {
      data->arguments.push_back(argument.ToString16());
    });
  }
  void PrependWrapper(const CefString& wrapper) override {
    std::vector<std::u16string> parts = SplitCommandLine(wrapper.ToString16());
    if (parts.empty())
      return;
    Mutate([&](CommandLineData* data) {
      // The wrapper's first word becomes the program; its other words and the
      // old program follow it, before the switches.
      std::vector<std::u16string> leading(parts.begin() + 1, parts.end());
      leading.push_back(data->program);
      // Wrappers nest outwards: wrapping app with "wrap -v" and then "outer" gives the program
      // outer and the leading words wrap, -v, app.
      leading.insert(leading.end(), data->leading.begin(), data->leading.end());
      data->leading = std::move(leading);
      data->program = parts[0];
    });
  }

 private:
  // Runs change under the mutex, or drops it silently on a read-only handle. The mutex is not
  // recursive, so change must not call a method that locks the same data.
  template <typename F>
  void Mutate(F change) {
    if (read_only_)
      return;
    std::lock_guard<std::mutex> guard(*lock_);
    change(data_.get());
  }

  // The caller holds the mutex. Searching from the back makes the last of several equal names win.
  const Switch* FindLastLocked(const std::u16string& name) const {
    for (auto it = data_->switches.rbegin(); it != data_->switches.rend();
         ++it) {
      if (it->name == name)
        return &*it;
    }
    return nullptr;
  }
  // The mutex is released on return, so the pointer may only be tested for null, as HasSwitch()
  // does.
  const Switch* FindLast(const std::u16string& name) const {
    std::lock_guard<std::mutex> guard(*lock_);
    return FindLastLocked(name);
  }

  std::vector<std::u16string> Argv() const {
    std::lock_guard<std::mutex> guard(*lock_);
    std::vector<std::u16string> argv;
    argv.push_back(data_->program);
    argv.insert(argv.end(), data_->leading.begin(), data_->leading.end());
    for (const auto& sw : data_->switches) {
      std::u16string text = u"--" + sw.name;
      if (!sw.value.empty())
        text += u"=" + sw.value;
      argv.push_back(std::move(text));
    }
    // Without the terminator, ParseArgv() would read such an argument as a switch: the arguments x
    // and --y are written as "-- x --y".
    bool need_terminator = false;
    for (const auto& arg : data_->arguments)
      need_terminator = need_terminator || LooksLikeSwitch(arg);
    if (need_terminator)
      argv.push_back(kSwitchTerminator);
    argv.insert(argv.end(), data_->arguments.begin(), data_->arguments.end());
    return argv;
  }

  std::shared_ptr<CommandLineData> data_;
  std::shared_ptr<std::mutex> lock_;
  bool read_only_;

  IMPLEMENT_REFCOUNTING(CommandLineImpl);
};

struct GlobalCommandLine {
  std::shared_ptr<CommandLineData> data = std::make_shared<CommandLineData>();
  std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex>();
};

// Never deleted, so handles can still be made while static objects are destroyed at exit.
GlobalCommandLine& Global() {
  static GlobalCommandLine* global = new GlobalCommandLine();
  return *global;
}

}  // namespace

void InitGlobalCommandLine(int argc, const char* const* argv) {
  GetWritableGlobalCommandLine()->InitFromArgv(argc, argv);
}

CefRefPtr<CefCommandLine> GetWritableGlobalCommandLine() {
  return new CommandLineImpl(Global().data, Global().lock, false);
}

}  // namespace cef_runtime

CefRefPtr<CefCommandLine> CefCommandLine::CreateCommandLine() {
  // The temporary keeps its reference until the returned pointer has taken its own.
  return cef_runtime::CommandLineImpl::CreateEmpty().get();
}

// Shares the live data, so later changes by the runtime show, but Mutate() ignores changes made
// through this handle.
CefRefPtr<CefCommandLine> CefCommandLine::GetGlobalCommandLine() {
  return new cef_runtime::CommandLineImpl(cef_runtime::Global().data,
                                          cef_runtime::Global().lock, true);
}
