/*
 * Carries calls from script to CEF handlers, accessors and interceptors, and their results back to
 * V8. A callback finds its native target, wraps `this` and the arguments or new value as scoped
 * V8ValueImpl objects, and runs the handler under a NativeCallScope. It then turns the outcome
 * into a return value or a thrown Error, and ends the wrappers' scopes before returning. C++
 * exceptions are caught at this border, so none that a handler throws unwinds through V8's frames.
 */
#include "v8/v8_callbacks.h"

#include <exception>
#include <string>
#include <vector>

#include "v8/context_state.h"
#include "v8/v8_value_impl.h"

namespace cef_runtime {

namespace {

// Argument lists reused across calls; one per nesting level so a handler
// that calls back into script gets its own.
class ArgumentListPool {
 public:
  // Lists are held through pointers, so growing the vector for a nested call does not move the
  // list an outer call is using. An outer call gets list 0 and a call nested in its handler gets
  // list 1; once both return, the next call gets list 0 again.
  CefV8ValueList* Acquire() {
    if (depth_ == lists_.size())
      lists_.emplace_back(new CefV8ValueList());
    return lists_[depth_++].get();
  }
  void Release(CefV8ValueList* list) {
    // Clearing drops the wrappers but keeps the vector's capacity for the next call. Releases must
    // come in reverse order of Acquire, because only the depth is stepped back and the list passed
    // in is not checked against it.
    list->clear();
    --depth_;
  }

 private:
  std::vector<std::unique_ptr<CefV8ValueList>> lists_;
  size_t depth_ = 0;
};

thread_local ArgumentListPool t_argument_pool;

void ThrowError(v8::Isolate* isolate, const CefString& message) {
  isolate->ThrowException(v8::Exception::Error(ToV8String(isolate, message)));
}

// Text for a C++ exception that a handler let escape.
CefString DescribeEscapedException() {
  // Rethrows the exception being handled to learn its type, so this may only be called from inside
  // a catch block; elsewhere the bare throw would terminate the process.
  try {
    throw;
  } catch (const std::exception& e) {
    return CefString(std::string("Native handler failed: ") + e.what());
  } catch (...) {
    return CefString("Native handler failed");
  }
}

ContextState* CurrentStateOf(v8::Isolate* isolate) {
  return ContextState::From(isolate->GetCurrentContext());
}

V8ValueImpl* Impl(const CefRefPtr<CefV8Value>& value) {
  return static_cast<V8ValueImpl*>(value.get());
}

// Ends the scope of the wrappers made for one call.
void EndScopes(v8::Isolate* isolate,
               const CefRefPtr<V8ValueImpl>& self,
               CefV8ValueList* arguments) {
  for (auto& argument : *arguments)
    Impl(argument)->EndScope(isolate);
  self->EndScope(isolate);
}

// The last property name an accessor or interceptor was called with, and
// its text. V8 hands callbacks internalized names, so repeated accesses to
// one property bring the very same string and skip the conversion.
struct PropertyNameCache {
  v8::Global<v8::Name> name;
  CefString text;
};

// The cache is allocated and not deleted, so its V8 handle is not reset by a thread-exit
// destructor, when the isolate may be gone.
PropertyNameCache& LastPropertyName() {
  // Main thread only (V8 calls); lives as long as the isolate.
  thread_local PropertyNameCache* cache = new PropertyNameCache();
  return *cache;
}

// A copy, not a reference to the cache: a handler may reach another
// property (and refill the cache) while it still uses its name.
CefString PropertyName(v8::Isolate* isolate, v8::Local<v8::Name> property) {
  // Symbols give an empty text; the named interceptor callbacks take that as a sign to stay out of
  // the access.
  if (!property->IsString())
    return CefString();
  PropertyNameCache& cache = LastPropertyName();
  // Compares object identity, not characters. An equal name held in a different string object
  // merely costs another conversion, and the handle keeps the cached string alive so that its
  // identity cannot pass to another one.
  if (cache.name != property) {
    cache.text = FromV8String(isolate, property);
    cache.name.Reset(isolate, property);
  }
  return cache.text;
}

// Gives the block behind an object, or null for an object without internal fields or without data
// of its own. NoData() is mapped to null as well, as it never has an interceptor.
ObjectData* HolderData(v8::Local<v8::Object> holder) {
  if (holder->InternalFieldCount() < 1)
    return nullptr;
  ObjectData* data = ObjectData::FromInternalField(
      holder->GetAlignedPointerFromInternalField(0));
  return data == ObjectData::NoData() ? nullptr : data;
}

}  // namespace

void FunctionCallback(const v8::FunctionCallbackInfo<v8::Value>& info) {
  auto* target =
      static_cast<FunctionTarget*>(info.Data().As<v8::External>()->Value());
  // Releasing the context clears the handler but script may still hold the function; calling it
  // then does nothing and yields undefined.
  if (!target || !target->handler)
    return;
  v8::Isolate* isolate = info.GetIsolate();
  ContextState* state = target->context;
  // Extension functions have no context of their own, so they take the state of the context they
  // are called in. That may still be null, which the check on global_wrapper below allows for.
  if (!state)
    state = ContextState::From(isolate->GetCurrentContext());

  CefRefPtr<V8ValueImpl> self;
  if (state && state->global_wrapper && state->IsGlobal(info.This()))
    self = static_cast<V8ValueImpl*>(state->global_wrapper.get());
  else
    self = V8ValueImpl::WrapScoped(isolate, state, info.This());
  CefV8ValueList* arguments = t_argument_pool.Acquire();
  const int argc = info.Length();
  arguments->reserve(argc);
  for (int i = 0; i < argc; ++i)
    arguments->push_back(V8ValueImpl::WrapScoped(isolate, state, info[i]));

  CefRefPtr<CefV8Value> retval;
  CefString exception;
  bool handled;
  // Declared after the wrappers and the result, so it is destroyed before them, at the very end of
  // the function. If the handler releases its own context, the reference dropped on it is parked
  // until then, which keeps `target->handler`'s object alive through Execute.
  NativeCallScope call_scope;
  try {
    handled = target->handler->Execute(target->name, self.get(), *arguments,
                                       retval, exception);
  } catch (...) {
    // Marking the call as handled makes the escaped exception take the same path as one the
    // handler reported itself.
    handled = true;
    exception = DescribeEscapedException();
  }

  if (handled) {
    // An exception wins over a result: if a handler sets both, the result is ignored. A handled
    // call with neither leaves V8's default return value, undefined.
    if (!exception.empty()) {
      ThrowError(isolate, exception);
    } else if (retval && retval->IsValid()) {
      info.GetReturnValue().Set(
          V8ValueImpl::ToV8(isolate, isolate->GetCurrentContext(), retval));
    }
  }
  retval = nullptr;
  EndScopes(isolate, self, arguments);
  // Calls nested in the handler have returned by now, so this list is the topmost one in the pool,
  // as Release requires.
  t_argument_pool.Release(arguments);
}

void AccessorGetterCallback(v8::Local<v8::Name> property,
                            const v8::PropertyCallbackInfo<v8::Value>& info) {
  // The block comes as the property's data, not from the holder's internal field as for
  // interceptors. For a shared block this External is its anchor.
  auto* data =
      static_cast<ObjectData*>(info.Data().As<v8::External>()->Value());
  if (!data || !data->accessor)
    return;
  v8::Isolate* isolate = info.GetIsolate();
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  CefRefPtr<V8ValueImpl> self =
      V8ValueImpl::WrapScoped(isolate, CurrentStateOf(isolate), info.This());
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  NativeCallScope call_scope;
  bool handled;
  try {
    // The name is passed as a copy, so the accessor can read other properties, and so refill the
    // name cache, without its argument changing.
    handled = data->accessor->Get(PropertyName(isolate, property), self.get(),
                                  retval, exception);
  } catch (...) {
    handled = true;
    exception = DescribeEscapedException();
  }
  if (handled) {
    if (!exception.empty())
      ThrowError(isolate, exception);
    else if (retval && retval->IsValid())
      info.GetReturnValue().Set(V8ValueImpl::ToV8(isolate, context, retval));
  }
  retval = nullptr;
  self->EndScope(isolate);
}

void AccessorSetterCallback(v8::Local<v8::Name> property,
                            v8::Local<v8::Value> value,
                            const v8::PropertyCallbackInfo<void>& info) {
  auto* data =
      static_cast<ObjectData*>(info.Data().As<v8::External>()->Value());
  if (!data || !data->accessor)
    return;
  v8::Isolate* isolate = info.GetIsolate();
  ContextState* state = CurrentStateOf(isolate);
  CefRefPtr<V8ValueImpl> self =
      V8ValueImpl::WrapScoped(isolate, state, info.This());
  CefRefPtr<V8ValueImpl> new_value =
      V8ValueImpl::WrapScoped(isolate, state, value);
  CefString exception;
  NativeCallScope call_scope;
  try {
    // The result of Set is not looked at; script learns of a failure only through the exception
    // text.
    data->accessor->Set(PropertyName(isolate, property), self.get(),
                        new_value.get(), exception);
  } catch (...) {
    exception = DescribeEscapedException();
  }
  if (!exception.empty())
    ThrowError(isolate, exception);
  new_value->EndScope(isolate);
  self->EndScope(isolate);
}

namespace {

// Shared body of the four interceptor getters/setters. `Call` invokes the
// interceptor; returns true when the interceptor handled the access.
template <typename Info, typename Call>
bool Intercept(const Info& info, Call call, CefRefPtr<CefV8Value>* retval) {
  // The interceptor is looked up on the holder, the object that carries the handlers, while it is
  // called with `this`. The two differ when the access comes through an object that inherits from
  // the holder.
  ObjectData* data = HolderData(info.Holder());
  if (!data || !data->interceptor)
    return false;
  v8::Isolate* isolate = info.GetIsolate();
  CefRefPtr<V8ValueImpl> self =
      V8ValueImpl::WrapScoped(isolate, CurrentStateOf(isolate), info.This());
  CefString exception;
  NativeCallScope call_scope;
  bool handled;
  try {
    // The callables take the interceptor by value, so the call has a reference of its own for as
    // long as it runs.
    handled = call(data->interceptor, self, &exception);
  } catch (...) {
    handled = true;
    exception = DescribeEscapedException();
  }
  self->EndScope(isolate);
  // False means the callback sets no return value, and V8 then goes on with the ordinary property
  // access.
  if (!handled)
    return false;
  if (!exception.empty()) {
    ThrowError(isolate, exception);
    return true;
  }
  // A setter passes no `retval`, so being handled is enough. A getter also needs a valid result:
  // one that reports success but leaves `retval` null counts as not having handled the access.
  return !retval || (*retval && (*retval)->IsValid());
}

void NamedGetter(v8::Local<v8::Name> property,
                 const v8::PropertyCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  CefString name = PropertyName(isolate, property);
  if (name.empty())
    return;
  CefRefPtr<CefV8Value> retval;
  // `retval` is tested again because Intercept also returns true after throwing, when the
  // interceptor may have left no value to convert.
  if (Intercept(
          info,
          [&](CefRefPtr<CefV8Interceptor> interceptor,
              CefRefPtr<V8ValueImpl> self, CefString* exception) {
            return interceptor->Get(name, self.get(), retval, *exception);
          },
          &retval) &&
      retval) {
    info.GetReturnValue().Set(
        V8ValueImpl::ToV8(isolate, isolate->GetCurrentContext(), retval));
  }
}

void NamedSetter(v8::Local<v8::Name> property,
                 v8::Local<v8::Value> value,
                 const v8::PropertyCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  CefString name = PropertyName(isolate, property);
  if (name.empty())
    return;
  CefRefPtr<V8ValueImpl> new_value =
      V8ValueImpl::WrapScoped(isolate, CurrentStateOf(isolate), value);
  if (Intercept(
          info,
          [&](CefRefPtr<CefV8Interceptor> interceptor,
              CefRefPtr<V8ValueImpl> self, CefString* exception) {
            return interceptor->Set(name, self.get(), new_value.get(),
                                    *exception);
          },
          nullptr)) {
    // Setting a return value is what tells V8 that the store was intercepted; without it V8 would
    // also store the value on the object itself.
    info.GetReturnValue().Set(value);
  }
  new_value->EndScope(isolate);
}

void IndexedGetter(uint32_t index,
                   const v8::PropertyCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  CefRefPtr<CefV8Value> retval;
  if (Intercept(
          info,
          [&](CefRefPtr<CefV8Interceptor> interceptor,
              CefRefPtr<V8ValueImpl> self, CefString* exception) {
            // Indices need no text conversion, so this path skips the name cache: `object[7]`
            // arrives here as the number 7.
            return interceptor->Get(static_cast<int>(index), self.get(), retval,
                                    *exception);
          },
          &retval) &&
      retval) {
    info.GetReturnValue().Set(
        V8ValueImpl::ToV8(isolate, isolate->GetCurrentContext(), retval));
  }
}

void IndexedSetter(uint32_t index,
                   v8::Local<v8::Value> value,
                   const v8::PropertyCallbackInfo<v8::Value>& info) {
  v8::Isolate* isolate = info.GetIsolate();
  CefRefPtr<V8ValueImpl> new_value =
      V8ValueImpl::WrapScoped(isolate, CurrentStateOf(isolate), value);
  if (Intercept(
          info,
          [&](CefRefPtr<CefV8Interceptor> interceptor,
              CefRefPtr<V8ValueImpl> self, CefString* exception) {
            return interceptor->Set(static_cast<int>(index), self.get(),
                                    new_value.get(), *exception);
          },
          nullptr)) {
    info.GetReturnValue().Set(value);
  }
  new_value->EndScope(isolate);
}

}  // namespace

void InstallInterceptorHandlers(v8::Local<v8::ObjectTemplate> object_template) {
  // The null entries leave queries, deletion and enumeration without a native callback. Symbols
  // are filtered out by the flag, and integer-like names go to the indexed handlers set below.
  // Objects made from this template need an internal field 0 with their data block, or HolderData
  // finds no interceptor.
  object_template->SetHandler(v8::NamedPropertyHandlerConfiguration(
      &NamedGetter, &NamedSetter, nullptr, nullptr, nullptr,
      v8::Local<v8::Value>(), v8::PropertyHandlerFlags::kOnlyInterceptStrings));
  object_template->SetHandler(
      v8::IndexedPropertyHandlerConfiguration(&IndexedGetter, &IndexedSetter));
}

}  // namespace cef_runtime
