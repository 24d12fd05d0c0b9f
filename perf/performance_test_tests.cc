/*
 * Implements the benchmarks and the table through which runners find them. The handler and
 * accessor classes do next to nothing, so that calls through them cost mostly the passage between
 * V8 and native code. A test prepares its objects, gives TimeIterations a lambda with the
 * operation and returns the milliseconds, or kSetUpFailed before any timing starts. Tests whose
 * accessor holds a V8 value also clear it after the loop.
 */
#include "perf/performance_test_tests.h"

#include "include/cef_v8.h"
#include "perf/perf_timer.h"

namespace client {
namespace performance_test {

namespace {

// A handler whose Execute answers with a fixed result and sets nothing.
class FixedResultHandler : public CefV8Handler {
 public:
  // True tells CEF that the call was handled; as no return value is set, the caller gets
  // undefined.
  explicit FixedResultHandler(bool handled) : handled_(handled) {}

  bool Execute(const CefString& /*name*/,
               CefRefPtr<CefV8Value> /*object*/,
               const CefV8ValueList& /*arguments*/,
               CefRefPtr<CefV8Value>& /*retval*/,
               CefString& /*exception*/) override {
    return handled_;
  }

 private:
  const bool handled_;
  // Supplies the reference count that CefRefPtr works on; the object deletes itself when the last
  // reference goes.
  IMPLEMENT_REFCOUNTING(FixedResultHandler);
};

// An accessor that does nothing and reports success.
class NoopAccessor : public CefV8Accessor {
 public:
  // The test using this class attaches it to objects but touches no property, so neither method
  // runs there; they exist because the interface demands them.
  bool Get(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& /*retval*/,
           CefString& /*exception*/) override {
    return true;
  }
  bool Set(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> /*value*/,
           CefString& /*exception*/) override {
    return true;
  }

 private:
  IMPLEMENT_REFCOUNTING(NoopAccessor);
};

// An accessor that keeps the last value it is given; Get hands nothing back.
class StoringAccessor : public CefV8Accessor {
 public:
  bool Get(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& /*retval*/,
           CefString& /*exception*/) override {
    return true;
  }
  bool Set(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> value,
           CefString& /*exception*/) override {
    // Takes a reference to the new value and drops the one to the previous; this is part of what
    // the set test times.
    value_ = value;
    return true;
  }
  // Drops the kept value (the object may outlive the test until V8 collects
  // it, and with it this accessor).
  void Clear() { value_ = nullptr; }

 private:
  CefRefPtr<CefV8Value> value_;
  IMPLEMENT_REFCOUNTING(StoringAccessor);
};

// An accessor that hands back the value it holds; Set does nothing.
class ReturningAccessor : public CefV8Accessor {
 public:
  // The value is made once, during the untimed set-up, so Get has just a pointer to copy.
  ReturningAccessor() : value_(CefV8Value::CreateBool(true)) {}

  bool Get(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& retval,
           CefString& /*exception*/) override {
    retval = value_;
    return true;
  }
  bool Set(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> /*value*/,
           CefString& /*exception*/) override {
    return true;
  }
  // Call it only after the last read, since Get would then hand back an empty pointer. It is
  // needed for the same reason as in StoringAccessor.
  void Clear() { value_ = nullptr; }

 private:
  CefRefPtr<CefV8Value> value_;
  IMPLEMENT_REFCOUNTING(ReturningAccessor);
};

}  // namespace

// Every test below has the same shape: untimed set-up, then the loop timed by
// TimeIterations, values released inside each iteration, set-up released on
// return.

int64 PerfTestV8NullCreate(int iterations) {
  return TimeIterations(iterations, [&] {
    CefRefPtr<CefV8Value> value = CefV8Value::CreateNull();
  });
}

int64 PerfTestV8BoolCreate(int iterations) {
  return TimeIterations(iterations, [&] {
    CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  });
}

int64 PerfTestV8IntCreate(int iterations) {
  return TimeIterations(iterations, [&] {
    // A negative number, which the unsigned test below could not carry.
    CefRefPtr<CefV8Value> value = CefV8Value::CreateInt(-5);
  });
}

int64 PerfTestV8UIntCreate(int iterations) {
  return TimeIterations(iterations, [&] {
    CefRefPtr<CefV8Value> value = CefV8Value::CreateUInt(10);
  });
}

int64 PerfTestV8DoubleCreate(int iterations) {
  return TimeIterations(iterations, [&] {
    CefRefPtr<CefV8Value> value = CefV8Value::CreateDouble(12.432);
  });
}

int64 PerfTestV8DateCreate(int iterations) {
  // 1 January 2012, a Sunday, hence day_of_week 0. The fields not set here stay zero, so the time
  // is midnight.
  CefTime time;
  time.year = 2012;
  time.month = 1;
  time.day_of_week = 0;
  time.day_of_month = 1;
  return TimeIterations(iterations, [&] {
    CefRefPtr<CefV8Value> value = CefV8Value::CreateDate(time);
  });
}

int64 PerfTestV8StringCreate(int iterations) {
  // Built once, so converting the literal to a CefString is not timed. The other tests that use a
  // name or script inside their loop do the same.
  const CefString text("test string");
  return TimeIterations(iterations, [&] {
    CefRefPtr<CefV8Value> value = CefV8Value::CreateString(text);
  });
}

int64 PerfTestV8ArrayCreate(int iterations) {
  return TimeIterations(iterations, [&] {
    CefRefPtr<CefV8Value> value = CefV8Value::CreateArray(1);
  });
}

int64 PerfTestV8ArraySetValue(int iterations) {
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(1);
  // Proves that the array is usable and also fills slot 0, so the timed writes replace an existing
  // element and do not add one.
  if (!array || !array->SetValue(0, value))
    return kSetUpFailed;
  return TimeIterations(iterations, [&] { array->SetValue(0, value); });
}

int64 PerfTestV8ArrayGetValue(int iterations) {
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(1);
  // Without this write the loop would read an empty slot.
  if (!array || !array->SetValue(0, value))
    return kSetUpFailed;
  return TimeIterations(
      iterations, [&] { CefRefPtr<CefV8Value> element = array->GetValue(0); });
}

int64 PerfTestV8FunctionCreate(int iterations) {
  // The functions are created but not called, so the handler's answer does not matter. One handler
  // serves them all.
  CefRefPtr<CefV8Handler> handler = new FixedResultHandler(false);
  const CefString name("name");
  return TimeIterations(iterations, [&] {
    CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction(name, handler);
  });
}

int64 PerfTestV8FunctionExecute(int iterations) {
  CefRefPtr<CefV8Handler> handler = new FixedResultHandler(true);
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction("name", handler);
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  // Checked before GetGlobal, which needs a context to be called on.
  if (!function || !context)
    return kSetUpFailed;
  // Passed as the receiver, the function's `this`. It is fetched once, as is the empty argument
  // list, so that the loop holds the call alone.
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  const CefV8ValueList arguments;
  return TimeIterations(iterations, [&] {
    CefRefPtr<CefV8Value> result = function->ExecuteFunction(global, arguments);
  });
}

int64 PerfTestV8FunctionExecuteWithContext(int iterations) {
  CefRefPtr<CefV8Handler> handler = new FixedResultHandler(true);
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction("name", handler);
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  if (!function || !context)
    return kSetUpFailed;
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  const CefV8ValueList arguments;
  return TimeIterations(iterations, [&] {
    // The context passed is the current one, so this test differs from the one above just in
    // naming it explicitly.
    CefRefPtr<CefV8Value> result =
        function->ExecuteFunctionWithContext(context, global, arguments);
  });
}

int64 PerfTestV8ObjectCreate(int iterations) {
  return TimeIterations(iterations, [&] {
    // Neither accessor nor interceptor: the baseline for the next test.
    CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
  });
}

int64 PerfTestV8ObjectCreateWithAccessor(int iterations) {
  // All the objects share this accessor and may keep it alive after the return, until V8 collects
  // them. It holds no V8 value, so there is nothing to clear.
  CefRefPtr<CefV8Accessor> accessor = new NoopAccessor();
  return TimeIterations(iterations, [&] {
    CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor, nullptr);
  });
}

int64 PerfTestV8ObjectSetValue(int iterations) {
  const CefString name("name");
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
  // Creates the property, so the timed writes overwrite it and the first iteration does the same
  // work as the rest.
  if (!object || !object->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE))
    return kSetUpFailed;
  return TimeIterations(iterations, [&] {
    object->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE);
  });
}

int64 PerfTestV8ObjectGetValue(int iterations) {
  const CefString name("name");
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
  // Gives the loop a real property to find; otherwise it would time lookups that miss.
  if (!object || !object->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE))
    return kSetUpFailed;
  return TimeIterations(iterations, [&] {
    CefRefPtr<CefV8Value> result = object->GetValue(name);
  });
}

int64 PerfTestV8ObjectSetValueWithAccessor(int iterations) {
  // Kept under its concrete type because Clear is not part of CefV8Accessor; hence the get()
  // below.
  CefRefPtr<StoringAccessor> accessor = new StoringAccessor();
  const CefString name("name");
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> object =
      CefV8Value::CreateObject(accessor.get(), nullptr);
  // This overload takes no value: it binds the name to the accessor. Without it the writes below
  // would create an ordinary property and bypass the accessor.
  if (!object || !object->SetValue(name, V8_ACCESS_CONTROL_DEFAULT,
                                   V8_PROPERTY_ATTRIBUTE_NONE)) {
    // Nothing has been stored in the accessor yet, so there is nothing to clear on this path.
    return kSetUpFailed;
  }
  // One untimed write through the accessor, so that first-call costs fall outside the loop.
  object->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE);
  // The time is held in a local because Clear has to run between the loop and the return.
  const int64 elapsed = TimeIterations(iterations, [&] {
    object->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE);
  });
  accessor->Clear();
  return elapsed;
}

int64 PerfTestV8ObjectGetValueWithAccessor(int iterations) {
  CefRefPtr<ReturningAccessor> accessor = new ReturningAccessor();
  const CefString name("name");
  CefRefPtr<CefV8Value> value = CefV8Value::CreateBool(true);
  CefRefPtr<CefV8Value> object =
      CefV8Value::CreateObject(accessor.get(), nullptr);
  if (!object || !object->SetValue(name, V8_ACCESS_CONTROL_DEFAULT,
                                   V8_PROPERTY_ATTRIBUTE_NONE)) {
    return kSetUpFailed;
  }
  // Goes to the accessor's Set, which ignores it. The reads below return the accessor's own value,
  // made in its constructor, not this one.
  object->SetValue(name, value, V8_PROPERTY_ATTRIBUTE_NONE);
  const int64 elapsed = TimeIterations(iterations, [&] {
    CefRefPtr<CefV8Value> result = object->GetValue(name);
  });
  accessor->Clear();
  return elapsed;
}

int64 PerfTestV8ContextEnterExit(int iterations) {
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  if (!context)
    return kSetUpFailed;
  return TimeIterations(iterations, [&] {
    // Entered and left within one iteration, so the stack of entered contexts is unchanged after
    // any number of them. The context is already current, so this times a nested entry.
    context->Enter();
    context->Exit();
  });
}

int64 PerfTestV8ContextEval(int iterations) {
  CefRefPtr<CefV8Context> context = CefV8Context::GetCurrentContext();
  if (!context)
    return kSetUpFailed;
  // Redeclaring with `var` is legal, so the same script can run again and again in one context;
  // `let` would throw from the second run on. The global `i` remains afterwards.
  const CefString code("var i = 0;");
  // Declared outside the loop because Eval takes them by reference; an iteration overwrites what
  // the one before left, and the last result goes on return.
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  return TimeIterations(iterations, [&] {
    context->Eval(code, CefString(), 0, result, exception);
  });
}

// The position is the index that SelectTests returns, so this order is also the order of running
// and reporting. The names are the keys for exact selection, for filters and for finding the
// forced and raw-V8 counterparts, so renaming one here affects those lookups.
const PerfTestEntry kPerfTests[] = {
    {"V8NullCreate", PerfTestV8NullCreate, kDefaultIterations},
    {"V8BoolCreate", PerfTestV8BoolCreate, kDefaultIterations},
    {"V8IntCreate", PerfTestV8IntCreate, kDefaultIterations},
    {"V8UIntCreate", PerfTestV8UIntCreate, kDefaultIterations},
    {"V8DoubleCreate", PerfTestV8DoubleCreate, kDefaultIterations},
    {"V8DateCreate", PerfTestV8DateCreate, kDefaultIterations},
    {"V8StringCreate", PerfTestV8StringCreate, kDefaultIterations},
    {"V8ArrayCreate", PerfTestV8ArrayCreate, kDefaultIterations},
    {"V8ArraySetValue", PerfTestV8ArraySetValue, kDefaultIterations},
    {"V8ArrayGetValue", PerfTestV8ArrayGetValue, kDefaultIterations},
    {"V8FunctionCreate", PerfTestV8FunctionCreate, kDefaultIterations},
    {"V8FunctionExecute", PerfTestV8FunctionExecute, kDefaultIterations},
    {"V8FunctionExecuteWithContext", PerfTestV8FunctionExecuteWithContext,
     kDefaultIterations},
    {"V8ObjectCreate", PerfTestV8ObjectCreate, kDefaultIterations},
    {"V8ObjectCreateWithAccessor", PerfTestV8ObjectCreateWithAccessor,
     kDefaultIterations},
    {"V8ObjectSetValue", PerfTestV8ObjectSetValue, kDefaultIterations},
    {"V8ObjectGetValue", PerfTestV8ObjectGetValue, kDefaultIterations},
    {"V8ObjectSetValueWithAccessor", PerfTestV8ObjectSetValueWithAccessor,
     kDefaultIterations},
    {"V8ObjectGetValueWithAccessor", PerfTestV8ObjectGetValueWithAccessor,
     kDefaultIterations},
    {"V8ContextEnterExit", PerfTestV8ContextEnterExit, kDefaultIterations},
    {"V8ContextEval", PerfTestV8ContextEval, kDefaultIterations},
};

// Computed here, where the array's size is known; the header declares it without bounds, so other
// files depend on this constant. A new entry is counted automatically.
const size_t kPerfTestsCount = sizeof(kPerfTests) / sizeof(kPerfTests[0]);

}  // namespace performance_test
}  // namespace client
