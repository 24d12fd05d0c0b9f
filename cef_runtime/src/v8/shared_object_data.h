// The native data blocks a context shares between the objects made with the
// same accessor and interceptor. Objects made with an accessor or an
// interceptor and nothing of their own (no user data, no external memory)
// all point at one block per pair instead of one each, so making such an
// object takes no block, no reference on the accessor and no weak handle.
//
// Each shared block has an anchor: a V8 value that every object sharing the
// block holds in its second internal field (and its accessor properties
// carry as their data). The anchor is collected with the last of them, and
// its weak callback frees the block, which drops the accessor and the
// interceptor: they live exactly as long as some object uses them.
#ifndef CEF_RUNTIME_SRC_V8_SHARED_OBJECT_DATA_H_
#define CEF_RUNTIME_SRC_V8_SHARED_OBJECT_DATA_H_

#include <v8.h>

#include <cstddef>
#include <unordered_map>

#include "include/cef_v8.h"

namespace cef_runtime {

class ContextState;
struct ObjectData;

class SharedObjectData {
 public:
  // Internal field of an object that holds the anchor of its shared block.
  static constexpr int kAnchorField = 1;

  SharedObjectData() = default;
  SharedObjectData(const SharedObjectData&) = delete;
  SharedObjectData& operator=(const SharedObjectData&) = delete;

  // The block of `state` for `accessor` and `interceptor` (one of them set),
  // made and tracked on first use; `anchor` receives its anchor, which the
  // caller stores in the object (kAnchorField) to keep the block alive.
  ObjectData* Acquire(v8::Isolate* isolate,
                      ContextState* state,
                      const CefRefPtr<CefV8Accessor>& accessor,
                      const CefRefPtr<CefV8Interceptor>& interceptor,
                      v8::Local<v8::Value>* anchor);

  // Forgets every block: the context is released. The blocks themselves
  // stay until their anchors are collected.
  void Clear();

  size_t size() const { return blocks_.size(); }

 private:
  struct Key {
    CefV8Accessor* accessor;
    CefV8Interceptor* interceptor;
    bool operator==(const Key& other) const {
      return accessor == other.accessor && interceptor == other.interceptor;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };

  // Weak callback of an anchor: frees its block.
  static void CollectBlock(const v8::WeakCallbackInfo<ObjectData>& info);
  void Forget(ObjectData* data);

  // The accessor and interceptor of a block are held by the block, so their
  // addresses stay unique while the block is listed.
  std::unordered_map<Key, ObjectData*, KeyHash> blocks_;
  // The block used last: objects are usually made in runs with one pair.
  ObjectData* last_ = nullptr;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_V8_SHARED_OBJECT_DATA_H_
