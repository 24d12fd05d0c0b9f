// The page bundle (the DOM library and the page globals, bundled at build
// time from cef_runtime/src/script/js/) and how it is evaluated in a context:
// once per context, either at run time or, normally, once at build time
// into the page snapshot every frame's context is made from.
#ifndef CEF_RUNTIME_SRC_SCRIPT_PAGE_BUNDLE_H_
#define CEF_RUNTIME_SRC_SCRIPT_PAGE_BUNDLE_H_

#include <v8.h>

#include <cstdint>
#include <string>

namespace cef_runtime {

// Script URL of the page bundle; console callers are looked up below it.
extern const char kPageScriptUrl[];
// The bundle (generated at build time): evaluates to a function returning
// the bundle's exports. Its UTF-8 bytes; the length does not count the NUL
// that follows them.
extern const char kPageScriptSource[];
extern const uint32_t kPageScriptLength;

// Runs `script` (the compiled kPageScriptSource) in `context` (entered) and
// returns the bundle's exports, or empty with `error` set. Module-level
// ICU formatters of the DOM library are made on first use, so that a
// context holding the exports can go into a startup snapshot.
//
// With `put_back_weak_entries`, the entries the bundle put in WeakMaps and
// WeakSets while it ran are taken out again and kept strongly in a plain
// array, and the function set there puts them back: a context that goes
// into a startup snapshot must hold no weak-collection entry (V8 cannot
// mark a half-deserialized one), so the snapshot keeps them aside and each
// context made from it calls that function first.
v8::MaybeLocal<v8::Object> EvaluatePageBundle(
    v8::Isolate* isolate,
    v8::Local<v8::Context> context,
    v8::Local<v8::UnboundScript> script,
    std::string* error,
    v8::Local<v8::Function>* put_back_weak_entries = nullptr);

// What `try_catch` caught while page script ran in `context`, with its line,
// for an error message.
std::string PageScriptExceptionText(v8::Isolate* isolate,
                                    v8::Local<v8::Context> context,
                                    const v8::TryCatch& try_catch);

// Compiles kPageScriptSource; empty with `error` set on failure.
v8::MaybeLocal<v8::UnboundScript> CompilePageBundle(v8::Isolate* isolate,
                                                    std::string* error);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_SCRIPT_PAGE_BUNDLE_H_
