/*
 * Keeps the native side of a V8 context: a state object reachable from an embedder-data slot, and
 * a linked list of the data blocks behind the context's native objects. Attach binds the two,
 * Track and Untrack maintain the list, and Release cuts the state loose while blocks wait for
 * their weak callbacks. References dropped during a native call go to a process-wide list that the
 * outermost NativeCallScope empties, so a handler is not destroyed while it runs.
 */
#include "v8/context_state.h"

#include <cstring>
#include <vector>

#include "v8/block_free_list.h"

namespace cef_runtime {

namespace {

std::vector<CefRefPtr<CefBaseRefCounted>>& DeferredReferences() {
  // Allocated once and not deleted, so no destructor releases CEF objects during static teardown.
  static auto* deferred = new std::vector<CefRefPtr<CefBaseRefCounted>>();
  return *deferred;
}

}  // namespace

// static
ObjectData* ObjectData::NoData() {
  static ObjectData* const no_data = new ObjectData();
  return no_data;
}

// static
ObjectData* ObjectData::FromInternalField(void* field) {
  if (!field)
    return nullptr;
  if (reinterpret_cast<uintptr_t>(field) & 1)
    return NoData();
  auto* data = static_cast<ObjectData*>(field);
  // A pointer whose block lacks the magic number is treated as no data, so callers must be ready
  // for null.
  return data->magic == kMagic ? data : nullptr;
}

namespace {

// Blocks kept for reuse. Objects with native data die in batches (a
// scavenge collects every one made since the last); a batch of up to this
// many is recycled instead of going back to the heap and out again.
constexpr size_t kKeptObjectDataBlocks = 16384;

using ObjectDataBlocks = BlockFreeList<ObjectData, kKeptObjectDataBlocks>;

}  // namespace

void* ObjectData::operator new(size_t size) {
  return ObjectDataBlocks::Allocate(size);
}

void ObjectData::operator delete(void* block) {
  ObjectDataBlocks::Free(block);
}

int NativeCallScope::depth_ = 0;

std::vector<ContextState*> ContextState::entered_;

NativeCallScope::~NativeCallScope() {
  if (--depth_ == 0 && !DeferredReferences().empty()) {
    // The swap empties the shared list before any reference is released. A destructor run from
    // here may open a scope of its own or defer more references without touching the vector being
    // destroyed.
    std::vector<CefRefPtr<CefBaseRefCounted>> released;
    released.swap(DeferredReferences());
  }
}

// static
void NativeCallScope::Defer(CefRefPtr<CefBaseRefCounted> reference) {
  if (reference)
    DeferredReferences().push_back(reference);
}

void ObjectData::DropReferences() {
  // The deferred list takes its own references first, so clearing the members below cannot be the
  // last release while native code is running.
  if (NativeCallScope::active()) {
    NativeCallScope::Defer(accessor.get());
    NativeCallScope::Defer(interceptor.get());
    NativeCallScope::Defer(user_data.get());
    if (function)
      NativeCallScope::Defer(function->handler.get());
  }
  accessor = nullptr;
  interceptor = nullptr;
  user_data = nullptr;
  if (function)
    function->handler = nullptr;
}

// static
ContextState* ContextState::From(v8::Local<v8::Context> context) {
  // The slot exists only if the count exceeds its index: with index 3, a context with 3 fields (0
  // to 2) is turned away and one with 4 passes.
  if (context.IsEmpty() || context->GetNumberOfEmbedderDataFields() <=
                               static_cast<uint32_t>(kEmbedderDataIndex)) {
    return nullptr;
  }
  return static_cast<ContextState*>(
      context->GetAlignedPointerFromEmbedderData(kEmbedderDataIndex));
}

// static
ContextState* ContextState::Current(v8::Isolate* isolate) {
  if (!isolate || !isolate->InContext())
    return nullptr;
  v8::HandleScope scope(isolate);
  return From(isolate->GetCurrentContext());
}

// static
ContextState* ContextState::CurrentInScope(v8::Isolate* isolate) {
  if (!isolate || !isolate->InContext())
    return nullptr;
  return From(isolate->GetCurrentContext());
}

v8::Local<v8::Context> ContextState::Borrowed() const {
  // A persistent handle and a local one are both a pointer to a handle slot.
  static_assert(sizeof(v8::Local<v8::Context>) == sizeof(handle_),
                "local and persistent handles differ in layout");
  // Only the slot's address is copied, so the result is good until handle_ is reset, which Release
  // does.
  v8::Local<v8::Context> local;
  std::memcpy(static_cast<void*>(&local), static_cast<const void*>(&handle_),
              sizeof(local));
  return local;
}

ContextState::ContextState(int64 id,
                           CefRefPtr<CefBrowser> browser,
                           CefRefPtr<CefFrame> frame)
    : id_(id), browser_(browser), frame_(frame) {}

void ContextState::Attach(v8::Isolate* isolate,
                          v8::Local<v8::Context> context) {
  context->SetAlignedPointerInEmbedderData(kEmbedderDataIndex, this);
  handle_.Reset(isolate, context);
  global_.Reset(isolate, context->Global());
}

void ContextState::Release(v8::Isolate* isolate) {
  if (!valid_)
    return;
  // Set first, so a second Release, or one reached from a destructor triggered below, returns at
  // once.
  valid_ = false;
  shared_object_data_.Clear();
  // Blocks lose their references but stay linked with their context pointer intact, since a weak
  // callback still has to untrack its block later.
  for (ObjectData* data = objects_; data; data = data->next)
    data->DropReferences();
  if (!handle_.IsEmpty()) {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Context> context = handle_.Get(isolate);
    // Leave the entries that are innermost. Entries below another context's
    // cannot be left without breaking V8's order (a fatal error); they stay
    // until the process ends.
    while (enter_count > 0 && IsInnermostEntered(this)) {
      context->Exit();
      PopEntered();
      --enter_count;
    }
    // Script may keep the V8 context alive after this; with the slot cleared, From returns null
    // for it instead of a released state.
    context->SetAlignedPointerInEmbedderData(kEmbedderDataIndex, nullptr);
    handle_.Reset();
  }
  global_.Reset();
  snapshot_data.Reset();
  if (NativeCallScope::active())
    NativeCallScope::Defer(global_wrapper.get());
  global_wrapper = nullptr;
  browser_ = nullptr;
  frame_ = nullptr;
}

void ContextState::Track(ObjectData* data) {
  data->context = this;
  data->prev = nullptr;
  data->next = objects_;
  if (objects_)
    objects_->prev = data;
  objects_ = data;
}

void ContextState::Untrack(ObjectData* data) {
  // A block already untracked has null links and is not the head, so untracking it again changes
  // nothing.
  if (data->prev)
    data->prev->next = data->next;
  else if (objects_ == data)
    objects_ = data->next;
  if (data->next)
    data->next->prev = data->prev;
  data->prev = data->next = nullptr;
}

}  // namespace cef_runtime
