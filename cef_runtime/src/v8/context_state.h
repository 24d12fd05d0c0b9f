// Runtime-side state of one V8 context (one frame's script context): its
// handle, validity, browser and frame, and the native data of the objects and
// functions made through the API in it. States live until the process ends
// (they are small), so values can test their context's validity without
// reference counting; the V8 context itself is freed on release.
#ifndef CEF_RUNTIME_SRC_V8_CONTEXT_STATE_H_
#define CEF_RUNTIME_SRC_V8_CONTEXT_STATE_H_

#include <v8.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "include/cef_browser.h"
#include "include/cef_frame.h"
#include "include/cef_v8.h"
#include "v8/shared_object_data.h"

namespace cef_runtime {

class ContextState;

// The handler and name behind a native function (made with CreateFunction or
// declared by an extension with `native function NAME();`).
struct FunctionTarget {
  CefRefPtr<CefV8Handler> handler;
  CefString name;
  // The context the function was made in; null for extension functions,
  // which serve every context.
  ContextState* context = nullptr;
};

// Native data of an object or function made through CefV8Value. Owned by its
// context's list; freed when V8 collects the object, or for a shared block
// (see SharedObjectData) the last object using it. Blocks are recycled
// through a free list.
struct ObjectData {
  static constexpr uint32_t kMagic = 0x0b1ec7da;

  // Shared stand-in for an object made without accessor or interceptor
  // until it needs data of its own (user data, external memory): such an
  // object's internal field is left as V8 made it, which marks it as
  // user-created without the cost of writing the field or of tying a block
  // to the object's life. Never written to.
  static ObjectData* NoData();
  // The data in an internal field read as an aligned pointer: null for
  // none, NoData() for a field never written (V8 fills fresh fields with a
  // tagged value, which has its lowest bit set; the blocks are aligned), or
  // the block when its magic matches.
  static ObjectData* FromInternalField(void* field);

  static void* operator new(size_t size);
  static void operator delete(void* block);

  uint32_t magic = kMagic;
  ContextState* context = nullptr;
  CefRefPtr<CefV8Accessor> accessor;
  CefRefPtr<CefV8Interceptor> interceptor;
  CefRefPtr<CefBaseRefCounted> user_data;
  // Only for functions, which are rare beside plain objects: kept apart so
  // that the block of every other object stays small.
  std::unique_ptr<FunctionTarget> function;
  int externally_allocated = 0;
  // Shared by the objects made with one accessor and interceptor; never
  // holds user data or external memory (an object that needs them gets a
  // block of its own).
  bool shared = false;
  // Weak handle of the object (of the anchor for a shared block); its
  // callback frees the block.
  v8::Global<v8::Value> weak;
  ObjectData* prev = nullptr;
  ObjectData* next = nullptr;

  // Drops every CEF reference (handlers, accessors, user data). While a
  // native call is running the references are released only after it.
  void DropReferences();
};

// Counts native calls in progress (script -> handler/accessor). Native code
// reached from script holds no reference of its own on the handler it runs
// in, so references dropped meanwhile wait until the outermost call ends.
class NativeCallScope {
 public:
  NativeCallScope() { ++depth_; }
  ~NativeCallScope();
  NativeCallScope(const NativeCallScope&) = delete;
  NativeCallScope& operator=(const NativeCallScope&) = delete;

  static bool active() { return depth_ > 0; }
  static void Defer(CefRefPtr<CefBaseRefCounted> reference);

 private:
  static int depth_;
};

class ContextState {
 public:
  // Embedder-data slot of v8::Context that points back at the state.
  static constexpr int kEmbedderDataIndex = 3;

  // The state of `context`, null for a context the runtime did not make.
  static ContextState* From(v8::Local<v8::Context> context);
  // The state of the isolate's current context, or null.
  static ContextState* Current(v8::Isolate* isolate);
  // As Current, for a caller that has a handle scope open.
  static ContextState* CurrentInScope(v8::Isolate* isolate);

  ContextState(int64 id,
               CefRefPtr<CefBrowser> browser,
               CefRefPtr<CefFrame> frame);
  ContextState(const ContextState&) = delete;
  ContextState& operator=(const ContextState&) = delete;

  int64 id() const { return id_; }
  bool valid() const { return valid_; }
  CefRefPtr<CefBrowser> browser() const { return browser_; }
  CefRefPtr<CefFrame> frame() const { return frame_; }
  v8::Local<v8::Context> Local(v8::Isolate* isolate) const {
    return v8::Local<v8::Context>::New(isolate, handle_);
  }
  // The context as a local handle that borrows the state's own persistent
  // slot instead of allocating one, so no handle scope is needed. Only for
  // immediate use while the state is valid.
  v8::Local<v8::Context> Borrowed() const;

  // Binds the state to its freshly made V8 context.
  void Attach(v8::Isolate* isolate, v8::Local<v8::Context> context);
  // Marks the state released: values turn invalid, native data drops its
  // references, the V8 context is let go.
  void Release(v8::Isolate* isolate);

  // Enter/Exit bookkeeping of CefV8Context::Enter/Exit: how often this
  // context is entered, and the process's stack of entered contexts
  // (innermost last). The runtime's own entries (while it runs a script)
  // are null entries, so Exit can tell that its context is not the innermost
  // one without asking V8.
  int enter_count = 0;
  static void PushEntered(ContextState* state) { entered_.push_back(state); }
  static void PopEntered() { entered_.pop_back(); }
  static bool IsInnermostEntered(const ContextState* state) {
    return !entered_.empty() && entered_.back() == state;
  }

  // Marks the runtime's own entry of a context for the time it runs script.
  class RuntimeEntry {
   public:
    RuntimeEntry() { PushEntered(nullptr); }
    ~RuntimeEntry() { PopEntered(); }
    RuntimeEntry(const RuntimeEntry&) = delete;
    RuntimeEntry& operator=(const RuntimeEntry&) = delete;
  };

  // What the snapshot the context was made from kept for it (the page
  // bundle's exports), until its user takes it; empty otherwise.
  v8::Global<v8::Value> snapshot_data;

  // A wrapper of the global object, reused as `this` of native calls made
  // on the global object (the common case).
  CefRefPtr<CefV8Value> global_wrapper;
  bool IsGlobal(v8::Local<v8::Value> value) const { return global_ == value; }

  // Native data list.
  void Track(ObjectData* data);
  void Untrack(ObjectData* data);

  // The blocks shared by objects made with the same accessor and
  // interceptor.
  SharedObjectData& shared_object_data() { return shared_object_data_; }

 private:
  int64 id_;
  bool valid_ = true;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  v8::Global<v8::Context> handle_;
  v8::Global<v8::Object> global_;
  ObjectData* objects_ = nullptr;
  SharedObjectData shared_object_data_;

  static std::vector<ContextState*> entered_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_V8_CONTEXT_STATE_H_
