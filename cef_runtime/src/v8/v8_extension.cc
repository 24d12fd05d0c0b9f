/*
 * Turns an extension's name, script and handler into a v8::Extension and keeps the list of names
 * that new contexts ask for. Registration reserves the name, escapes the source, records the name
 * and gives the object to V8. V8Runtime::CreateContext later reads the active names, and V8 calls
 * GetNativeFunctionTemplate for the native functions the source declares. An extension that fails
 * to install is taken off the active list but its name stays reserved.
 */
#include "v8/v8_extension.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include "v8/v8_callbacks.h"
#include "v8/v8_value_impl.h"

namespace cef_runtime {

namespace {

struct Registry {
  std::set<std::string> names;  // every name ever registered
  // Points into the extensions' own name strings, which stay valid because V8 keeps the
  // extensions.
  std::vector<const char*> active;
};

Registry& GetRegistry() {
  // Allocated once and not freed, so it stays usable while statics are destroyed at exit.
  static Registry* registry = new Registry();
  return *registry;
}

}  // namespace

// ExtensionText must remain the first base: bases are built in declaration order, and
// v8::Extension takes raw pointers into these strings.
RuntimeExtension::RuntimeExtension(const std::string& name,
                                   const std::string& source,
                                   CefRefPtr<CefV8Handler> handler)
    : ExtensionText{name, source},
      v8::Extension(ExtensionText::name.c_str(),
                    ExtensionText::source.c_str(),
                    0,
                    nullptr,
                    static_cast<int>(ExtensionText::source.size())),
      handler_(handler) {}

v8::Local<v8::FunctionTemplate> RuntimeExtension::GetNativeFunctionTemplate(
    v8::Isolate* isolate,
    v8::Local<v8::String> name) {
  CefString function_name = FromV8String(isolate, name);
  // A new map entry starts as null, so the target is made on the first request for a name and
  // reused by later contexts. The deque does not move elements on push_back; a vector could,
  // leaving the External data dangling.
  FunctionTarget*& target = targets_[function_name.ToString16()];
  if (!target) {
    storage_.push_back(FunctionTarget{handler_, function_name});
    target = &storage_.back();
  }
  return v8::FunctionTemplate::New(isolate, &FunctionCallback,
                                   v8::External::New(isolate, target));
}

std::string SourceForV8(const CefString& code) {
  const std::u16string& text = code.utf16();
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      char escape[8];
      std::snprintf(escape, sizeof(escape), "\\u%04X",
                    static_cast<unsigned>(c));
      out.append(escape);
    }
  }
  return out;
}

bool RegisterRuntimeExtension(const CefString& name,
                              const CefString& code,
                              CefRefPtr<CefV8Handler> handler) {
  const std::string utf8_name = name.ToString();
  Registry& registry = GetRegistry();
  if (utf8_name.empty() || registry.names.count(utf8_name))
    return false;
  registry.names.insert(utf8_name);
  auto extension =
      std::make_unique<RuntimeExtension>(utf8_name, SourceForV8(code), handler);
  // The name is read before the move below empties the pointer. The cast is needed because `name`
  // would otherwise be ambiguous between the two bases.
  registry.active.push_back(
      static_cast<v8::Extension*>(extension.get())->name());
  // V8 owns the extension for the rest of the process.
  v8::RegisterExtension(std::move(extension));
  return true;
}

// Returns a copy, so CreateContext can loop over it while DisableExtension erases from the
// registry.
std::vector<const char*> ActiveExtensionNames() {
  return GetRegistry().active;
}

void DisableExtension(const char* name) {
  auto& active = GetRegistry().active;
  for (auto it = active.begin(); it != active.end(); ++it) {
    // Compares text, not pointers, and removes the first match; an unknown name changes nothing.
    if (std::strcmp(*it, name) == 0) {
      active.erase(it);
      return;
    }
  }
}

}  // namespace cef_runtime

bool CefRegisterExtension(const CefString& extension_name,
                          const CefString& javascript_code,
                          CefRefPtr<CefV8Handler> handler) {
  return cef_runtime::RegisterRuntimeExtension(extension_name, javascript_code,
                                               handler);
}
