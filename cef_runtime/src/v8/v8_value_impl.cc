/*
 * Wraps V8 values as CefV8Value objects and turns them back into V8 handles. Primitives, strings
 * and dates are copied into the wrapper and need no isolate afterwards, while objects keep a V8
 * handle plus the state of their context and stop working once that context is no longer valid.
 * Values coming from V8 enter through WrapScoped or Wrap and go back through ToV8; operations on
 * objects open their scopes with OBJECT_OP_BEGIN and pass what script throws to HandleCaught.
 * Native data such as user data, accessors and function handlers sits in ObjectData blocks, found
 * from the object by GetObjectData and freed by a weak callback when V8 collects the object. A
 * wrapper from WrapScoped borrows a local handle, so EndScope has to run before that handle's
 * scope closes.
 */
#include "v8/v8_value_impl.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "v8/block_free_list.h"
#include "v8/v8_callbacks.h"
#include "v8/v8_context_impl.h"
#include "v8/v8_exception_impl.h"
#include "v8/v8_runtime.h"

namespace cef_runtime {

namespace {

// Counts wrappers, not V8 values: raised in the constructor and lowered in the destructor. The
// shared undefined, null and bool wrappers stay in the count once they have been made, so the
// number need not return to zero while their thread runs.
size_t g_live_values = 0;

// Null before the runtime has started. The object operations do not test the result; they check
// first that the object's context is valid and rely on that.
v8::Isolate* StartedIsolate() {
  V8Runtime* runtime = V8Runtime::GetIfStarted();
  return runtime ? runtime->isolate() : nullptr;
}

// A null pointer passes through the cast as null, which ToV8 and IsSame test for.
V8ValueImpl* Impl(const CefRefPtr<CefV8Value>& value) {
  // CefV8Value has no other implementation in this runtime.
  return static_cast<V8ValueImpl*>(value.get());
}

// True when the double converts to int32 without loss: 7.0 fits, 7.5 and 2147483648.0 do not. NaN
// fails the range comparisons, and negative zero is turned down because an integer cannot keep its
// sign.
bool FitsInt32(double d) {
  return d >= std::numeric_limits<int32_t>::min() &&
         d <= std::numeric_limits<int32_t>::max() && std::trunc(d) == d &&
         !(d == 0 && std::signbit(d));
}

// Same rule as FitsInt32 for the unsigned range: 4294967295.0 fits, -1.0 and negative zero do not.
bool FitsUInt32(double d) {
  return d >= 0 && d <= std::numeric_limits<uint32_t>::max() &&
         std::trunc(d) == d && !(d == 0 && std::signbit(d));
}

// One wrapper each serves every undefined, null, true and false value: they
// carry no state of their own (exception state belongs to objects only), so
// sharing them saves an allocation where V8 itself reads a constant. They
// live until the thread ends.
V8ValueImpl* NewBool(bool value) {
  V8ValueImpl* result = new V8ValueImpl(V8ValueImpl::Kind::kBool);
  result->set_bool(value);
  return result;
}

// The static reference keeps the count above zero, so callers may take and drop references freely.
// Being thread_local, the wrapper differs from thread to thread; compare with IsSame or
// IsUndefined, not by pointer.
const CefRefPtr<V8ValueImpl>& SharedUndefined() {
  thread_local const CefRefPtr<V8ValueImpl> undefined =
      new V8ValueImpl(V8ValueImpl::Kind::kUndefined);
  return undefined;
}

const CefRefPtr<V8ValueImpl>& SharedNull() {
  thread_local const CefRefPtr<V8ValueImpl> null =
      new V8ValueImpl(V8ValueImpl::Kind::kNull);
  return null;
}

// Both wrappers are made on the first call, whichever value is asked for.
const CefRefPtr<V8ValueImpl>& SharedBool(bool value) {
  thread_local const CefRefPtr<V8ValueImpl> true_value = NewBool(true);
  thread_local const CefRefPtr<V8ValueImpl> false_value = NewBool(false);
  return value ? true_value : false_value;
}

// Frees the native data of an object V8 collected.
void CollectObjectData(const v8::WeakCallbackInfo<ObjectData>& info) {
  // V8 requires the weak handle to be reset in this callback, and the object itself can no longer
  // be reached. Untrack has to come before the delete, or the context would be left with a pointer
  // to freed memory.
  ObjectData* dead = info.GetParameter();
  dead->weak.Reset();
  if (dead->context)
    dead->context->Untrack(dead);
  delete dead;
}

// Ties `data` to `object`: freed when V8 collects the object.
void TrackObject(v8::Isolate* isolate,
                 ContextState* state,
                 ObjectData* data,
                 v8::Local<v8::Object> object) {
  // The block is registered with the context as well as with the garbage collector, so
  // CollectObjectData has to undo the registration when the object dies first.
  state->Track(data);
  data->weak.Reset(isolate, object);
  data->weak.SetWeak(data, &CollectObjectData,
                     v8::WeakCallbackType::kParameter);
}

}  // namespace

size_t LiveV8ValueCount() {
  return g_live_values;
}

// Never returns an empty handle: when V8 refuses to make the string, for instance because it is
// too long, the result is the empty string. Callers can therefore pass it straight to V8. Needs an
// open handle scope.
v8::Local<v8::String> ToV8String(v8::Isolate* isolate, const CefString& text) {
  v8::Local<v8::String> result;
  if (!v8::String::NewFromTwoByte(
           isolate, reinterpret_cast<const uint16_t*>(text.c_str()),
           v8::NewStringType::kNormal, static_cast<int>(text.length()))
           .ToLocal(&result)) {
    return v8::String::Empty(isolate);
  }
  return result;
}

// Values that are not strings go through V8's ToString, which for an object may run script and may
// throw; a symbol throws too. In those cases the result is an empty string, and a pending
// exception is left to the caller's TryCatch.
CefString FromV8String(v8::Isolate* isolate, v8::Local<v8::Value> value) {
  if (value.IsEmpty())
    return CefString();
  v8::Local<v8::String> str;
  if (value->IsString()) {
    str = value.As<v8::String>();
  } else if (!value->ToString(isolate->GetCurrentContext()).ToLocal(&str)) {
    return CefString();
  }
  // The length counts UTF-16 units, not characters, which is what the buffer is sized in. It has
  // no room for a terminator beyond them, hence NO_NULL_TERMINATION.
  const int length = str->Length();
  std::u16string text(static_cast<size_t>(length), u'\0');
  if (length > 0) {
    str->Write(isolate, reinterpret_cast<uint16_t*>(&text[0]), 0, length,
               v8::String::NO_NULL_TERMINATION);
  }
  return CefString(std::move(text));
}

V8ValueImpl::V8ValueImpl(Kind kind) : kind_(kind), double_(0) {
  ++g_live_values;
}

V8ValueImpl::~V8ValueImpl() {
  // Set for functions made by CreateFunction. Until now the wrapper's strong handle kept the
  // function alive; here the same handle moves into the data block and turns weak, so from now on
  // V8 may collect the function and CollectObjectData then frees the block. If script still refers
  // to the function, it and its handler live on.
  if (hand_over_) {
    hand_over_->weak = std::move(global_);
    hand_over_->weak.SetWeak(hand_over_, &CollectObjectData,
                             v8::WeakCallbackType::kParameter);
  }
  --g_live_values;
}

// Gives a local handle without creating a new slot in the current handle scope. For a persistent
// handle the result points at the wrapper's own slot, so it must not be used after the wrapper is
// destroyed or global_ is reset; the caller has to hold a reference meanwhile.
v8::Local<v8::Value> V8ValueImpl::BorrowedHandle() const {
  if (scoped_)
    return local_;
  // A persistent handle and a local one are both a pointer to a handle slot.
  static_assert(sizeof(v8::Local<v8::Value>) == sizeof(global_),
                "local and persistent handles differ in layout");
  // Copies the slot pointer itself, not the object. The assertion above guards the size, which is
  // all the copy can check at compile time.
  v8::Local<v8::Value> local;
  std::memcpy(static_cast<void*>(&local), static_cast<const void*>(&global_),
              sizeof(local));
  return local;
}

// static
CefRefPtr<V8ValueImpl> V8ValueImpl::WrapScoped(v8::Isolate* isolate,
                                               ContextState* state,
                                               v8::Local<v8::Value> value) {
  // Undefined, null and strings are told apart by V8's inline checks, and
  // the two booleans by identity; only the other kinds need calls into V8.
  if (value.IsEmpty() || value->IsUndefined())
    return SharedUndefined();
  if (value->IsNull())
    return SharedNull();
  if (value == v8::True(isolate))
    return SharedBool(true);
  if (value == v8::False(isolate))
    return SharedBool(false);
  if (value->IsString()) {
    CefRefPtr<V8ValueImpl> result = new V8ValueImpl(Kind::kString);
    result->string_ = FromV8String(isolate, value);
    return result;
  }
  if (value->IsObject()) {
    // A date is reduced to its time value in milliseconds and loses its identity: later changes by
    // script do not show in the wrapper, and ToV8 makes a new Date. Tested before the general
    // object case, which would otherwise take it.
    if (value->IsDate()) {
      CefRefPtr<V8ValueImpl> result = new V8ValueImpl(Kind::kDate);
      result->double_ = value.As<v8::Date>()->ValueOf();
      return result;
    }
    CefRefPtr<V8ValueImpl> result = new V8ValueImpl(Kind::kObject);
    result->object_kind_ = value->IsFunction() ? ObjectKind::kFunction
                           : value->IsArray()  ? ObjectKind::kArray
                                               : ObjectKind::kPlain;
    result->context_ = state;
    result->scoped_ = true;
    result->local_ = value;
    return result;
  }
  // The order of the number tests picks the narrowest kind: 5 is both int32 and uint32 and becomes
  // kInt, 3000000000 becomes kUInt, and 1.5 falls through to kDouble.
  if (value->IsInt32()) {
    CefRefPtr<V8ValueImpl> result = new V8ValueImpl(Kind::kInt);
    result->int_ = value.As<v8::Int32>()->Value();
    return result;
  }
  if (value->IsUint32()) {
    CefRefPtr<V8ValueImpl> result = new V8ValueImpl(Kind::kUInt);
    result->uint_ = value.As<v8::Uint32>()->Value();
    return result;
  }
  if (value->IsNumber()) {
    CefRefPtr<V8ValueImpl> result = new V8ValueImpl(Kind::kDouble);
    result->double_ = value.As<v8::Number>()->Value();
    return result;
  }
  // Symbols, big integers and the like have no counterpart: undefined.
  return SharedUndefined();
}

// static
CefRefPtr<V8ValueImpl> V8ValueImpl::Wrap(v8::Isolate* isolate,
                                         ContextState* state,
                                         v8::Local<v8::Value> value) {
  // Takes the scoped result and gives an object a persistent handle of its own, so that the
  // wrapper may outlive the handle scope. The shared wrappers are never scoped and pass through
  // unchanged.
  CefRefPtr<V8ValueImpl> result = WrapScoped(isolate, state, value);
  if (result->scoped_) {
    result->global_.Reset(isolate, result->local_);
    result->local_.Clear();
    result->scoped_ = false;
  }
  return result;
}

// Ends the borrowing begun by WrapScoped and must run while the handle scope is still open, since
// local_ is read here. Has no effect on wrappers that are not scoped.
void V8ValueImpl::EndScope(v8::Isolate* isolate) {
  if (!scoped_)
    return;
  // With a single reference nobody but the caller holds the wrapper, and the cost of a persistent
  // handle is saved. Such a wrapper is left without a handle and must be dropped, not used again.
  if (!HasOneRef())
    global_.Reset(isolate, local_);
  local_.Clear();
  scoped_ = false;
}

// Fills in a wrapper created with Kind::kObject by the Create functions below. It takes a
// persistent handle at once, so scoped_ stays out of play.
void V8ValueImpl::SetObject(v8::Isolate* isolate,
                            ContextState* state,
                            v8::Local<v8::Object> object,
                            ObjectKind object_kind) {
  context_ = state;
  object_kind_ = object_kind;
  global_.Reset(isolate, object);
}

// static
v8::Local<v8::Value> V8ValueImpl::ToV8(v8::Isolate* isolate,
                                       v8::Local<v8::Context> context,
                                       CefRefPtr<CefV8Value> value) {
  // The by-value parameter keeps the wrapper alive while the raw pointer is in use. A null value
  // becomes undefined, so a null entry in an argument list does no harm. Needs an open handle
  // scope.
  V8ValueImpl* impl = Impl(value);
  if (!impl)
    return v8::Undefined(isolate);
  switch (impl->kind_) {
    case Kind::kUndefined:
      return v8::Undefined(isolate);
    case Kind::kNull:
      return v8::Null(isolate);
    case Kind::kBool:
      return v8::Boolean::New(isolate, impl->bool_);
    case Kind::kInt:
      return v8::Integer::New(isolate, impl->int_);
    case Kind::kUInt:
      return v8::Integer::NewFromUnsigned(isolate, impl->uint_);
    case Kind::kDouble:
      return v8::Number::New(isolate, impl->double_);
    case Kind::kDate: {
      v8::Local<v8::Value> date;
      if (v8::Date::New(context, impl->double_).ToLocal(&date))
        return date;
      return v8::Undefined(isolate);
    }
    case Kind::kString:
      return ToV8String(isolate, impl->string_);
    case Kind::kObject:
      // An object whose context is gone turns into undefined without any error. Callers that must
      // not store undefined in its place, such as SetValue, check IsValid beforehand.
      if (!impl->IsValid())
        return v8::Undefined(isolate);
      return impl->Handle(isolate);
  }
  return v8::Undefined(isolate);
}

// static
ObjectData* V8ValueImpl::EnsureObjectData(v8::Isolate* isolate,
                                          ContextState* state,
                                          v8::Local<v8::Object> object) {
  // There are four outcomes: null, meaning the object has no place for data, which is passed on as
  // failure; the object's own block, returned as it is; NoData, meaning a place but no block yet;
  // and a block shared with other objects. The last two lead to a new block.
  ObjectData* shared = GetObjectData(state->Local(isolate), object);
  if (shared != ObjectData::NoData() && (!shared || !shared->shared))
    return shared;
  // Writing user data or a memory count into a shared block would make it appear on all objects
  // created with the same accessor and interceptor pair, so this object first gets a private copy.
  auto* data = new ObjectData();
  if (shared != ObjectData::NoData()) {
    // The object keeps the shared block's anchor (and with it the block its
    // accessor properties were made with); its own block takes over.
    data->accessor = shared->accessor;
    data->interceptor = shared->interceptor;
  }
  // From here on GetObjectData finds the new block. It is tracked weakly, so it lives as long as
  // the object does.
  object->SetAlignedPointerInInternalField(0, data);
  TrackObject(isolate, state, data, object);
  return data;
}

// static
ObjectData* V8ValueImpl::GetObjectData(v8::Local<v8::Context> context,
                                       v8::Local<v8::Object> object) {
  // Objects made from the runtime's templates keep the pointer in internal field 0. The result may
  // be NoData, which differs from null: IsUserCreated counts it as present and GetUserData reads
  // its members, so it has to be a readable block.
  if (object->InternalFieldCount() > 0)
    return ObjectData::FromInternalField(
        object->GetAlignedPointerFromInternalField(0));
  if (!object->IsFunction())
    return nullptr;
  V8Runtime* runtime = V8Runtime::GetIfStarted();
  if (!runtime)
    return nullptr;
  v8::Local<v8::Value> value;
  // Functions have no internal field, so CreateFunction stores their block under a private key
  // that script cannot see. A function defined by script lacks it and yields null.
  if (!object->GetPrivate(context, runtime->object_key()).ToLocal(&value) ||
      !value->IsExternal()) {
    return nullptr;
  }
  auto* data = static_cast<ObjectData*>(value.As<v8::External>()->Value());
  // The magic number is compared before the pointer is given out as an ObjectData.
  return data && data->magic == ObjectData::kMagic ? data : nullptr;
}

// Values other than objects hold copies and stay valid regardless of any context.
bool V8ValueImpl::IsValid() {
  if (kind_ != Kind::kObject)
    return true;
  return context_ && context_->valid();
}

bool V8ValueImpl::IsUndefined() {
  return kind_ == Kind::kUndefined;
}
bool V8ValueImpl::IsNull() {
  return kind_ == Kind::kNull;
}
bool V8ValueImpl::IsBool() {
  return kind_ == Kind::kBool;
}

// Widens the three number kinds to double, which holds both 32-bit integer ranges exactly. Dates
// are left out although they too use double_; on false, `out` is not written.
bool V8ValueImpl::NumberValue(double* out) const {
  switch (kind_) {
    case Kind::kInt:
      *out = int_;
      return true;
    case Kind::kUInt:
      *out = uint_;
      return true;
    case Kind::kDouble:
      *out = double_;
      return true;
    default:
      return false;
  }
}

// Asks about the value, not the stored kind: a double of 7.0 and an unsigned 7 both count, while
// an unsigned 3000000000 does not.
bool V8ValueImpl::IsInt() {
  if (kind_ == Kind::kInt)
    return true;
  double d;
  return NumberValue(&d) && FitsInt32(d);
}

// A signed 5 counts as well, a signed -5 does not.
bool V8ValueImpl::IsUInt() {
  if (kind_ == Kind::kUInt)
    return true;
  double d;
  return NumberValue(&d) && FitsUInt32(d);
}

// True for integers too, since script has a single number type.
bool V8ValueImpl::IsDouble() {
  return kind_ == Kind::kInt || kind_ == Kind::kUInt || kind_ == Kind::kDouble;
}
bool V8ValueImpl::IsDate() {
  return kind_ == Kind::kDate;
}
bool V8ValueImpl::IsString() {
  return kind_ == Kind::kString;
}
bool V8ValueImpl::IsObject() {
  return kind_ == Kind::kObject;
}
bool V8ValueImpl::IsArray() {
  return kind_ == Kind::kObject && object_kind_ == ObjectKind::kArray;
}
bool V8ValueImpl::IsFunction() {
  return kind_ == Kind::kObject && object_kind_ == ObjectKind::kFunction;
}

bool V8ValueImpl::IsSame(CefRefPtr<CefV8Value> that) {
  V8ValueImpl* other = Impl(that);
  if (!other)
    return false;
  // Comes first, so a wrapper is the same as itself even when it holds NaN or an object whose
  // context is gone.
  if (other == this)
    return true;
  double a, b;
  // Numbers compare by value across kinds: an int 1 equals a double 1.0. This must precede the
  // kind check, which would tell them apart. Two separate wrappers of NaN are not the same.
  if (NumberValue(&a) && other->NumberValue(&b))
    return a == b;
  if (kind_ != other->kind_)
    return false;
  switch (kind_) {
    case Kind::kUndefined:
    case Kind::kNull:
      return true;
    case Kind::kBool:
      return bool_ == other->bool_;
    case Kind::kDate:
      return double_ == other->double_;
    case Kind::kString:
      return string_ == other->string_;
    case Kind::kObject: {
      // Handles of an object without a valid context are not touched. For the rest strict equality
      // means identity: two objects with equal contents differ.
      if (!IsValid() || !other->IsValid())
        return false;
      v8::Isolate* isolate = StartedIsolate();
      v8::HandleScope scope(isolate);
      return Handle(isolate)->StrictEquals(other->Handle(isolate));
    }
    default:
      return false;
  }
}

bool V8ValueImpl::GetBoolValue() {
  return kind_ == Kind::kBool && bool_;
}

// Clamps instead of wrapping: 3000000000 gives 2147483647, 2.9 gives 2 and -2.9 gives -2; NaN and
// values that are not numbers give 0. The bounds are tested before the cast because converting an
// out-of-range double to an integer is undefined in C++.
int32 V8ValueImpl::GetIntValue() {
  double d;
  if (kind_ == Kind::kInt)
    return int_;
  if (!NumberValue(&d) || std::isnan(d))
    return 0;
  if (d <= std::numeric_limits<int32_t>::min())
    return std::numeric_limits<int32_t>::min();
  if (d >= std::numeric_limits<int32_t>::max())
    return std::numeric_limits<int32_t>::max();
  return static_cast<int32>(d);
}

// Clamps like GetIntValue, with everything below zero becoming 0: -5 gives 0 and 5000000000 gives
// 4294967295.
uint32 V8ValueImpl::GetUIntValue() {
  double d;
  if (kind_ == Kind::kUInt)
    return uint_;
  if (!NumberValue(&d) || std::isnan(d) || d <= 0)
    return 0;
  if (d >= std::numeric_limits<uint32_t>::max())
    return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32>(d);
}

double V8ValueImpl::GetDoubleValue() {
  double d;
  return NumberValue(&d) ? d : 0.0;
}

CefTime V8ValueImpl::GetDateValue() {
  // V8 counts milliseconds and CefTime seconds: 1500 becomes 1.5. CreateDate does the reverse. For
  // other kinds the default CefTime is returned.
  CefTime time;
  if (kind_ == Kind::kDate)
    time.SetDoubleT(double_ / 1000.0);
  return time;
}

// No conversion takes place: a wrapper of the number 5 gives an empty string, not "5".
CefString V8ValueImpl::GetStringValue() {
  return kind_ == Kind::kString ? string_ : CefString();
}

// Stricter than IsValid, which is true for primitives: this one also demands an object, and it is
// the gate in front of each OBJECT_OP_BEGIN operation.
bool V8ValueImpl::ObjectReady() const {
  return kind_ == Kind::kObject && context_ && context_->valid();
}

// Returns whether the operation threw, so callers combine it with V8's own result. The stored
// exception stays until ClearException or a later one replaces it; a successful operation does not
// reset it.
bool V8ValueImpl::HandleCaught(v8::Isolate* isolate, v8::TryCatch& try_catch) {
  if (!try_catch.HasCaught())
    return false;
  // The exception travels on to the enclosing TryCatch or script when this one is destroyed, so
  // the caller should return without further V8 work, and exception_ is not set. CanContinue is
  // false when execution is being terminated, which cannot be rethrown this way.
  if (rethrow_ && try_catch.CanContinue()) {
    try_catch.ReThrow();
    return true;
  }
  exception_ = V8ExceptionImpl::FromTryCatch(
      isolate, isolate->GetCurrentContext(), try_catch);
  return true;
}

// True for objects that have a place for native data, including a plain one from CreateObject with
// no block yet. Arrays from CreateArray have no such place and give false.
bool V8ValueImpl::IsUserCreated() {
  if (!ObjectReady())
    return false;
  v8::Isolate* isolate = StartedIsolate();
  v8::HandleScope scope(isolate);
  v8::Local<v8::Context> context = context_->Local(isolate);
  return GetObjectData(context, Handle(isolate).As<v8::Object>()) != nullptr;
}

// Exception state belongs to objects only (the operations that can throw
// are object operations); primitive wrappers are shared and stay stateless.
bool V8ValueImpl::HasException() {
  return kind_ == Kind::kObject && exception_ != nullptr;
}
CefRefPtr<CefV8Exception> V8ValueImpl::GetException() {
  return kind_ == Kind::kObject ? exception_ : nullptr;
}
bool V8ValueImpl::ClearException() {
  if (kind_ != Kind::kObject)
    return false;
  exception_ = nullptr;
  return true;
}
bool V8ValueImpl::WillRethrowExceptions() {
  return kind_ == Kind::kObject && rethrow_;
}
bool V8ValueImpl::SetRethrowExceptions(bool rethrow) {
  if (kind_ != Kind::kObject)
    return false;
  // Takes effect in HandleCaught for later operations through this wrapper; another wrapper of the
  // same object has its own setting.
  rethrow_ = rethrow;
  return true;
}

// Opens a scope for an operation on an object value: isolate, handles, the
// object's context and a TryCatch.
// The object's handle is borrowed (the caller holds this wrapper); the
// context's is a real one, as script run by the operation may release it.
#define OBJECT_OP_BEGIN(failure)                                    \
  if (!ObjectReady())                                               \
    return failure;                                                 \
  v8::Isolate* isolate = StartedIsolate();                          \
  v8::HandleScope handle_scope(isolate);                            \
  v8::Local<v8::Context> context = context_->Local(isolate);        \
  v8::Local<v8::Object> object = BorrowedHandle().As<v8::Object>(); \
  v8::TryCatch try_catch(isolate);                                  \
  (void)context

// Follows the prototype chain like the `in` operator, so inherited properties count. False can
// also mean that script threw, which HasException tells apart.
bool V8ValueImpl::HasValue(const CefString& key) {
  OBJECT_OP_BEGIN(false);
  v8::Maybe<bool> has = object->Has(context, ToV8String(isolate, key));
  return !HandleCaught(isolate, try_catch) && has.FromMaybe(false);
}

bool V8ValueImpl::HasValue(int index) {
  // The cast below would turn -1 into 4294967295 and ask for a different property.
  if (index < 0)
    return false;
  OBJECT_OP_BEGIN(false);
  v8::Maybe<bool> has = object->Has(context, static_cast<uint32_t>(index));
  return !HandleCaught(isolate, try_catch) && has.FromMaybe(false);
}

// Also false when V8 refuses the deletion, as for a property that is not configurable.
bool V8ValueImpl::DeleteValue(const CefString& key) {
  OBJECT_OP_BEGIN(false);
  v8::Maybe<bool> deleted = object->Delete(context, ToV8String(isolate, key));
  return !HandleCaught(isolate, try_catch) && deleted.FromMaybe(false);
}

bool V8ValueImpl::DeleteValue(int index) {
  if (index < 0)
    return false;
  OBJECT_OP_BEGIN(false);
  v8::Maybe<bool> deleted =
      object->Delete(context, static_cast<uint32_t>(index));
  return !HandleCaught(isolate, try_catch) && deleted.FromMaybe(false);
}

CefRefPtr<CefV8Value> V8ValueImpl::GetValue(const CefString& key) {
  OBJECT_OP_BEGIN(nullptr);
  v8::Local<v8::Value> value;
  // Reading may run a getter or an interceptor. A missing property is no failure and gives an
  // undefined wrapper; null is returned when the read threw or the object was not usable.
  if (!object->Get(context, ToV8String(isolate, key)).ToLocal(&value)) {
    HandleCaught(isolate, try_catch);
    return nullptr;
  }
  return Wrap(isolate, context_, value);
}

CefRefPtr<CefV8Value> V8ValueImpl::GetValue(int index) {
  if (index < 0)
    return nullptr;
  OBJECT_OP_BEGIN(nullptr);
  v8::Local<v8::Value> value;
  if (!object->Get(context, static_cast<uint32_t>(index)).ToLocal(&value)) {
    HandleCaught(isolate, try_catch);
    return nullptr;
  }
  return Wrap(isolate, context_, value);
}

bool V8ValueImpl::SetValue(const CefString& key,
                           CefRefPtr<CefV8Value> value,
                           PropertyAttribute attribute) {
  // An invalid object would reach V8 as undefined through ToV8 and overwrite the property, so it
  // is refused here.
  if (!value || !value->IsValid())
    return false;
  OBJECT_OP_BEGIN(false);
  // Without attributes this is an assignment, as script makes it: the
  // object's accessors and interceptors see it. With attributes the
  // property is defined anew with them.
  v8::Local<v8::String> name = ToV8String(isolate, key);
  // Converted in the object's own context, which matters for dates, as they are created anew
  // there.
  v8::Local<v8::Value> v8_value = ToV8(isolate, context, value);
  v8::Maybe<bool> set =
      attribute == V8_PROPERTY_ATTRIBUTE_NONE
          ? object->Set(context, name, v8_value)
          : object->DefineOwnProperty(
                context, name, v8_value,
                static_cast<v8::PropertyAttribute>(attribute));
  return !HandleCaught(isolate, try_catch) && set.FromMaybe(false);
}

bool V8ValueImpl::SetValue(int index, CefRefPtr<CefV8Value> value) {
  if (index < 0 || !value || !value->IsValid())
    return false;
  OBJECT_OP_BEGIN(false);
  v8::Maybe<bool> set = object->Set(context, static_cast<uint32_t>(index),
                                    ToV8(isolate, context, value));
  return !HandleCaught(isolate, try_catch) && set.FromMaybe(false);
}

bool V8ValueImpl::SetValue(const CefString& key,
                           AccessControl settings,
                           PropertyAttribute attribute) {
  OBJECT_OP_BEGIN(false);
  // The accessor gets into the block through CreateObject, and EnsureObjectData carries it over
  // when the object receives its own block. Without one there is nothing for the property
  // callbacks to call.
  ObjectData* data = GetObjectData(context, object);
  if (!data || !data->accessor)
    return false;
  // A shared block's anchor is an External of the block: the property keeps
  // the block alive by itself.
  v8::Local<v8::Value> callback_data =
      data->shared ? object->GetInternalField(SharedObjectData::kAnchorField)
                   : v8::External::New(isolate, data).As<v8::Value>();
  // A read-only property has no setter: assignments to it are ignored and
  // the accessor's Set is never called.
  v8::AccessorNameSetterCallback setter =
      (attribute & V8_PROPERTY_ATTRIBUTE_READONLY) ? nullptr
                                                   : &AccessorSetterCallback;
  // The CEF enum values are cast straight to V8's, so the two sets have to agree number for
  // number.
  v8::Maybe<bool> set = object->SetAccessor(
      context, ToV8String(isolate, key), &AccessorGetterCallback, setter,
      callback_data, static_cast<v8::AccessControl>(settings),
      static_cast<v8::PropertyAttribute>(attribute));
  return !HandleCaught(isolate, try_catch) && set.FromMaybe(false);
}

bool V8ValueImpl::GetKeys(std::vector<CefString>& keys) {
  OBJECT_OP_BEGIN(false);
  v8::Local<v8::Array> names;
  if (!object->GetOwnPropertyNames(context).ToLocal(&names) ||
      HandleCaught(isolate, try_catch)) {
    return false;
  }
  const uint32_t count = names->Length();
  // Keys are appended: what the caller already had in the vector stays in front.
  keys.reserve(keys.size() + count);
  for (uint32_t i = 0; i < count; ++i) {
    v8::Local<v8::Value> name;
    // Index keys may arrive as numbers; FromV8String turns them into text, so index 0 is listed as
    // "0". A name that cannot be read is skipped.
    if (names->Get(context, i).ToLocal(&name))
      keys.push_back(FromV8String(isolate, name));
  }
  return true;
}

bool V8ValueImpl::SetUserData(CefRefPtr<CefBaseRefCounted> user_data) {
  OBJECT_OP_BEGIN(false);
  // Fails for objects with no place for a block, such as arrays or objects created by script. For
  // an object still using a shared block this is where it gets its own.
  ObjectData* data = EnsureObjectData(isolate, context_, object);
  if (!data)
    return false;
  data->user_data = user_data;
  return true;
}

CefRefPtr<CefBaseRefCounted> V8ValueImpl::GetUserData() {
  OBJECT_OP_BEGIN(nullptr);
  ObjectData* data = GetObjectData(context, object);
  // Reading does not create a block, unlike SetUserData: an object without user data gives null.
  return data ? data->user_data : nullptr;
}

int V8ValueImpl::GetExternallyAllocatedMemory() {
  OBJECT_OP_BEGIN(0);
  ObjectData* data = GetObjectData(context, object);
  return data ? data->externally_allocated : 0;
}

int V8ValueImpl::AdjustExternallyAllocatedMemory(int change_in_bytes) {
  OBJECT_OP_BEGIN(0);
  ObjectData* data = EnsureObjectData(isolate, context_, object);
  if (!data)
    return 0;
  // The sum is made in 64 bits so that it cannot overflow before being limited to the range from 0
  // to the largest int.
  int64_t total =
      static_cast<int64_t>(data->externally_allocated) + change_in_bytes;
  if (total < 0)
    total = 0;
  if (total > std::numeric_limits<int>::max())
    total = std::numeric_limits<int>::max();
  // V8 is told the change that really took place, not the one asked for: with 100 bytes recorded,
  // a change of -150 gives a total of 0 and reports -100. Otherwise V8's sum would drift away from
  // the recorded ones.
  isolate->AdjustAmountOfExternalAllocatedMemory(total -
                                                 data->externally_allocated);
  data->externally_allocated = static_cast<int>(total);
  return data->externally_allocated;
}

int V8ValueImpl::GetArrayLength() {
  if (!IsArray())
    return 0;
  OBJECT_OP_BEGIN(0);
  return static_cast<int>(object.As<v8::Array>()->Length());
}

CefString V8ValueImpl::GetFunctionName() {
  if (!IsFunction())
    return CefString();
  OBJECT_OP_BEGIN(CefString());
  return FromV8String(isolate, object.As<v8::Function>()->GetName());
}

CefRefPtr<CefV8Handler> V8ValueImpl::GetFunctionHandler() {
  if (!IsFunction())
    return nullptr;
  OBJECT_OP_BEGIN(nullptr);
  ObjectData* data = GetObjectData(context, object);
  // Null for functions defined by script, which have no block with a function target.
  return data && data->function ? data->function->handler : nullptr;
}

CefRefPtr<CefV8Value> V8ValueImpl::ExecuteFunction(
    CefRefPtr<CefV8Value> object,
    const CefV8ValueList& arguments) {
  // A null context leaves the choice to ExecuteFunctionWithContext.
  return ExecuteFunctionWithContext(nullptr, object, arguments);
}

CefRefPtr<CefV8Value> V8ValueImpl::ExecuteFunctionWithContext(
    CefRefPtr<CefV8Context> context,
    CefRefPtr<CefV8Value> object,
    const CefV8ValueList& arguments) {
  // Null is returned for all failures, including a thrown exception; a function that returns
  // nothing gives the undefined wrapper instead, so callers can tell the two apart.
  if (!IsFunction() || !IsValid())
    return nullptr;
  v8::Isolate* isolate = StartedIsolate();
  v8::HandleScope handle_scope(isolate);

  // The context to run in: the one given, else the current one, else the
  // function's own. The state (for wrapping an object result) is looked up
  // only when needed.
  ContextState* state = nullptr;
  v8::Local<v8::Context> v8_context;
  if (context) {
    state = static_cast<V8ContextImpl*>(context.get())->state();
    if (!state || !state->valid())
      return nullptr;
    v8_context = state->Local(isolate);
  } else if ((!object || !object->IsObject()) && isolate->InContext()) {
    // The receiver defaults to the current context's global object.
    v8_context = isolate->GetCurrentContext();
  } else {
    // With an explicit receiver the function runs in its own context.
    state = context_;
    v8_context = context_->Local(isolate);
  }

  // The caller holds `object` and this function for the call: their handles
  // are borrowed.
  v8::Local<v8::Value> receiver;
  // A receiver that is missing, not an object or no longer valid is replaced by the global object
  // of the context chosen above.
  if (object && object->IsObject() && object->IsValid())
    receiver = Impl(object)->BorrowedHandle();
  else
    receiver = v8_context->Global();

  // Up to eight arguments fit in the array on the stack; nine or more take a heap allocation,
  // which heap_args frees on return.
  const size_t argc = arguments.size();
  v8::Local<v8::Value> inline_args[8];
  std::unique_ptr<v8::Local<v8::Value>[]> heap_args;
  v8::Local<v8::Value>* argv = inline_args;
  if (argc > 8) {
    heap_args.reset(new v8::Local<v8::Value>[argc]);
    argv = heap_args.get();
  }
  for (size_t i = 0; i < argc; ++i)
    argv[i] = ToV8(isolate, v8_context, arguments[i]);

  // The call runs with its context entered, as script the framework runs
  // in a frame does: whoever asks which frame's script is running (the
  // entered context) is answered with it.
  v8::Context::Scope context_scope(v8_context);
  v8::TryCatch try_catch(isolate);
  v8::Local<v8::Value> result;
  v8::Local<v8::Function> function = BorrowedHandle().As<v8::Function>();
  // An exception is stored on the function's wrapper, not on the receiver's, unless rethrowing is
  // switched on.
  if (!function->Call(v8_context, receiver, static_cast<int>(argc), argv)
           .ToLocal(&result) ||
      try_catch.HasCaught()) {
    HandleCaught(isolate, try_catch);
    return nullptr;
  }
  // Answers the common case of no return value before the state lookup and the tests in Wrap.
  if (result->IsUndefined())
    return SharedUndefined();
  // State is still null when the current context was used. Primitive results do not need it; for
  // an object it is looked up, with the function's own state as a fallback if the context has
  // none.
  if (!state && result->IsObject()) {
    state = ContextState::From(v8_context);
    if (!state)
      state = context_;
  }
  return Wrap(isolate, state, result);
}

}  // namespace cef_runtime

using cef_runtime::V8ValueImpl;

// static
CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() {
  // Creating undefined, null, bools, numbers, dates and strings touches no isolate, so it works
  // before the runtime starts and outside any context, unlike the object functions further down.
  return cef_runtime::SharedUndefined().get();
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateNull() {
  return cef_runtime::SharedNull().get();
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) {
  return cef_runtime::SharedBool(value).get();
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32 value) {
  // A new wrapper starts without references; the returned CefRefPtr takes the first one.
  V8ValueImpl* result = new V8ValueImpl(V8ValueImpl::Kind::kInt);
  result->set_int(value);
  return result;
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateUInt(uint32 value) {
  V8ValueImpl* result = new V8ValueImpl(V8ValueImpl::Kind::kUInt);
  result->set_uint(value);
  return result;
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) {
  V8ValueImpl* result = new V8ValueImpl(V8ValueImpl::Kind::kDouble);
  result->set_double(value);
  return result;
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateDate(const CefTime& date) {
  V8ValueImpl* result = new V8ValueImpl(V8ValueImpl::Kind::kDate);
  // Seconds to milliseconds, the unit V8 dates use: 1.5 becomes 1500.
  result->set_double(date.GetDoubleT() * 1000.0);
  return result;
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
  V8ValueImpl* result = new V8ValueImpl(V8ValueImpl::Kind::kString);
  result->set_string(value);
  return result;
}

namespace {

// The runtime's isolate, or null before the runtime starts.
v8::Isolate* RuntimeIsolate(cef_runtime::V8Runtime** runtime) {
  *runtime = cef_runtime::V8Runtime::GetIfStarted();
  return *runtime ? (*runtime)->isolate() : nullptr;
}

// The state of the current context when it is one of the runtime's and
// valid, else null. Needs an open handle scope.
cef_runtime::ContextState* ValidCurrentState(v8::Isolate* isolate) {
  cef_runtime::ContextState* state =
      cef_runtime::ContextState::CurrentInScope(isolate);
  return state && state->valid() ? state : nullptr;
}

}  // namespace

// static
CefRefPtr<CefV8Value> CefV8Value::CreateObject(
    CefRefPtr<CefV8Accessor> accessor,
    CefRefPtr<CefV8Interceptor> interceptor) {
  cef_runtime::V8Runtime* runtime;
  v8::Isolate* isolate = RuntimeIsolate(&runtime);
  if (!isolate)
    return nullptr;
  v8::HandleScope scope(isolate);
  cef_runtime::ContextState* state = ValidCurrentState(isolate);
  if (!state)
    return nullptr;
  // With both given, the interceptor decides the template; the accessor still reaches the object
  // through the shared block below. The chosen template has to provide the internal fields written
  // there.
  v8::Local<v8::ObjectTemplate> object_template =
      interceptor ? runtime->intercepted_template()
      : accessor  ? runtime->accessor_template()
                  : runtime->plain_template();
  v8::Local<v8::Object> object;
  if (!object_template->NewInstance(state->Borrowed()).ToLocal(&object))
    return nullptr;
  // Held by a raw pointer until it is returned, so no early return may be added after this line
  // without releasing it.
  V8ValueImpl* result = new V8ValueImpl(V8ValueImpl::Kind::kObject);
  result->SetObject(isolate, state, object, V8ValueImpl::ObjectKind::kPlain);
  // Without accessor or interceptor the internal field stays as V8 made it
  // (see ObjectData::NoData); with them the object shares its context's
  // block for the pair (see SharedObjectData).
  if (accessor || interceptor) {
    v8::Local<v8::Value> anchor;
    // Field 0 holds a bare pointer that V8 does not follow. The anchor in the second field is a V8
    // value that keeps the block alive for as long as an object refers to it, so both have to be
    // set together.
    cef_runtime::ObjectData* data = state->shared_object_data().Acquire(
        isolate, state, accessor, interceptor, &anchor);
    object->SetAlignedPointerInInternalField(0, data);
    object->SetInternalField(cef_runtime::SharedObjectData::kAnchorField,
                             anchor);
  }
  return result;
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateArray(int length) {
  cef_runtime::V8Runtime* runtime;
  v8::Isolate* isolate = RuntimeIsolate(&runtime);
  if (!isolate)
    return nullptr;
  v8::HandleScope scope(isolate);
  cef_runtime::ContextState* state = ValidCurrentState(isolate);
  if (!state)
    return nullptr;
  // A negative length gives an empty array.
  v8::Local<v8::Array> array = v8::Array::New(isolate, length < 0 ? 0 : length);
  V8ValueImpl* result = new V8ValueImpl(V8ValueImpl::Kind::kObject);
  result->SetObject(isolate, state, array, V8ValueImpl::ObjectKind::kArray);
  return result;
}

// static
CefRefPtr<CefV8Value> CefV8Value::CreateFunction(
    const CefString& name,
    CefRefPtr<CefV8Handler> handler) {
  if (!handler)
    return nullptr;
  cef_runtime::V8Runtime* runtime;
  v8::Isolate* isolate = RuntimeIsolate(&runtime);
  if (!isolate)
    return nullptr;
  v8::HandleScope scope(isolate);
  cef_runtime::ContextState* state = ValidCurrentState(isolate);
  if (!state)
    return nullptr;
  v8::Local<v8::Context> context = state->Borrowed();
  // Owned by hand until Track is called: both failure paths in between have to delete it. The
  // function's callback data points at the target inside this block, so the block must live at
  // least as long as the function can be called.
  auto* data = new cef_runtime::ObjectData();
  data->function.reset(new cef_runtime::FunctionTarget{handler, name, state});
  v8::Local<v8::Function> function;
  if (!v8::Function::New(context, &cef_runtime::FunctionCallback,
                         v8::External::New(isolate, data->function.get()))
           .ToLocal(&function)) {
    delete data;
    return nullptr;
  }
  function->SetName(cef_runtime::ToV8String(isolate, name));
  // Lets GetObjectData find the block from the function alone, for example when script passes it
  // back and it gets a new wrapper.
  if (function
          ->SetPrivate(context, runtime->object_key(),
                       v8::External::New(isolate, data))
          .IsNothing()) {
    delete data;
    return nullptr;
  }
  // Registers the block but sets no weak handle, unlike TrackObject: the wrapper's strong handle
  // keeps the function alive for now.
  state->Track(data);
  V8ValueImpl* result = new V8ValueImpl(V8ValueImpl::Kind::kObject);
  result->SetObject(isolate, state, function,
                    V8ValueImpl::ObjectKind::kFunction);
  // Arranges for the wrapper's destructor to pass its handle to the block and make it weak. One
  // persistent handle thus serves both phases, and without this step the block would not be freed
  // when V8 collects the function.
  result->HandOverOnRelease(data);
  return result;
}
