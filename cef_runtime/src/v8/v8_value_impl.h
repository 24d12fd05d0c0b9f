// CefV8Value on V8. Primitive values (undefined, null, booleans, numbers,
// dates, strings) are held natively and need no V8 handle; objects, arrays
// and functions hold a handle and the state of their context. Wrappers made
// for the arguments of a native call start "scoped" (a local handle) and get
// a persistent handle only if the handler keeps them. Wrappers come from a
// free list to keep creation cheap; undefined, null, true and false each
// have one shared wrapper.
#ifndef CEF_RUNTIME_SRC_V8_V8_VALUE_IMPL_H_
#define CEF_RUNTIME_SRC_V8_V8_VALUE_IMPL_H_

#include <v8.h>

#include <cstddef>

#include "include/cef_v8.h"
#include "v8/block_free_list.h"
#include "v8/context_state.h"

namespace cef_runtime {

class V8ValueImpl final : public CefV8Value {
 public:
  enum class Kind : uint8_t {
    kUndefined,
    kNull,
    kBool,
    kInt,
    kUInt,
    kDouble,
    kDate,
    kString,
    kObject,
  };
  enum class ObjectKind : uint8_t { kPlain, kArray, kFunction };

  // Wraps `value` of the context of `state`. For objects the wrapper holds a
  // persistent handle.
  static CefRefPtr<V8ValueImpl> Wrap(v8::Isolate* isolate,
                                     ContextState* state,
                                     v8::Local<v8::Value> value);
  // As Wrap, but an object keeps only the local handle until EndScope().
  static CefRefPtr<V8ValueImpl> WrapScoped(v8::Isolate* isolate,
                                           ContextState* state,
                                           v8::Local<v8::Value> value);
  // The V8 form of `value` (undefined for null or invalid values).
  static v8::Local<v8::Value> ToV8(v8::Isolate* isolate,
                                   v8::Local<v8::Context> context,
                                   CefRefPtr<CefV8Value> value);
  // The native data of `object`, or null. An object made without accessor
  // or interceptor may answer ObjectData::NoData(), which is read-only.
  static ObjectData* GetObjectData(v8::Local<v8::Context> context,
                                   v8::Local<v8::Object> object);
  // The native data of `object` of the context of `state` for writing: a
  // stand-in is replaced by a block of the object's own. Null for an object
  // the API did not make.
  static ObjectData* EnsureObjectData(v8::Isolate* isolate,
                                      ContextState* state,
                                      v8::Local<v8::Object> object);

  explicit V8ValueImpl(Kind kind);
  ~V8ValueImpl() override;

  // From the thread's free list (see BlockFreeList); inline, as values are
  // made and released on every call between page and native code.
  static void* operator new(size_t size) {
    return BlockFreeList<V8ValueImpl>::Allocate(size);
  }
  static void operator delete(void* block) {
    BlockFreeList<V8ValueImpl>::Free(block);
  }

  // Ends the scope of a scoped wrapper: if anyone else still holds it, it
  // takes a persistent handle; otherwise the local handle is just dropped.
  void EndScope(v8::Isolate* isolate);

  // CefV8Value:
  bool IsValid() override;
  bool IsUndefined() override;
  bool IsNull() override;
  bool IsBool() override;
  bool IsInt() override;
  bool IsUInt() override;
  bool IsDouble() override;
  bool IsDate() override;
  bool IsString() override;
  bool IsObject() override;
  bool IsArray() override;
  bool IsFunction() override;
  bool IsSame(CefRefPtr<CefV8Value> that) override;
  bool GetBoolValue() override;
  int32 GetIntValue() override;
  uint32 GetUIntValue() override;
  double GetDoubleValue() override;
  CefTime GetDateValue() override;
  CefString GetStringValue() override;
  bool IsUserCreated() override;
  bool HasException() override;
  CefRefPtr<CefV8Exception> GetException() override;
  bool ClearException() override;
  bool WillRethrowExceptions() override;
  bool SetRethrowExceptions(bool rethrow) override;
  bool HasValue(const CefString& key) override;
  bool HasValue(int index) override;
  bool DeleteValue(const CefString& key) override;
  bool DeleteValue(int index) override;
  CefRefPtr<CefV8Value> GetValue(const CefString& key) override;
  CefRefPtr<CefV8Value> GetValue(int index) override;
  bool SetValue(const CefString& key,
                CefRefPtr<CefV8Value> value,
                PropertyAttribute attribute) override;
  bool SetValue(int index, CefRefPtr<CefV8Value> value) override;
  bool SetValue(const CefString& key,
                AccessControl settings,
                PropertyAttribute attribute) override;
  bool GetKeys(std::vector<CefString>& keys) override;
  bool SetUserData(CefRefPtr<CefBaseRefCounted> user_data) override;
  CefRefPtr<CefBaseRefCounted> GetUserData() override;
  int GetExternallyAllocatedMemory() override;
  int AdjustExternallyAllocatedMemory(int change_in_bytes) override;
  int GetArrayLength() override;
  CefString GetFunctionName() override;
  CefRefPtr<CefV8Handler> GetFunctionHandler() override;
  CefRefPtr<CefV8Value> ExecuteFunction(
      CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) override;
  CefRefPtr<CefV8Value> ExecuteFunctionWithContext(
      CefRefPtr<CefV8Context> context,
      CefRefPtr<CefV8Value> object,
      const CefV8ValueList& arguments) override;

  // Native accessors for the factory functions.
  void set_bool(bool value) { bool_ = value; }
  void set_int(int32 value) { int_ = value; }
  void set_uint(uint32 value) { uint_ = value; }
  void set_double(double value) { double_ = value; }
  void set_string(const CefString& value) { string_ = value; }
  void SetObject(v8::Isolate* isolate,
                 ContextState* state,
                 v8::Local<v8::Object> object,
                 ObjectKind object_kind);
  // Ties `data` (already tracked by its context) to the life of this
  // wrapper's object: when the wrapper goes, its persistent handle turns
  // into the weak handle that frees `data` with the object. Saves a second
  // handle per object made through the API.
  void HandOverOnRelease(ObjectData* data) { hand_over_ = data; }

  Kind kind() const { return kind_; }
  // The V8 handle of an object value (empty for other kinds).
  v8::Local<v8::Value> Handle(v8::Isolate* isolate) const {
    return scoped_ ? local_ : v8::Local<v8::Value>::New(isolate, global_);
  }
  // As Handle, without making a handle: a persistent handle is borrowed as
  // a local one. Only for use while this wrapper is held (its persistent
  // handle changes only when the wrapper goes or its scope ends).
  v8::Local<v8::Value> BorrowedHandle() const;

 private:
  // True for a number kind whose value is integral.
  bool NumberValue(double* out) const;
  // Opens the object for an operation: checks kind and validity.
  bool ObjectReady() const;
  // Stores or rethrows the error caught by `try_catch`; returns true when
  // there was one.
  bool HandleCaught(v8::Isolate* isolate, v8::TryCatch& try_catch);

  Kind kind_;
  ObjectKind object_kind_ = ObjectKind::kPlain;
  bool scoped_ = false;
  bool rethrow_ = false;
  union {
    bool bool_;
    int32 int_;
    uint32 uint_;
    double double_;  // numbers; dates as milliseconds since the epoch
  };
  CefString string_;
  ContextState* context_ = nullptr;
  v8::Global<v8::Value> global_;
  v8::Local<v8::Value> local_;
  CefRefPtr<CefV8Exception> exception_;
  ObjectData* hand_over_ = nullptr;

  // Reference counting without atomics: V8 values belong to the renderer's
  // main thread (as in the framework, using them on another thread is an
  // error), so the count is a plain integer.
 public:
  void AddRef() const override { ++ref_count_; }
  bool Release() const override {
    if (--ref_count_ == 0) {
      delete this;
      return true;
    }
    return false;
  }
  bool HasOneRef() const override { return ref_count_ == 1; }
  bool HasAtLeastOneRef() const override { return ref_count_ >= 1; }

 private:
  mutable int ref_count_ = 0;
};

// Conversions between CefString and V8 strings.
v8::Local<v8::String> ToV8String(v8::Isolate* isolate, const CefString& text);
CefString FromV8String(v8::Isolate* isolate, v8::Local<v8::Value> value);

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_V8_V8_VALUE_IMPL_H_
