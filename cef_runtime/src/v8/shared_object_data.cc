#include "v8/shared_object_data.h"

#include <functional>

#include "v8/context_state.h"

namespace cef_runtime {

size_t SharedObjectData::KeyHash::operator()(const Key& key) const {
  const size_t a = std::hash<const void*>()(key.accessor);
  const size_t b = std::hash<const void*>()(key.interceptor);
  return a ^ (b + 0x9e3779b97f4a7c15ULL + (a << 6) + (a >> 2));
}

ObjectData* SharedObjectData::Acquire(
    v8::Isolate* isolate,
    ContextState* state,
    const CefRefPtr<CefV8Accessor>& accessor,
    const CefRefPtr<CefV8Interceptor>& interceptor,
    v8::Local<v8::Value>* anchor) {
  ObjectData* data = last_;
  if (!data || data->accessor.get() != accessor.get() ||
      data->interceptor.get() != interceptor.get()) {
    const Key key{accessor.get(), interceptor.get()};
    auto found = blocks_.find(key);
    if (found != blocks_.end()) {
      data = found->second;
    } else {
      // The anchor first: making it may collect garbage, which may free
      // other blocks and so change the table.
      data = new ObjectData();
      v8::Local<v8::External> external = v8::External::New(isolate, data);
      data->shared = true;
      data->accessor = accessor;
      data->interceptor = interceptor;
      state->Track(data);
      data->weak.Reset(isolate, external);
      data->weak.SetWeak(data, &SharedObjectData::CollectBlock,
                         v8::WeakCallbackType::kParameter);
      blocks_.emplace(key, data);
    }
    last_ = data;
  }
  // A block is listed only while its anchor lives (the weak callback runs
  // inside the collection that finds the anchor dead), so the handle is
  // never empty here.
  *anchor = data->weak.Get(isolate);
  return data;
}

void SharedObjectData::Clear() {
  blocks_.clear();
  last_ = nullptr;
}

void SharedObjectData::Forget(ObjectData* data) {
  if (last_ == data)
    last_ = nullptr;
  auto found = blocks_.find(Key{data->accessor.get(), data->interceptor.get()});
  if (found != blocks_.end() && found->second == data)
    blocks_.erase(found);
}

// static
void SharedObjectData::CollectBlock(
    const v8::WeakCallbackInfo<ObjectData>& info) {
  ObjectData* dead = info.GetParameter();
  dead->weak.Reset();
  if (dead->context) {
    dead->context->shared_object_data().Forget(dead);
    dead->context->Untrack(dead);
  }
  delete dead;
}

}  // namespace cef_runtime
