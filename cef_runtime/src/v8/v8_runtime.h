// The process's one V8 isolate and what hangs off it: platform start-up,
// registered native extensions, creation and release of frame contexts, and
// running scripts with their errors captured. Main thread only.
#ifndef CEF_RUNTIME_SRC_V8_V8_RUNTIME_H_
#define CEF_RUNTIME_SRC_V8_V8_RUNTIME_H_

#include <v8.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "include/cef_v8.h"
#include "v8/context_state.h"

namespace cef_runtime {

class RuntimeExtension;

// A startup snapshot for the isolate, made and owned by whoever hands it
// over (V8Runtime::UseStartupSnapshot): its blob, the index of its added
// context that page contexts are made from, and what each context made from
// it needs before it is used (null for nothing).
struct StartupSnapshot {
  const char* data = nullptr;
  int size = 0;
  size_t context_index = 0;
  void (*ready_context)(v8::Isolate* isolate,
                        v8::Local<v8::Context> context,
                        ContextState* state) = nullptr;
};

// What a script run produced: a result, or an error with its stack.
struct ScriptOutcome {
  bool ok = false;
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  CefRefPtr<CefV8StackTrace> stack_trace;
};

class V8Runtime {
 public:
  // The runtime, started on first use.
  static V8Runtime* Get();
  // The runtime if it was started, else null (never starts it).
  static V8Runtime* GetIfStarted();
  // The snapshot the isolate is to start from; `snapshot` outlives the
  // process. Only before the runtime starts: afterwards the isolate keeps
  // what it started with and the call returns whether that is `snapshot`.
  // Without one, page contexts are made bare.
  static bool UseStartupSnapshot(const StartupSnapshot* snapshot);

  V8Runtime(const V8Runtime&) = delete;
  V8Runtime& operator=(const V8Runtime&) = delete;

  v8::Isolate* isolate() const { return isolate_; }

  // Makes a context for `frame` of `browser` with every extension registered
  // so far: a bare one, or for a page one made from the startup snapshot's
  // context and readied as the snapshot asks.
  // Returns null when V8 cannot make one. The state stays owned by the
  // runtime.
  ContextState* CreateContext(CefRefPtr<CefBrowser> browser,
                              CefRefPtr<CefFrame> frame,
                              bool for_page = false);
  // Releases the context of `state`; its values turn invalid.
  void ReleaseContext(ContextState* state);

  // Compiles and runs `code` in the context of `state`. `start_line` is
  // 1-based (0 counts as 1).
  ScriptOutcome RunScript(ContextState* state,
                          const CefString& code,
                          const CefString& script_url,
                          int start_line);

  // Runs pending platform tasks (garbage-collection work and the like)
  // without blocking.
  void PumpMessageLoop();

  // Extension registry (CefRegisterExtension).
  bool RegisterExtension(const CefString& name,
                         const CefString& code,
                         CefRefPtr<CefV8Handler> handler);

  // Private key under which functions keep their ObjectData.
  v8::Local<v8::Private> object_key() const {
    return object_key_.Get(isolate_);
  }
  // Object templates. Plain objects have one internal field, for their
  // ObjectData; objects made with an accessor have a second one, for the
  // anchor of their shared block (SharedObjectData::kAnchorField);
  // intercepted objects have both and route every property access through
  // the object's interceptor.
  v8::Local<v8::ObjectTemplate> plain_template() const {
    return plain_template_.Get(isolate_);
  }
  v8::Local<v8::ObjectTemplate> accessor_template() const {
    return accessor_template_.Get(isolate_);
  }
  v8::Local<v8::ObjectTemplate> intercepted_template() const {
    return intercepted_template_.Get(isolate_);
  }

  // Number of contexts made so far (ids are 1-based).
  int64 context_count() const { return next_context_id_ - 1; }

 private:
  V8Runtime();
  ~V8Runtime() = default;

  v8::Local<v8::Context> NewContext(const std::vector<const char*>& names,
                                    bool for_page);
  std::unique_ptr<v8::Platform> platform_;
  std::unique_ptr<v8::ArrayBuffer::Allocator> allocator_;
  const StartupSnapshot* startup_snapshot_ = nullptr;
  v8::StartupData snapshot_{nullptr, 0};
  v8::Isolate* isolate_ = nullptr;
  // The main thread's outermost handle scope, open for the process's life
  // and holding one handle, so that a handle block always exists. Without
  // it every API call made outside script (a message handler, a task) opens
  // its scope with no block, has V8 fetch one for its first handle and hand
  // it back when the scope closes.
  std::optional<v8::HandleScope> base_scope_;
  v8::Global<v8::Private> object_key_;
  v8::Global<v8::ObjectTemplate> plain_template_;
  v8::Global<v8::ObjectTemplate> accessor_template_;
  v8::Global<v8::ObjectTemplate> intercepted_template_;
  v8::Global<v8::ObjectTemplate> global_template_;
  std::vector<std::unique_ptr<ContextState>> contexts_;
  int64 next_context_id_ = 1;
};

// Live CefV8Value wrappers in the process (for tests and leak checks).
size_t LiveV8ValueCount();

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_V8_V8_RUNTIME_H_
