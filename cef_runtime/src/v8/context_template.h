// What every context of the runtime is made from, shared by the runtime and
// the build's page snapshot generator: the V8 flags, the global object
// template and the native callbacks the template refers to (a startup
// snapshot must be given the same flags and told about those callbacks).
#ifndef CEF_RUNTIME_SRC_V8_CONTEXT_TEMPLATE_H_
#define CEF_RUNTIME_SRC_V8_CONTEXT_TEMPLATE_H_

#include <v8.h>

#include <cstdint>

namespace cef_runtime {

// Sets the runtime's V8 flags; before V8 is initialised.
void SetRuntimeV8Flags();

// The template of every context's global object: it answers to `window`
// and `self`, also while extensions install.
v8::Local<v8::ObjectTemplate> NewGlobalTemplate(v8::Isolate* isolate);

// The native callbacks of NewGlobalTemplate, null-terminated, as
// v8::Isolate::CreateParams::external_references wants them.
const intptr_t* ContextTemplateReferences();

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_V8_CONTEXT_TEMPLATE_H_
