// Native extensions on V8's own extension mechanism: the source of each is
// run in every context created after registration, and each
// `native function NAME();` it declares is served by the extension's
// CefV8Handler with NAME.
#ifndef CEF_RUNTIME_SRC_V8_V8_EXTENSION_H_
#define CEF_RUNTIME_SRC_V8_V8_EXTENSION_H_

#include <v8.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "v8/context_state.h"

namespace cef_runtime {

// Storage that must outlive v8::Extension's constructor (it keeps pointers).
struct ExtensionText {
  std::string name;
  std::string source;
};

class RuntimeExtension : private ExtensionText, public v8::Extension {
 public:
  // `source` must be ASCII (see SourceForV8).
  RuntimeExtension(const std::string& name,
                   const std::string& source,
                   CefRefPtr<CefV8Handler> handler);

  v8::Local<v8::FunctionTemplate> GetNativeFunctionTemplate(
      v8::Isolate* isolate,
      v8::Local<v8::String> name) override;

 private:
  CefRefPtr<CefV8Handler> handler_;
  // One target per native name, stable in memory for the templates' data.
  std::map<std::u16string, FunctionTarget*> targets_;
  std::deque<FunctionTarget> storage_;
};

// V8 reads extension source as Latin-1: characters beyond ASCII are written
// as \uXXXX escapes (valid in strings, identifiers and regular expressions).
std::string SourceForV8(const CefString& code);

// Registry of the process. Register returns false for an empty or repeated
// name.
bool RegisterRuntimeExtension(const CefString& name,
                              const CefString& code,
                              CefRefPtr<CefV8Handler> handler);
// Names of the extensions every new context gets.
std::vector<const char*> ActiveExtensionNames();
// Drops an extension whose source fails to install, so contexts still work.
void DisableExtension(const char* name);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_V8_V8_EXTENSION_H_
