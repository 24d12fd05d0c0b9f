/*
 * Times single V8 operations through V8's own API and publishes the timing functions in two tables
 * searched by name. FindRawV8Test picks a table and returns an entry, whose function first asks
 * IsolateInContext for the isolate and gives back kSetUpFailed when no context is entered.
 * Otherwise it prepares what the iterations share, under an outer handle scope if handles must
 * last, and passes one operation as a lambda to TimeIterations, whose result it returns. The
 * accessor and handler tests give V8 raw pointers to structs on their own stack, so those structs
 * must live as long as a callback can run.
 */
#include "perf/raw_v8_tests.h"

#include <v8.h>

#include <string>

#include "perf/perf_timer.h"

namespace client {
namespace performance_test {

namespace {

// The UTF-16 texts the runtime's tests pass in CefStrings.
const std::u16string kName = u"name";
// Used by both the plain and the forced string test, so that the two convert the same eleven
// UTF-16 units.
const std::u16string kTestString = u"test string";
// A `var` may be declared again in the same global scope, so this source can run once per
// iteration; with `let` the second run would throw.
const std::u16string kEvalCode = u"var i = 0;";

// A V8 string from UTF-16 text, as the runtime makes one from a CefString.
v8::Local<v8::String> NewString(v8::Isolate* isolate,
                                const std::u16string& text) {
  // The length is passed explicitly, so no terminator is needed, and V8 copies the units to its
  // own heap. The caller must have a handle scope open. ToLocalChecked ends the process if V8
  // cannot make the string, for instance because it is too long.
  return v8::String::NewFromTwoByte(
             isolate, reinterpret_cast<const uint16_t*>(text.data()),
             v8::NewStringType::kNormal, static_cast<int>(text.size()))
      .ToLocalChecked();
}

// The isolate the runtime's tests run in, when a context of it is current;
// null otherwise.
v8::Isolate* IsolateInContext() {
  // Both conditions matter: the tests call GetCurrentContext without checking its result, and that
  // handle would be empty if no context were entered.
  v8::Isolate* isolate = v8::Isolate::GetCurrent();
  return isolate && isolate->InContext() ? isolate : nullptr;
}

// Native counterpart of a CefV8Handler: reached through the function's data.
struct NativeHandler {
  // Handed back by Execute; HandlerCallback drops it, so true and false take the same path.
  bool handled;
  bool Execute() const { return handled; }
};

// Recovers the handler from the v8::External given to v8::Function::New. The External holds a bare
// address and owns nothing, so the handler has to outlive every call of the function. No return
// value is set, so the caller gets undefined.
void HandlerCallback(const v8::FunctionCallbackInfo<v8::Value>& info) {
  auto* handler =
      static_cast<NativeHandler*>(info.Data().As<v8::External>()->Value());
  handler->Execute();
}

// Native counterpart of a CefV8Accessor holding one value.
struct NativeAccessor {
  // A Global rather than a Local, because the value must survive the handle scope of the callback
  // or iteration that stored it. Its destructor releases the reference when the accessor goes out
  // of scope.
  v8::Global<v8::Value> value;
};

// The callbacks find their accessor through the External passed to SetAccessor, not through the
// object's internal field.
NativeAccessor* AccessorFrom(v8::Local<v8::Value> data) {
  return static_cast<NativeAccessor*>(data.As<v8::External>()->Value());
}

// Makes a fresh local handle from the Global on each read, so the test has to fill the accessor
// before it times anything.
void ReturningGetter(v8::Local<v8::Name> /*name*/,
                     const v8::PropertyCallbackInfo<v8::Value>& info) {
  NativeAccessor* accessor = AccessorFrom(info.Data());
  info.GetReturnValue().Set(accessor->value.Get(info.GetIsolate()));
}

// Sets no return value, so a read served by it gives undefined; it fits the test that times writes
// only.
void NoopGetter(v8::Local<v8::Name> /*name*/,
                const v8::PropertyCallbackInfo<v8::Value>& /*info*/) {}

void StoringSetter(v8::Local<v8::Name> /*name*/,
                   v8::Local<v8::Value> value,
                   const v8::PropertyCallbackInfo<void>& info) {
  // Reset drops the previous reference before taking the new one, so repeated writes never hold
  // more than one value.
  AccessorFrom(info.Data())->value.Reset(info.GetIsolate(), value);
}

// Discards the value. A test using this setter must put the value for its getter into the accessor
// itself.
void NoopSetter(v8::Local<v8::Name> /*name*/,
                v8::Local<v8::Value> /*value*/,
                const v8::PropertyCallbackInfo<void>& /*info*/) {}

// An object template with one internal field for native data, as objects
// with an accessor carry theirs.
v8::Local<v8::ObjectTemplate> NativeObjectTemplate(v8::Isolate* isolate) {
  v8::Local<v8::ObjectTemplate> object_template =
      v8::ObjectTemplate::New(isolate);
  // The count has to be set before an instance is made: storing a pointer in field 0 is valid only
  // on objects created with at least one field.
  object_template->SetInternalFieldCount(1);
  return object_template;
}

// Null is a value V8 already holds, so the loop times the handle scope and the lookup without a
// heap allocation. Nothing is shared between iterations, so no outer scope is needed.
int64 RawV8NullCreate(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  return TimeIterations(iterations, [&] {
    // Opened inside the timed body so that each iteration frees its own handles; otherwise they
    // would pile up in the caller's scope, and the cost would depend on the iteration count.
    v8::HandleScope scope(isolate);
    v8::Local<v8::Primitive> value = v8::Null(isolate);
    (void)value;
  });
}

// Like null, true is an existing V8 value, so no heap object is made.
int64 RawV8BoolCreate(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Boolean> value = v8::Boolean::New(isolate, true);
    (void)value;
  });
}

// -5 fits V8's small-integer form, which is stored in the handle slot itself, so no heap number is
// allocated.
int64 RawV8IntCreate(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Integer> value = v8::Integer::New(isolate, -5);
    (void)value;
  });
}

// 10 also fits a signed small integer, so this measures the unsigned entry point and not the heap
// number that a value such as 4294967295 would need.
int64 RawV8UIntCreate(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Integer> value = v8::Integer::NewFromUnsigned(isolate, 10);
    (void)value;
  });
}

// 12.432 has a fraction and cannot be a small integer, so each iteration allocates a heap number;
// 12.0 would not measure that.
int64 RawV8DoubleCreate(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Number> value = v8::Number::New(isolate, 12.432);
    (void)value;
  });
}

// A date is an object of a particular context, which is why this test fetches one and the
// primitive tests do not. The time passed is 15340 days of 86400000 ms.
int64 RawV8DateCreate(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  // Holds the context handle across all iterations; the inner scope releases only what is made
  // after it opens.
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  // 2012-01-01T00:00:00Z: V8 takes milliseconds since the epoch.
  const double time = 1325376000000.0;
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Value> value = v8::Date::New(context, time).ToLocalChecked();
    (void)value;
  });
}

// The conversion from UTF-16 is part of the timed work, since NewString runs in every iteration.
int64 RawV8StringCreate(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    v8::Local<v8::String> value = NewString(isolate, kTestString);
    (void)value;
  });
}

// The array has length 1 but its element is still a hole; nothing is stored in it here.
int64 RawV8ArrayCreate(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Array> value = v8::Array::New(isolate, 1);
    (void)value;
  });
}

int64 RawV8ArraySetValue(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Value> value = v8::Boolean::New(isolate, true);
  v8::Local<v8::Array> array = v8::Array::New(isolate, 1);
  // Fills the hole before timing, so that every timed write, the first included, replaces an
  // existing element.
  array->Set(context, 0, value).Check();
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    // Check ends the process if the store threw, so a failure cannot pass as a fast iteration.
    array->Set(context, 0, value).Check();
  });
}

int64 RawV8ArrayGetValue(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Value> value = v8::Boolean::New(isolate, true);
  v8::Local<v8::Array> array = v8::Array::New(isolate, 1);
  // Without this the timed reads would meet a hole and yield undefined after a look along the
  // prototype chain, instead of reading the stored true.
  array->Set(context, 0, value).Check();
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Value> element = array->Get(context, 0).ToLocalChecked();
    (void)element;
  });
}

int64 RawV8FunctionCreate(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  // Nothing calls the functions made below, so the handler supplies only an address to wrap.
  NativeHandler handler{false};
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    // The External and the name string are made in each iteration too, so the time covers
    // everything needed for a named function with native data.
    v8::Local<v8::Function> function =
        v8::Function::New(context, &HandlerCallback,
                          v8::External::New(isolate, &handler))
            .ToLocalChecked();
    function->SetName(NewString(isolate, kName));
  });
}

// Calls a native function on the global object `iterations` times, in the
// current context or, with `enter_context`, in an explicitly entered one.
int64 RawV8FunctionExecute(int iterations, bool enter_context) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  // Declared outside the loop because the function keeps its address for all the timed calls.
  NativeHandler handler{true};
  v8::Local<v8::Function> function =
      v8::Function::New(context, &HandlerCallback,
                        v8::External::New(isolate, &handler))
          .ToLocalChecked();
  // Creation and naming are done once and stay untimed; only the call is measured.
  function->SetName(NewString(isolate, kName));
  v8::Local<v8::Object> global = context->Global();
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    // Enter and Exit must balance in each iteration. A failed call returns an empty handle rather
    // than throwing a C++ exception, so the Exit below is reached either way.
    if (enter_context)
      context->Enter();
    // Catches a JavaScript exception from the call, so that it does not stay pending for the next
    // iteration or the caller.
    v8::TryCatch try_catch(isolate);
    v8::Local<v8::Value> result;
    // ToLocal leaves `result` unset and returns false when the call threw; unlike ToLocalChecked
    // it does not end the process.
    if (function->Call(context, global, 0, nullptr).ToLocal(&result))
      (void)result;
    if (enter_context)
      context->Exit();
  });
}

// Table entries take the iteration count alone, so this and the next function bind the second
// argument.
int64 RawV8FunctionExecuteInCurrentContext(int iterations) {
  return RawV8FunctionExecute(iterations, false);
}

// The context entered is the one already current, so the difference from the previous test is the
// cost of the Enter and Exit pair, not of a switch to another context.
int64 RawV8FunctionExecuteWithContext(int iterations) {
  return RawV8FunctionExecute(iterations, true);
}

int64 RawV8ObjectCreate(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Object> object = v8::Object::New(isolate);
    (void)object;
  });
}

// The accessor stays empty and no property is defined: the time covers making an instance and
// attaching the native pointer.
int64 RawV8ObjectCreateWithAccessor(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  NativeAccessor accessor;
  // Built once, since the template is shared set-up and only its instances are timed.
  v8::Local<v8::ObjectTemplate> object_template = NativeObjectTemplate(isolate);
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Object> object =
        object_template->NewInstance(context).ToLocalChecked();
    // V8 requires an aligned pointer here, so that the garbage collector does not take the field
    // for a heap reference. The struct's pointer-sized member gives it that alignment.
    object->SetAlignedPointerInInternalField(0, &accessor);
  });
}

// Sets "name" to `value` `iterations` times, with the attribute none, on
// `object`.
int64 TimePropertyDefinitions(v8::Isolate* isolate,
                              v8::Local<v8::Context> context,
                              v8::Local<v8::Object> object,
                              v8::Local<v8::Value> value,
                              int iterations) {
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    // DefineOwnProperty is used because Set has no parameter for attributes. The name is converted
    // again in every iteration and so counts in the time.
    object
        ->DefineOwnProperty(context, NewString(isolate, kName), value, v8::None)
        .Check();
  });
}

// Reads "name" of `object` `iterations` times.
int64 TimePropertyReads(v8::Isolate* isolate,
                        v8::Local<v8::Context> context,
                        v8::Local<v8::Object> object,
                        int iterations) {
  // Serves plain and accessor properties alike; the set-up of `object` decides which kind of read
  // is measured.
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Value> result =
        object->Get(context, NewString(isolate, kName)).ToLocalChecked();
    (void)result;
  });
}

int64 RawV8ObjectSetValue(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Value> value = v8::Boolean::New(isolate, true);
  v8::Local<v8::Object> object = v8::Object::New(isolate);
  // Adds the property before timing, so the loop redefines an existing one. Otherwise the first
  // iteration would also pay for the change of the object's shape.
  object->DefineOwnProperty(context, NewString(isolate, kName), value, v8::None)
      .Check();
  return TimePropertyDefinitions(isolate, context, object, value, iterations);
}

int64 RawV8ObjectGetValue(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Value> value = v8::Boolean::New(isolate, true);
  v8::Local<v8::Object> object = v8::Object::New(isolate);
  // The property must exist beforehand, or the timed reads would measure a failed lookup that
  // gives undefined.
  object->DefineOwnProperty(context, NewString(isolate, kName), value, v8::None)
      .Check();
  return TimePropertyReads(isolate, context, object, iterations);
}

// An object with native data whose "name" is an accessor property served
// by `getter` and `setter` with `accessor`; set to `value` once.
v8::Local<v8::Object> NewAccessorObject(v8::Isolate* isolate,
                                        v8::Local<v8::Context> context,
                                        NativeAccessor* accessor,
                                        v8::AccessorNameGetterCallback getter,
                                        v8::AccessorNameSetterCallback setter,
                                        v8::Local<v8::Value> value) {
  // No handle scope is opened here, so the returned handle belongs to the caller's scope, which
  // must already be open.
  v8::Local<v8::Object> object =
      NativeObjectTemplate(isolate)->NewInstance(context).ToLocalChecked();
  // The address is handed over twice: in field 0 as the object's native data, and below in the
  // External that the callbacks read. Cleaning up has to deal with both.
  object->SetAlignedPointerInInternalField(0, accessor);
  object
      ->SetAccessor(context, NewString(isolate, kName), getter, setter,
                    v8::External::New(isolate, accessor), v8::DEFAULT, v8::None)
      .Check();
  object->DefineOwnProperty(context, NewString(isolate, kName), value, v8::None)
      .Check();
  return object;
}

int64 RawV8ObjectSetValueWithAccessor(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  // Must stay in this frame until the property is deleted below, because V8 knows it only by
  // address.
  NativeAccessor accessor;
  v8::Local<v8::Value> value = v8::Boolean::New(isolate, true);
  // Only writes are timed, so the setter does real work and the getter none.
  v8::Local<v8::Object> object = NewAccessorObject(
      isolate, context, &accessor, &NoopGetter, &StoringSetter, value);
  int64 result =
      TimePropertyDefinitions(isolate, context, object, value, iterations);
  // The object outlives this frame until V8 collects it: cut its tie to the
  // accessor on the stack.
  object->SetAlignedPointerInInternalField(0, nullptr);
  // Clearing field 0 does not reach the External behind the property; deleting the property
  // removes the callbacks that would use that address.
  object->Delete(context, NewString(isolate, kName)).Check();
  return result;
}

int64 RawV8ObjectGetValueWithAccessor(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  NativeAccessor accessor;
  // Filled directly, because NoopSetter ignores the value that NewAccessorObject sets.
  accessor.value.Reset(isolate, v8::Boolean::New(isolate, true));
  v8::Local<v8::Value> value = v8::Boolean::New(isolate, true);
  v8::Local<v8::Object> object = NewAccessorObject(
      isolate, context, &accessor, &ReturningGetter, &NoopSetter, value);
  int64 result = TimePropertyReads(isolate, context, object, iterations);
  // The same two-part clean-up as in the write test, done after the timing so that it is not
  // measured.
  object->SetAlignedPointerInInternalField(0, nullptr);
  object->Delete(context, NewString(isolate, kName)).Check();
  return result;
}

int64 RawV8ContextEnterExit(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    // Enters the context that is already current. Leaving out the Exit would deepen V8's stack of
    // entered contexts with each iteration.
    context->Enter();
    context->Exit();
  });
}

int64 RawV8ContextEval(int iterations) {
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  // Source conversion, origin, compilation and run are all timed. As the text is the same each
  // time, V8's compilation cache can spare it a full compile after the first.
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    // Keeps a compile or run error inside the iteration; such an iteration ends early but still
    // counts in the time.
    v8::TryCatch try_catch(isolate);
    v8::ScriptOrigin origin(isolate, v8::String::Empty(isolate));
    v8::Local<v8::Script> script;
    v8::Local<v8::Value> result;
    // On a syntax error `script` stays empty, so it may be run only inside this branch.
    if (v8::Script::Compile(context, NewString(isolate, kEvalCode), &origin)
            .ToLocal(&script)) {
      if (script->Run(context).ToLocal(&result))
        (void)result;
    }
  });
}

// Makes a value with `make` and hands it to V8 by storing it in element 0
// of an array, `iterations` times: the forced form of a lazy row.
template <typename Make>
int64 TimeForcedValues(int iterations, Make make) {
  // `make` runs inside the iteration's scope and gets the isolate and context, of which each
  // caller uses one. Its result must convert to a v8::Value handle.
  v8::Isolate* isolate = IsolateInContext();
  if (!isolate)
    return kSetUpFailed;
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Local<v8::Array> array = v8::Array::New(isolate, 1);
  return TimeIterations(iterations, [&] {
    v8::HandleScope scope(isolate);
    // Each store replaces the previous value, so the array keeps one alive at most and earlier
    // ones become garbage.
    array->Set(context, 0, make(isolate, context)).Check();
  });
}

// Uses the same number as RawV8DoubleCreate, so the two rows can be compared.
int64 RawV8ForcedDoubleCreate(int iterations) {
  return TimeForcedValues(
      iterations, [](v8::Isolate* isolate, v8::Local<v8::Context>) {
        return v8::Number::New(isolate, 12.432).As<v8::Value>();
      });
}

// Passes the same time value as RawV8DateCreate, with the array store added.
int64 RawV8ForcedDateCreate(int iterations) {
  return TimeForcedValues(
      iterations, [](v8::Isolate*, v8::Local<v8::Context> context) {
        return v8::Date::New(context, 1325376000000.0).ToLocalChecked();
      });
}

int64 RawV8ForcedStringCreate(int iterations) {
  return TimeForcedValues(
      iterations, [](v8::Isolate* isolate, v8::Local<v8::Context>) {
        return NewString(isolate, kTestString).As<v8::Value>();
      });
}

// A linear search by exact, case-sensitive name; the first match wins. The result points into the
// table and is not to be freed; a count of zero gives null.
const PerfTestEntry* FindIn(const PerfTestEntry* table,
                            size_t count,
                            const std::string& name) {
  for (size_t i = 0; i < count; ++i) {
    if (name == table[i].name)
      return &table[i];
  }
  return nullptr;
}

}  // namespace

// Rows are found by name, so a name has to equal that of its runtime test, without the "Raw" of
// the function. A misspelt name shows only as a null lookup.
const PerfTestEntry kRawV8Tests[] = {
    {"V8NullCreate", RawV8NullCreate, kDefaultIterations},
    {"V8BoolCreate", RawV8BoolCreate, kDefaultIterations},
    {"V8IntCreate", RawV8IntCreate, kDefaultIterations},
    {"V8UIntCreate", RawV8UIntCreate, kDefaultIterations},
    {"V8DoubleCreate", RawV8DoubleCreate, kDefaultIterations},
    {"V8DateCreate", RawV8DateCreate, kDefaultIterations},
    {"V8StringCreate", RawV8StringCreate, kDefaultIterations},
    {"V8ArrayCreate", RawV8ArrayCreate, kDefaultIterations},
    {"V8ArraySetValue", RawV8ArraySetValue, kDefaultIterations},
    {"V8ArrayGetValue", RawV8ArrayGetValue, kDefaultIterations},
    {"V8FunctionCreate", RawV8FunctionCreate, kDefaultIterations},
    {"V8FunctionExecute", RawV8FunctionExecuteInCurrentContext,
     kDefaultIterations},
    {"V8FunctionExecuteWithContext", RawV8FunctionExecuteWithContext,
     kDefaultIterations},
    {"V8ObjectCreate", RawV8ObjectCreate, kDefaultIterations},
    {"V8ObjectCreateWithAccessor", RawV8ObjectCreateWithAccessor,
     kDefaultIterations},
    {"V8ObjectSetValue", RawV8ObjectSetValue, kDefaultIterations},
    {"V8ObjectGetValue", RawV8ObjectGetValue, kDefaultIterations},
    {"V8ObjectSetValueWithAccessor", RawV8ObjectSetValueWithAccessor,
     kDefaultIterations},
    {"V8ObjectGetValueWithAccessor", RawV8ObjectGetValueWithAccessor,
     kDefaultIterations},
    {"V8ContextEnterExit", RawV8ContextEnterExit, kDefaultIterations},
    {"V8ContextEval", RawV8ContextEval, kDefaultIterations},
};

// Computed here, where the array's size is known (21 rows); the header declares it without a
// bound, so sizeof cannot be used on it elsewhere.
const size_t kRawV8TestsCount = sizeof(kRawV8Tests) / sizeof(kRawV8Tests[0]);

// These rows reuse names from the main table; only the `forced` argument of FindRawV8Test tells
// the two forms apart.
const PerfTestEntry kRawV8ForcedTests[] = {
    {"V8DoubleCreate", RawV8ForcedDoubleCreate, kDefaultIterations},
    {"V8DateCreate", RawV8ForcedDateCreate, kDefaultIterations},
    {"V8StringCreate", RawV8ForcedStringCreate, kDefaultIterations},
};

const size_t kRawV8ForcedTestsCount =
    sizeof(kRawV8ForcedTests) / sizeof(kRawV8ForcedTests[0]);

// There is no fallback between the tables: "V8IntCreate" with `forced` set gives null, although
// the plain table has it.
const PerfTestEntry* FindRawV8Test(const std::string& name, bool forced) {
  return forced ? FindIn(kRawV8ForcedTests, kRawV8ForcedTestsCount, name)
                : FindIn(kRawV8Tests, kRawV8TestsCount, name);
}

}  // namespace performance_test
}  // namespace client
