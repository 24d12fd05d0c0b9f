// CefV8Value on V8: typing, conversions, properties, accessors, functions
// and their errors, validity after the context is released.
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <type_traits>

#include <v8.h>

#include "include/cef_v8.h"
#include "tests/unit/cef_runtime_v8/test_support.h"

namespace cef_runtime_v8_test {
namespace {

// CreateObject takes its accessor and its interceptor, with no default for
// either: a call with one argument must not compile.
static_assert(
    std::is_same<decltype(&CefV8Value::CreateObject),
                 CefRefPtr<CefV8Value> (*)(CefRefPtr<CefV8Accessor>,
                                           CefRefPtr<CefV8Interceptor>)>::value,
    "CreateObject(accessor, interceptor)");
// The fallback answer is false. The second parameter defaults to void so that the specialization
// below can match on it when its expression compiles.
template <typename T, typename = void>
struct CreatesObjectFromOneArgument : std::false_type {};
// std::void_t yields void only if T::CreateObject(nullptr) is a valid call. Otherwise substitution
// fails quietly and the primary template is used. T has to be a template parameter for this: with
// CefV8Value written out directly, an invalid call would be a hard compile error instead of a
// false result.
template <typename T>
struct CreatesObjectFromOneArgument<
    T,
    std::void_t<decltype(T::CreateObject(nullptr))>> : std::true_type {};
// The function pointer comparison above cannot detect a default argument, because defaults are not
// part of a function's type. This second check fails the build if the one-argument call ever
// becomes valid.
static_assert(!CreatesObjectFromOneArgument<CefV8Value>::value,
              "CreateObject has no default interceptor");

// One row pairs a script expression with the answers expected from the type predicates. Several
// flags may be true at once: 0 is an int, a uint and a double, and an array is also an object.
struct TypingCase {
  const char* script;
  // The rows fill these flags by position, so their order here must match the initializers below.
  // A flag inserted in the middle would shift the later columns without a compile error, since
  // they are all bool.
  bool is_undefined, is_null, is_bool, is_int, is_uint, is_double, is_date,
      is_string, is_object, is_array, is_function;
};

// Values made by script, typed as the framework types them: IsInt is a
// signed 32-bit integral number, IsUInt an unsigned one, IsDouble any number.
const TypingCase kTypingCases[] = {
    // script            und   null  bool  int    uint   dbl    date   str obj
    // arr fn
    {"undefined", true, false, false, false, false, false, false, false, false,
     false, false},
    {"null", false, true, false, false, false, false, false, false, false,
     false, false},
    {"true", false, false, true, false, false, false, false, false, false,
     false, false},
    {"0", false, false, false, true, true, true, false, false, false, false,
     false},
    {"-5", false, false, false, true, false, true, false, false, false, false,
     false},
    {"2147483647", false, false, false, true, true, true, false, false, false,
     false, false},
    {"2147483648", false, false, false, false, true, true, false, false, false,
     false, false},
    {"4294967295", false, false, false, false, true, true, false, false, false,
     false, false},
    {"4294967296", false, false, false, false, false, true, false, false, false,
     false, false},
    {"-2147483649", false, false, false, false, false, true, false, false,
     false, false, false},
    {"2.5", false, false, false, false, false, true, false, false, false, false,
     false},
    {"-0", false, false, false, false, false, true, false, false, false, false,
     false},
    {"NaN", false, false, false, false, false, true, false, false, false, false,
     false},
    {"'text'", false, false, false, false, false, false, false, true, false,
     false, false},
    {"new Date(0)", false, false, false, false, false, false, true, false,
     false, false, false},
    {"({a: 1})", false, false, false, false, false, false, false, false, true,
     false, false},
    {"[1, 2]", false, false, false, false, false, false, false, false, true,
     true, false},
    {"(function f() {})", false, false, false, false, false, false, false,
     false, true, false, true},
};

// Adds nothing to ContextTest; it gives the tests below a suite name of their own.
class V8ValueTest : public ContextTest {};

// The numeric rows sit on the edges of the 32-bit ranges. 2147483647 is the largest int, so it is
// int and uint; 2147483648 is uint only; 4294967295 is the last uint; 4294967296 and -2147483649
// fit neither and are plain doubles. -0 is integral in value, but a 32-bit integer cannot hold a
// negative zero, so it too is expected to be only a double.
TEST_F(V8ValueTest, ScriptValuesAreTypedLikeTheFramework) {
  for (const TypingCase& c : kTypingCases) {
    // The rows share the same expectation lines, so the script text is attached to a failure to
    // tell which row it came from.
    SCOPED_TRACE(c.script);
    CefRefPtr<CefV8Value> v = Eval(c.script);
    // ASSERT ends the test here on a null result, before the checks below dereference it.
    ASSERT_TRUE(v);
    EXPECT_EQ(c.is_undefined, v->IsUndefined());
    EXPECT_EQ(c.is_null, v->IsNull());
    EXPECT_EQ(c.is_bool, v->IsBool());
    EXPECT_EQ(c.is_int, v->IsInt());
    EXPECT_EQ(c.is_uint, v->IsUInt());
    EXPECT_EQ(c.is_double, v->IsDouble());
    EXPECT_EQ(c.is_date, v->IsDate());
    EXPECT_EQ(c.is_string, v->IsString());
    EXPECT_EQ(c.is_object, v->IsObject());
    EXPECT_EQ(c.is_array, v->IsArray());
    EXPECT_EQ(c.is_function, v->IsFunction());
  }
}

// Values made by the Create functions are checked without going through script. Their type follows
// the value held and not the function that made it.
TEST_F(V8ValueTest, CreatedValuesKeepTheirTypeAndValue) {
  EXPECT_TRUE(CefV8Value::CreateUndefined()->IsUndefined());
  EXPECT_TRUE(CefV8Value::CreateNull()->IsNull());
  EXPECT_TRUE(CefV8Value::CreateBool(true)->GetBoolValue());
  EXPECT_FALSE(CefV8Value::CreateBool(false)->GetBoolValue());
  EXPECT_TRUE(CefV8Value::CreateBool(false)->IsBool());
  // Exception state belongs to objects: primitives (shared wrappers) refuse
  // to take any.
  CefRefPtr<CefV8Value> null_value = CefV8Value::CreateNull();
  EXPECT_FALSE(null_value->SetRethrowExceptions(true));
  // Null is asked for a second time here. Had the refused flag been stored in a wrapper that both
  // calls share, it would show up on this value.
  EXPECT_FALSE(CefV8Value::CreateNull()->WillRethrowExceptions());
  EXPECT_FALSE(null_value->HasException());
  CefRefPtr<CefV8Value> i = CefV8Value::CreateInt(-5);
  EXPECT_TRUE(i->IsInt());
  // -5 fits a signed 32-bit integer but is negative, so it is no uint. It still counts as a
  // double, as any number does.
  EXPECT_FALSE(i->IsUInt());
  EXPECT_TRUE(i->IsDouble());
  EXPECT_EQ(-5, i->GetIntValue());
  EXPECT_EQ(-5.0, i->GetDoubleValue());
  // 4000000000 lies between the largest int, 2147483647, and the largest uint, 4294967295, so the
  // value is a uint and not an int.
  CefRefPtr<CefV8Value> u = CefV8Value::CreateUInt(4000000000u);
  EXPECT_FALSE(u->IsInt());
  EXPECT_TRUE(u->IsUInt());
  EXPECT_EQ(4000000000u, u->GetUIntValue());
  CefRefPtr<CefV8Value> d = CefV8Value::CreateDouble(12.432);
  EXPECT_FALSE(d->IsInt());
  EXPECT_DOUBLE_EQ(12.432, d->GetDoubleValue());
  // 7.0 has no fraction and fits 32 bits, so it is an int even though CreateDouble made it. 12.432
  // above has a fraction and is not.
  EXPECT_TRUE(CefV8Value::CreateDouble(7.0)->IsInt());
  // The bytes C3 A9 are the UTF-8 form of one accented letter, so this shows that text outside
  // ASCII survives the conversion in both directions.
  EXPECT_EQ(
      "h\xC3\xA9llo",
      CefV8Value::CreateString("h\xC3\xA9llo")->GetStringValue().ToString());
  // Getters of another type give the empty value.
  EXPECT_EQ(0, CefV8Value::CreateString("5")->GetIntValue());
  // Getters do not convert as script does: a string "5" is not parsed to 5, and the number 1 is
  // not taken as true.
  EXPECT_FALSE(CefV8Value::CreateInt(1)->GetBoolValue());
}

// Each value is stored as a global variable and then judged by script, which shows what V8 itself
// holds and not merely what the wrapper reports. The date is also read back into native form.
TEST_F(V8ValueTest, ValuesRoundTripThroughScript) {
  CefRefPtr<CefV8Value> global = context_->GetGlobal();
  // Only the year, month, day and hour are assigned. The ISO string expected below shows the
  // remaining parts as zero and the hour as 10 in UTC, so a shift by the local time zone would
  // fail the check.
  CefTime time;
  time.year = 2012;
  time.month = 1;
  time.day_of_month = 1;
  time.hour = 10;
  struct {
    const char* name;
    CefRefPtr<CefV8Value> value;
    const char* check;
  } cases[] = {
      {"i", CefV8Value::CreateInt(-5), "i === -5"},
      {"u", CefV8Value::CreateUInt(4000000000u), "u === 4000000000"},
      {"d", CefV8Value::CreateDouble(2.5), "d === 2.5"},
      {"b", CefV8Value::CreateBool(true), "b === true"},
      {"n", CefV8Value::CreateNull(), "n === null"},
      {"s", CefV8Value::CreateString("a'b\"c\n\xE2\x82\xAC"),
       "s === 'a\\'b\"c\\n\\u20ac'"},
      {"t", CefV8Value::CreateDate(time),
       "t instanceof Date && t.toISOString() === '2012-01-01T10:00:00.000Z'"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This must succeed before the check is evaluated, or the script would refer to a variable
    // that does not exist.
    ASSERT_TRUE(global->SetValue(c.name, c.value, V8_PROPERTY_ATTRIBUTE_NONE));
    // The checks use ===, which does not convert types, so a number that arrived as a string would
    // not pass.
    CefRefPtr<CefV8Value> ok = Eval(c.check);
    // The null test comes first, so a check that yields no value is reported as a failure and is
    // not dereferenced.
    EXPECT_TRUE(ok && ok->GetBoolValue());
  }
  CefRefPtr<CefV8Value> back = global->GetValue("t");
  ASSERT_TRUE(back && back->IsDate());
  CefTime read = back->GetDateValue();
  EXPECT_EQ(2012, read.year);
  EXPECT_EQ(10, read.hour);
}

// Walks one object through setting, reading, listing and deleting properties, by name and by
// index, and ends with the same calls on a number.
TEST_F(V8ValueTest, ObjectPropertiesByKeyAndIndex) {
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
  ASSERT_TRUE(object && object->IsObject() && object->IsUserCreated());
  EXPECT_FALSE(object->HasValue("a"));
  EXPECT_TRUE(object->SetValue("a", CefV8Value::CreateInt(1),
                               V8_PROPERTY_ATTRIBUTE_NONE));
  // DONTENUM keeps the property out of the key list below, although it exists on the object.
  EXPECT_TRUE(object->SetValue("hidden", CefV8Value::CreateInt(2),
                               V8_PROPERTY_ATTRIBUTE_DONTENUM));
  EXPECT_TRUE(object->SetValue("fixed", CefV8Value::CreateInt(3),
                               V8_PROPERTY_ATTRIBUTE_READONLY));
  // An index is a property key too: 0 is listed as the key "0" further down.
  EXPECT_TRUE(object->SetValue(0, CefV8Value::CreateString("zero")));
  EXPECT_TRUE(object->HasValue("a"));
  EXPECT_TRUE(object->HasValue(0));
  EXPECT_EQ(1, object->GetValue("a")->GetIntValue());
  EXPECT_EQ("zero", object->GetValue(0)->GetStringValue().ToString());
  // A property that does not exist reads as an undefined value, not as a null pointer. A null
  // pointer stands for a failed call, as with the number at the end of this test.
  EXPECT_TRUE(object->GetValue("missing")->IsUndefined());

  std::vector<CefString> keys;
  ASSERT_TRUE(object->GetKeys(keys));
  std::vector<std::string> names;
  for (auto& key : keys)
    names.push_back(key.ToString());
  // JavaScript lists integer keys first and then string keys in the order they were added. So "0"
  // comes first although it was set last, and "hidden" is missing because it is not enumerable.
  EXPECT_EQ((std::vector<std::string>{"0", "a", "fixed"}), names);

  context_->GetGlobal()->SetValue("o", object, V8_PROPERTY_ATTRIBUTE_NONE);
  // In non-strict script, writing to a read-only property is ignored without an error, so the
  // second expression still reads 3 and not 9.
  EXPECT_EQ(3, Eval("o.fixed = 9; o.fixed")->GetIntValue());
  EXPECT_TRUE(object->DeleteValue("a"));
  EXPECT_FALSE(object->HasValue("a"));
  EXPECT_TRUE(object->DeleteValue(0));
  EXPECT_FALSE(object->HasValue(0));
  // Object members on a value that is not an object fail.
  CefRefPtr<CefV8Value> number = CefV8Value::CreateInt(1);
  // On a primitive, SetValue and HasValue return false and GetValue returns a null pointer.
  EXPECT_FALSE(number->SetValue("a", number, V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_FALSE(number->GetValue("a"));
  EXPECT_FALSE(number->HasValue("a"));
}

// Covers growth, holes and out-of-range arguments of arrays.
TEST_F(V8ValueTest, ArraysHaveLengthAndElements) {
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(2);
  ASSERT_TRUE(array && array->IsArray());
  EXPECT_EQ(2, array->GetArrayLength());
  // Writing index 3 of an array of length 2 stretches it to length 4, since the length is the
  // highest index plus one. Index 2 is left without a value.
  EXPECT_TRUE(array->SetValue(3, CefV8Value::CreateBool(true)));
  EXPECT_EQ(4, array->GetArrayLength());
  EXPECT_TRUE(array->GetValue(3)->GetBoolValue());
  // Creating the array with a length assigns no elements, so index 0 reads as undefined.
  EXPECT_TRUE(array->GetValue(0)->IsUndefined());
  // A negative index is refused, while a negative length is treated as zero and still gives an
  // array.
  EXPECT_FALSE(array->SetValue(-1, CefV8Value::CreateBool(true)));
  EXPECT_EQ(0, CefV8Value::CreateArray(-3)->GetArrayLength());
  // The length counts outer elements only: 1, the nested array and the empty object make 3.
  EXPECT_EQ(3, Eval("[1, [2, 'x'], {}]")->GetArrayLength());
}

// Counts the calls that reach it and keeps the last value set, so tests can tell whether an access
// went through the accessor. The name "broken" makes both directions fail. All other names share
// the single stored value.
class CountingAccessor : public CefV8Accessor {
 public:
  bool Get(const CefString& name,
           const CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& retval,
           CefString& exception) override {
    // Counted before the "broken" test, so a failing read is included in the count.
    ++gets;
    if (name == "broken") {
      // A failure is signalled by filling in the exception text and returning true: the accessor
      // did handle the access, and the text becomes the message of a thrown Error.
      exception = "no such thing";
      return true;
    }
    // Until something is stored, a property answers with its own name. That makes an untouched
    // property easy to tell from one that was assigned.
    retval = stored ? stored : CefV8Value::CreateString(name);
    return true;
  }
  bool Set(const CefString& name,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> value,
           CefString& exception) override {
    // Failing writes count as well. A test that assigns once to a working name and once to
    // "broken" therefore sees 2.
    ++sets;
    if (name == "broken") {
      exception = "read only";
      return true;
    }
    stored = value;
    return true;
  }
  int gets = 0;
  int sets = 0;
  // Null means that nothing was assigned, or that a test reset it to bring back the name as the
  // answer.
  CefRefPtr<CefV8Value> stored;
  IMPLEMENT_REFCOUNTING(CountingAccessor);
};

// Follows accessor properties through native reads and writes, through script, and through the
// error path in both places.
TEST_F(V8ValueTest, AccessorPropertiesCallTheAccessor) {
  // The test keeps its own reference so that it can read the counters while the object uses the
  // accessor.
  CefRefPtr<CountingAccessor> accessor = new CountingAccessor();
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor, nullptr);
  // This overload takes no value. It declares a property whose reads and writes are passed to the
  // accessor given to CreateObject.
  ASSERT_TRUE(object->SetValue("name", V8_ACCESS_CONTROL_DEFAULT,
                               V8_PROPERTY_ATTRIBUTE_NONE));
  ASSERT_TRUE(object->SetValue("broken", V8_ACCESS_CONTROL_ALL_CAN_READ,
                               V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_EQ("name", object->GetValue("name")->GetStringValue().ToString());
  // SetValue on an accessor property goes to the accessor's Set.
  EXPECT_TRUE(object->SetValue("name", CefV8Value::CreateInt(42),
                               V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_EQ(1, accessor->sets);
  // The name was the answer before the assignment; now the getter returns the stored 42.
  EXPECT_EQ(42, object->GetValue("name")->GetIntValue());

  context_->GetGlobal()->SetValue("acc", object, V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(7, Eval("acc.name = 7; acc.name")->GetIntValue());
  // The exception is caught inside the script, so its type and message can be returned as an
  // ordinary string. The instanceof test makes sure that a real Error was thrown and not a bare
  // string.
  CefRefPtr<CefV8Value> message = Eval(
      "(function() { try { return acc.broken; } catch (e) {"
      " return e instanceof Error ? e.message : 'not an Error'; } })()");
  EXPECT_EQ("no such thing", message->GetStringValue().ToString());
  // An exception seen from native code is stored on the object.
  EXPECT_FALSE(object->GetValue("broken"));
  ASSERT_TRUE(object->HasException());
  // This message carries the "Uncaught Error: " prefix because it describes an exception that no
  // script caught. The caught Error above gives only its own text.
  EXPECT_EQ("Uncaught Error: no such thing",
            object->GetException()->GetMessage().ToString());
  EXPECT_TRUE(object->ClearException());
  EXPECT_FALSE(object->HasException());
  // Without an accessor there is nothing to declare.
  EXPECT_FALSE(CefV8Value::CreateObject(nullptr, nullptr)
                   ->SetValue("x", V8_ACCESS_CONTROL_DEFAULT,
                              V8_PROPERTY_ATTRIBUTE_NONE));
}

// Answers each property with its own name; reading "outer" first reads
// "inner" of the same object, so a nested access happens while the outer
// one still uses its name.
class NameEchoAccessor : public CefV8Accessor {
 public:
  // Builds its answer from the name before and after a nested read. For "outer" the result is
  // "outer+inner+outer". If the nested access overwrote the name that the outer one still refers
  // to, the last part would read "inner" instead.
  bool Get(const CefString& name,
           const CefRefPtr<CefV8Value> object,
           CefRefPtr<CefV8Value>& retval,
           CefString& /*exception*/) override {
    std::string text = name.ToString();
    if (text == "outer") {
      // Reading another property of the same object enters this method a second time, with
      // "inner", before the first call has returned.
      CefRefPtr<CefV8Value> inner = object->GetValue("inner");
      text += "+" + (inner ? inner->GetStringValue().ToString() : "?");
      // The name is converted again on purpose. Reusing text here would hide a name that changed
      // during the nested read.
      text += "+" + name.ToString();
    }
    retval = CefV8Value::CreateString(text);
    return true;
  }
  // Only the name is recorded and the value is dropped, so properties keep answering with their
  // names after an assignment.
  bool Set(const CefString& name,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> /*value*/,
           CefString& /*exception*/) override {
    set_names.push_back(name.ToString());
    return true;
  }

  // Kept in call order with repeats, which lets a test check each assignment and not just the set
  // of names.
  std::vector<std::string> set_names;

 private:
  IMPLEMENT_REFCOUNTING(NameEchoAccessor);
};

TEST_F(V8ValueTest, AccessorsGetTheNameOfEveryAccess) {
  CefRefPtr<NameEchoAccessor> accessor = new NameEchoAccessor();
  CefRefPtr<CefV8Value> object =
      CefV8Value::CreateObject(accessor.get(), nullptr);
  // The names include two short ones that alternate below, the nested pair, and a long one with
  // spaces.
  for (const char* name : {"a", "b", "inner", "outer", "a long property name"})
    ASSERT_TRUE(object->SetValue(name, V8_ACCESS_CONTROL_DEFAULT,
                                 V8_PROPERTY_ATTRIBUTE_NONE));
  // The second round repeats the same names, so an answer that is right only on first use would be
  // noticed. Going from "a" to "b" and back to "a" also exposes a name left over from the previous
  // access.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ("a", object->GetValue("a")->GetStringValue().ToString());
    EXPECT_EQ("b", object->GetValue("b")->GetStringValue().ToString());
    EXPECT_EQ("a", object->GetValue("a")->GetStringValue().ToString());
    EXPECT_EQ("outer+inner+outer",
              object->GetValue("outer")->GetStringValue().ToString());
    EXPECT_EQ(
        "a long property name",
        object->GetValue("a long property name")->GetStringValue().ToString());
  }
  context_->GetGlobal()->SetValue("echo", object, V8_PROPERTY_ATTRIBUTE_NONE);
  // The same alternation from script, with both the dotted and the bracketed form of access,
  // inside a single evaluation.
  EXPECT_EQ("a,b,a,outer+inner+outer",
            Eval("[echo.a, echo.b, echo['a'], echo.outer].join()")
                ->GetStringValue()
                .ToString());
  // The result is not used; the assignments matter for the names they leave in the accessor. "a"
  // is written twice and must appear twice.
  Eval("echo.b = 1; echo.a = 2; echo.a = 3; 0");
  EXPECT_EQ((std::vector<std::string>{"b", "a", "a"}), accessor->set_names);
}

// Answers one fixed name and all indexes. Returning true means that the interceptor handled the
// access; returning false leaves it to the ordinary behaviour of the object.
class MapInterceptor : public CefV8Interceptor {
 public:
  bool Get(const CefString& name,
           const CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& retval,
           CefString& /*exception*/) override {
    // Declining other names is what allows plain properties, and accessor properties in a later
    // test, to work on the same object.
    if (name != "magic")
      return false;
    retval = CefV8Value::CreateInt(99);
    return true;
  }
  bool Get(int index,
           const CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& retval,
           CefString& /*exception*/) override {
    // The answer depends on the index, so the test can tell that the right one was passed: index 3
    // gives 30.
    retval = CefV8Value::CreateInt(index * 10);
    return true;
  }
  bool Set(const CefString& name,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> /*value*/,
           CefString& exception) override {
    // Set reports an error in the same way as an accessor does, with the text filled in and true
    // returned.
    if (name == "locked") {
      exception = "locked";
      return true;
    }
    // The assignment is declined, so the object stores the property itself.
    return false;
  }
  bool Set(int /*index*/,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> /*value*/,
           CefString& /*exception*/) override {
    return false;
  }
  IMPLEMENT_REFCOUNTING(MapInterceptor);
};

TEST_F(V8ValueTest, InterceptorSeesNamedAndIndexedAccess) {
  CefRefPtr<CefV8Value> object =
      CefV8Value::CreateObject(nullptr, new MapInterceptor());
  ASSERT_TRUE(object);
  context_->GetGlobal()->SetValue("ic", object, V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(99, Eval("ic.magic")->GetIntValue());
  EXPECT_EQ(30, Eval("ic[3]")->GetIntValue());
  // Set declines "plain", so the object keeps 5 as a normal property. The read then asks Get,
  // which declines too, and the stored 5 is found.
  EXPECT_EQ(5, Eval("ic.plain = 5; ic.plain")->GetIntValue());
  EXPECT_EQ("locked", Eval("(function() { try { ic.locked = 1; } catch (e) {"
                           " return e.message; } })()")
                          ->GetStringValue()
                          .ToString());
}

// Records the names the interceptor is asked to set and keeps the values.
class SetRecordingInterceptor : public CefV8Interceptor {
 public:
  bool Get(const CefString& name,
           const CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& retval,
           CefString& /*exception*/) override {
    // Names that were never assigned are declined, so they read like ordinary missing properties.
    auto it = values.find(name.ToString());
    if (it == values.end())
      return false;
    retval = it->second;
    return true;
  }
  bool Get(int,
           const CefRefPtr<CefV8Value>,
           CefRefPtr<CefV8Value>&,
           CefString&) override {
    return false;
  }
  bool Set(const CefString& name,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> value,
           CefString& /*exception*/) override {
    // The list keeps order and repeats, while the map keeps only the latest value for a name.
    set_names.push_back(name.ToString());
    values[name.ToString()] = value;
    // Returning true claims the assignment, so later reads of the name are answered from values.
    return true;
  }
  bool Set(int,
           const CefRefPtr<CefV8Value>,
           const CefRefPtr<CefV8Value>,
           CefString&) override {
    return false;
  }
  std::vector<std::string> set_names;
  std::map<std::string, CefRefPtr<CefV8Value>> values;
  IMPLEMENT_REFCOUNTING(SetRecordingInterceptor);
};

// SetValue(key, value, V8_PROPERTY_ATTRIBUTE_NONE) assigns as script does:
// accessors, interceptors and script setters see the value; an accessor
// declared read-only never has its Set called; what a setter throws is the
// object's exception and SetValue fails.
TEST_F(V8ValueTest, SetValueAssignsThroughAccessorsAndInterceptors) {
  CefRefPtr<CountingAccessor> accessor = new CountingAccessor();
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor, nullptr);
  ASSERT_TRUE(object->SetValue("value", V8_ACCESS_CONTROL_DEFAULT,
                               V8_PROPERTY_ATTRIBUTE_NONE));
  // The read-only attribute belongs to the accessor property itself. The assignments further down
  // must stop at it before they reach Set.
  ASSERT_TRUE(object->SetValue("fixed", V8_ACCESS_CONTROL_DEFAULT,
                               V8_PROPERTY_ATTRIBUTE_READONLY));
  ASSERT_TRUE(object->SetValue("broken", V8_ACCESS_CONTROL_DEFAULT,
                               V8_PROPERTY_ATTRIBUTE_NONE));

  EXPECT_TRUE(object->SetValue("value", CefV8Value::CreateInt(20),
                               V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_EQ(1, accessor->sets);
  EXPECT_EQ(20, object->GetValue("value")->GetIntValue());

  // Read-only: the assignment is ignored and the getter still answers.
  accessor->stored = nullptr;
  // The stored value was reset just before, so the getter answers "fixed" again. Had this
  // assignment reached Set, the property would read 5 and the counter would be 2.
  object->SetValue("fixed", CefV8Value::CreateInt(5),
                   V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(1, accessor->sets);
  EXPECT_FALSE(object->HasException());
  EXPECT_EQ("fixed", object->GetValue("fixed")->GetStringValue().ToString());
  context_->GetGlobal()->SetValue("ro", object, V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ("fixed",
            Eval("ro.fixed = 9; ro.fixed")->GetStringValue().ToString());
  EXPECT_EQ(1, accessor->sets);

  // The setter's exception, not the getter's.
  const int gets = accessor->gets;
  EXPECT_FALSE(object->SetValue("broken", CefV8Value::CreateInt(1),
                                V8_PROPERTY_ATTRIBUTE_NONE));
  // Set counts before it fails, so the refused assignment raises the count from 1 to 2.
  EXPECT_EQ(2, accessor->sets);
  // An unchanged read count shows that SetValue did not read the property on its way. A read would
  // have failed as well, with the getter's message "no such thing" instead of "read only".
  EXPECT_EQ(gets, accessor->gets);
  ASSERT_TRUE(object->HasException());
  EXPECT_EQ("Uncaught Error: read only",
            object->GetException()->GetMessage().ToString());
  // Clears the stored error now that it has been checked.
  object->ClearException();

  // An interceptor hears assignments by name.
  CefRefPtr<SetRecordingInterceptor> interceptor =
      new SetRecordingInterceptor();
  CefRefPtr<CefV8Value> intercepted =
      CefV8Value::CreateObject(nullptr, interceptor);
  EXPECT_TRUE(intercepted->SetValue("a", CefV8Value::CreateInt(3),
                                    V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_EQ(std::vector<std::string>{"a"}, interceptor->set_names);
  // The interceptor claimed the assignment, so this 3 comes from its map.
  EXPECT_EQ(3, intercepted->GetValue("a")->GetIntValue());

  // A setter defined by script runs too.
  CefRefPtr<CefV8Value> scripted = Eval(
      "(function() { var o = {seen: 0};"
      " Object.defineProperty(o, 'x', {set: function(v) { this.seen = v; },"
      " get: function() { return -1; }}); return o; })()");
  ASSERT_TRUE(scripted && scripted->IsObject());
  // The setter writes its argument to seen, and the getter returns -1 whatever was assigned. So 7
  // in seen with -1 in x means that the setter ran. Had SetValue replaced the property with plain
  // data, x would read 7.
  EXPECT_TRUE(scripted->SetValue("x", CefV8Value::CreateInt(7),
                                 V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_EQ(7, scripted->GetValue("seen")->GetIntValue());
  EXPECT_EQ(-1, scripted->GetValue("x")->GetIntValue());

  // With attributes the property is defined anew, with those attributes.
  CefRefPtr<CefV8Value> plain = CefV8Value::CreateObject(nullptr, nullptr);
  // An attribute other than NONE takes the defining path and creates k as a read-only property.
  EXPECT_TRUE(plain->SetValue("k", CefV8Value::CreateInt(1),
                              V8_PROPERTY_ATTRIBUTE_READONLY));
  // With NONE this is an assignment again, so the read-only property ignores it and keeps 1.
  // SetValue still returns true, because an ignored assignment throws nothing.
  EXPECT_TRUE(plain->SetValue("k", CefV8Value::CreateInt(2),
                              V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_EQ(1, plain->GetValue("k")->GetIntValue());
}

// Calls the same handler from script and from native code, once with success and once with failure
// on each side.
TEST_F(V8ValueTest, FunctionsCallTheirHandler) {
  CefRefPtr<RecordingHandler> handler = new RecordingHandler(
      [](const CefString&, const CefV8ValueList& arguments,
         CefRefPtr<CefV8Value>& retval, CefString& exception) {
        // Only a single string argument equal to "fail" makes the handler refuse. The size is
        // tested first, so a call without arguments does not index an empty list.
        if (arguments.size() == 1 && arguments[0]->IsString() &&
            arguments[0]->GetStringValue() == "fail") {
          exception = "handler refused";
          return true;
        }
        // Returning the argument count lets the caller check the result against the call it made.
        retval = CefV8Value::CreateInt(static_cast<int>(arguments.size()));
        return true;
      });
  CefRefPtr<CefV8Value> function = CefV8Value::CreateFunction("fn", handler);
  ASSERT_TRUE(function && function->IsFunction() && function->IsUserCreated());
  EXPECT_EQ("fn", function->GetFunctionName().ToString());
  // The very same handler object is handed back, not a copy or a wrapper around it.
  EXPECT_EQ(handler.get(), function->GetFunctionHandler().get());

  // Called from script, with `this` and the arguments.
  context_->GetGlobal()->SetValue("fn", function, V8_PROPERTY_ATTRIBUTE_NONE);
  EXPECT_EQ(3, Eval("fn(1, 'two', {three: 3})")->GetIntValue());
  // ASSERT is needed here because the lines below index the list.
  ASSERT_EQ(3u, handler->last_arguments.size());
  EXPECT_EQ(1, handler->last_arguments[0]->GetIntValue());
  EXPECT_EQ("two", handler->last_arguments[1]->GetStringValue().ToString());
  // An argument kept by the handler stays usable after the call.
  EXPECT_EQ(3, handler->last_arguments[2]->GetValue("three")->GetIntValue());
  EXPECT_TRUE(handler->last_object->IsObject());

  // The handler's exception text becomes an Error with that message.
  CefRefPtr<CefV8Value> caught = Eval(
      "(function() { try { fn('fail'); return 'no throw'; } catch (e) {"
      " return (e instanceof Error) + ':' + e.message; } })()");
  EXPECT_EQ("true:handler refused", caught->GetStringValue().ToString());

  // Called from native code.
  CefV8ValueList arguments = {CefV8Value::CreateInt(1),
                              CefV8Value::CreateInt(2)};
  // No receiver is passed, and the two arguments give the result 2.
  CefRefPtr<CefV8Value> result = function->ExecuteFunction(nullptr, arguments);
  ASSERT_TRUE(result);
  EXPECT_EQ(2, result->GetIntValue());
  // The context is named explicitly here instead of using the one currently entered. The handler
  // refuses this call, so the result is null.
  result = function->ExecuteFunctionWithContext(
      context_, nullptr, {CefV8Value::CreateString("fail")});
  EXPECT_FALSE(result);
  // The exception is stored on the function value, since that is the object the call was made on.
  ASSERT_TRUE(function->HasException());
  EXPECT_EQ("Uncaught Error: handler refused",
            function->GetException()->GetMessage().ToString());
}

// Uses a function written in script, so the errors come from V8 and not from a handler.
TEST_F(V8ValueTest, ExecuteFunctionReportsScriptErrors) {
  // Without an argument, a is undefined and the function returns this.tag. With one it throws a
  // TypeError that contains the argument.
  CefRefPtr<CefV8Value> thrower = Eval(
      "(function(a) { if (a) throw new TypeError('bad ' + a);"
      " return this.tag; })");
  ASSERT_TRUE(thrower->IsFunction());
  CefRefPtr<CefV8Value> receiver = CefV8Value::CreateObject(nullptr, nullptr);
  receiver->SetValue("tag", CefV8Value::CreateString("me"),
                     V8_PROPERTY_ATTRIBUTE_NONE);
  // The receiver becomes this inside the function, which is how "me" is found.
  CefRefPtr<CefV8Value> result = thrower->ExecuteFunction(receiver, {});
  ASSERT_TRUE(result);
  EXPECT_EQ("me", result->GetStringValue().ToString());
  EXPECT_FALSE(thrower->HasException());

  EXPECT_FALSE(
      thrower->ExecuteFunction(nullptr, {CefV8Value::CreateString("input")}));
  ASSERT_TRUE(thrower->HasException());
  CefRefPtr<CefV8Exception> exception = thrower->GetException();
  EXPECT_EQ("Uncaught TypeError: bad input",
            exception->GetMessage().ToString());
  EXPECT_EQ("test.js", exception->GetScriptResourceName().ToString());
  EXPECT_EQ(1, exception->GetLineNumber());

  // With rethrow on, the error reaches the calling script instead.
  CefRefPtr<RecordingHandler> relay = new RecordingHandler(
      [thrower](const CefString&, const CefV8ValueList&,
                CefRefPtr<CefV8Value>& retval, CefString&) {
        // Rethrowing is enabled just for this call and switched off again below. The exception
        // left by the earlier call is cleared first, so that the check at the end can tell whether
        // a new one was stored.
        thrower->SetRethrowExceptions(true);
        thrower->ClearException();
        retval = thrower->ExecuteFunction(nullptr,
                                          {CefV8Value::CreateString("deep")});
        thrower->SetRethrowExceptions(false);
        return true;
      });
  context_->GetGlobal()->SetValue("relay",
                                  CefV8Value::CreateFunction("relay", relay),
                                  V8_PROPERTY_ATTRIBUTE_NONE);
  // The script catches the Error object itself, so the message has no "Uncaught TypeError: "
  // prefix.
  EXPECT_EQ("bad deep", Eval("(function() { try { relay(); } catch (e) {"
                             " return e.message; } })()")
                            ->GetStringValue()
                            .ToString());
  // A rethrown error goes to the calling script and is not kept on the function as well.
  EXPECT_FALSE(thrower->HasException());
  // Not a function: nothing to call.
  EXPECT_FALSE(CefV8Value::CreateInt(1)->ExecuteFunction(nullptr, {}));
}

// Objects are compared by identity and primitives by value, whichever wrappers they are held in.
TEST_F(V8ValueTest, IsSameComparesIdentityAndValue) {
  CefRefPtr<CefV8Value> object = Eval("window.shared = {}; shared");
  // Fetching the property gives access to the same object by a second route, so equality here
  // cannot come from comparing the script results alone.
  CefRefPtr<CefV8Value> again = context_->GetGlobal()->GetValue("shared");
  EXPECT_TRUE(object->IsSame(again));
  // Two objects with equal contents are still different objects.
  EXPECT_FALSE(object->IsSame(Eval("({})")));
  // 3 and 3.0 are one number in JavaScript. The string "3" below is not converted, so it differs.
  EXPECT_TRUE(CefV8Value::CreateInt(3)->IsSame(CefV8Value::CreateDouble(3)));
  EXPECT_FALSE(CefV8Value::CreateInt(3)->IsSame(CefV8Value::CreateString("3")));
  EXPECT_TRUE(CefV8Value::CreateNull()->IsSame(CefV8Value::CreateNull()));
}

// Carries no data; tests recognize it by its address and its reference count.
class Tag : public CefBaseRefCounted {
 public:
  IMPLEMENT_REFCOUNTING(Tag);
};

// Attached data needs an object made through CreateObject. The script object at the end refuses it
// and keeps reporting none.
TEST_F(V8ValueTest, UserDataOnlyOnUserCreatedObjects) {
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
  EXPECT_TRUE(object->IsUserCreated());
  EXPECT_FALSE(object->GetUserData());
  EXPECT_EQ(0, object->GetExternallyAllocatedMemory());
  CefRefPtr<Tag> tag = new Tag();
  EXPECT_TRUE(object->SetUserData(tag.get()));
  EXPECT_EQ(tag.get(), object->GetUserData().get());
  EXPECT_TRUE(object->IsUserCreated());
  // Adjust takes a difference and returns the new total: 0 plus 100 is 100. The user data must be
  // unaffected by it.
  EXPECT_EQ(100, object->AdjustExternallyAllocatedMemory(100));
  EXPECT_EQ(tag.get(), object->GetUserData().get());
  EXPECT_EQ(0, CefV8Value::CreateObject(nullptr, nullptr)
                   ->GetExternallyAllocatedMemory());
  // External memory alone gives an object data of its own as well.
  CefRefPtr<CefV8Value> sized = CefV8Value::CreateObject(nullptr, nullptr);
  EXPECT_EQ(8, sized->AdjustExternallyAllocatedMemory(8));
  EXPECT_EQ(8, sized->GetExternallyAllocatedMemory());
  EXPECT_FALSE(sized->GetUserData());
  // A negative change gives memory back: 8 minus 8 leaves 0.
  EXPECT_EQ(0, sized->AdjustExternallyAllocatedMemory(-8));
  CefRefPtr<CefV8Value> script_object = Eval("({})");
  EXPECT_FALSE(script_object->IsUserCreated());
  EXPECT_FALSE(script_object->SetUserData(tag.get()));
  EXPECT_FALSE(script_object->GetUserData());
}

// An accessor that reports its destruction.
class LifeAccessor : public CefV8Accessor {
 public:
  explicit LifeAccessor(bool* destroyed) : destroyed_(destroyed) {}
  ~LifeAccessor() override { *destroyed_ = true; }
  bool Get(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& retval,
           CefString& /*exception*/) override {
    // A fixed answer that lets a test show, by reading the property after a collection, that the
    // accessor is still at work.
    retval = CefV8Value::CreateInt(5);
    return true;
  }
  bool Set(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> /*value*/,
           CefString& /*exception*/) override {
    return true;
  }

 private:
  bool* destroyed_;
  IMPLEMENT_REFCOUNTING(LifeAccessor);
};

// Compares three objects: one with an accessor that stays reachable from the global object, one
// with an accessor that only its wrapper holds, and one with user data and external memory.
TEST_F(V8ValueTest, NativeDataLivesAsLongAsItsObject) {
  CefRefPtr<CefV8Value> global = context_->GetGlobal();
  bool kept_destroyed = false;
  bool dropped_destroyed = false;
  CefRefPtr<Tag> tag = new Tag();
  {
    CefRefPtr<CefV8Value> kept =
        CefV8Value::CreateObject(new LifeAccessor(&kept_destroyed), nullptr);
    ASSERT_TRUE(kept->SetValue("n", V8_ACCESS_CONTROL_DEFAULT,
                               V8_PROPERTY_ATTRIBUTE_NONE));
    ASSERT_TRUE(global->SetValue("kept", kept, V8_PROPERTY_ATTRIBUTE_NONE));
    // This object is not stored in the global object, so the end of the scope removes the last
    // thing that holds it.
    CefRefPtr<CefV8Value> dropped =
        CefV8Value::CreateObject(new LifeAccessor(&dropped_destroyed), nullptr);
    CefRefPtr<CefV8Value> plain = CefV8Value::CreateObject(nullptr, nullptr);
    ASSERT_TRUE(plain->SetUserData(tag.get()));
    EXPECT_EQ(64, plain->AdjustExternallyAllocatedMemory(64));
    ASSERT_TRUE(global->SetValue("plain", plain, V8_PROPERTY_ATTRIBUTE_NONE));
    // Held wrappers keep their objects and data alive.
    cef_runtime::testing::CollectAllGarbage();
    EXPECT_FALSE(dropped_destroyed);
    EXPECT_FALSE(kept_destroyed);
    EXPECT_TRUE(dropped->IsUserCreated());
  }
  // Once the wrappers are gone, data lives exactly as long as the object.
  cef_runtime::testing::CollectAllGarbage();
  EXPECT_TRUE(dropped_destroyed);
  EXPECT_FALSE(kept_destroyed);
  EXPECT_EQ(5, Eval("kept.n")->GetIntValue());
  // This is a new wrapper, made after the earlier one was gone. Finding the tag and the 64 bytes
  // again shows that they belong to the object and not to the wrapper.
  CefRefPtr<CefV8Value> plain = global->GetValue("plain");
  ASSERT_TRUE(plain);
  EXPECT_TRUE(plain->IsUserCreated());
  EXPECT_EQ(tag.get(), plain->GetUserData().get());
  EXPECT_EQ(64, plain->GetExternallyAllocatedMemory());
}

// Answers every property with the "id" property of the object it is read
// on, so a test can tell which object an access reached; reports its
// destruction.
class IdAccessor : public CefV8Accessor {
 public:
  explicit IdAccessor(bool* destroyed) : destroyed_(destroyed) {}
  ~IdAccessor() override { *destroyed_ = true; }
  bool Get(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> object,
           CefRefPtr<CefV8Value>& retval,
           CefString& /*exception*/) override {
    // "id" is an ordinary data property, so this read does not call the accessor again.
    retval = object->GetValue("id");
    return true;
  }
  bool Set(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> /*value*/,
           CefString& /*exception*/) override {
    return true;
  }

 private:
  bool* destroyed_;
  IMPLEMENT_REFCOUNTING(IdAccessor);
};

// An object made with `accessor`, its "id" set to `id` and an accessor
// property `property`.
CefRefPtr<CefV8Value> CreateObjectWithId(CefRefPtr<CefV8Accessor> accessor,
                                         int id,
                                         const char* property) {
  // The steps are joined with &&, so a null object is not dereferenced. EXPECT is used because an
  // ASSERT macro cannot be used in a function that returns a value.
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(accessor, nullptr);
  EXPECT_TRUE(object &&
              object->SetValue("id", CefV8Value::CreateInt(id),
                               V8_PROPERTY_ATTRIBUTE_NONE) &&
              object->SetValue(property, V8_ACCESS_CONTROL_DEFAULT,
                               V8_PROPERTY_ATTRIBUTE_NONE));
  return object;
}

// Two objects are removed one at a time, with a collection after each removal, to show that the
// accessor goes with the second and not with the first.
TEST_F(V8ValueTest, AnAccessorSharedByObjectsLivesUntilTheLastIsCollected) {
  CefRefPtr<CefV8Value> global = context_->GetGlobal();
  bool destroyed = false;
  {
    // Nothing native holds the accessor or the objects after this scope.
    CefRefPtr<CefV8Accessor> accessor = new IdAccessor(&destroyed);
    for (int id : {1, 2}) {
      // Stores the objects as o1 and o2. The temporary wrapper ends with the statement, leaving
      // the global object as the holder.
      ASSERT_TRUE(global->SetValue("o" + std::to_string(id),
                                   CreateObjectWithId(accessor, id, "own"),
                                   V8_PROPERTY_ATTRIBUTE_NONE));
    }
  }
  cef_runtime::testing::CollectAllGarbage();
  EXPECT_FALSE(destroyed);
  // Both objects share one accessor, so the differing answers show that each access received its
  // own object.
  EXPECT_EQ("1,2",
            Eval("[o1.own, o2.own].join()")->GetStringValue().ToString());

  ASSERT_TRUE(global->DeleteValue("o1"));
  cef_runtime::testing::CollectAllGarbage();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(2, Eval("o2.own")->GetIntValue());

  // o2 was the last user of the accessor, so the next collection must release it.
  ASSERT_TRUE(global->DeleteValue("o2"));
  cef_runtime::testing::CollectAllGarbage();
  EXPECT_TRUE(destroyed);
}

// Sharing an accessor must not make objects share user data, memory counts or identity. The
// objects receive data at different moments to catch a mix-up between them.
TEST_F(V8ValueTest, UserDataStaysPerObjectWhenTheAccessorIsShared) {
  CefRefPtr<CefV8Value> global = context_->GetGlobal();
  bool destroyed = false;
  CefRefPtr<CefV8Accessor> accessor = new IdAccessor(&destroyed);
  CefRefPtr<CefV8Value> first = CreateObjectWithId(accessor, 1, "before");
  CefRefPtr<CefV8Value> second = CreateObjectWithId(accessor, 2, "before");
  CefRefPtr<Tag> first_tag = new Tag();
  CefRefPtr<Tag> second_tag = new Tag();

  ASSERT_TRUE(first->SetUserData(first_tag.get()));
  EXPECT_EQ(first_tag.get(), first->GetUserData().get());
  EXPECT_FALSE(second->GetUserData());
  // second gets a memory count before it gets user data, the reverse of the usual order. The 16
  // must still be there after SetUserData below.
  EXPECT_EQ(16, second->AdjustExternallyAllocatedMemory(16));
  EXPECT_EQ(0, first->GetExternallyAllocatedMemory());
  ASSERT_TRUE(second->SetUserData(second_tag.get()));
  EXPECT_EQ(first_tag.get(), first->GetUserData().get());
  EXPECT_EQ(second_tag.get(), second->GetUserData().get());
  EXPECT_EQ(16, second->GetExternallyAllocatedMemory());
  // An object made after them starts with nothing of its own.
  CefRefPtr<CefV8Value> third = CreateObjectWithId(accessor, 3, "before");
  EXPECT_TRUE(third->IsUserCreated());
  EXPECT_FALSE(third->GetUserData());
  EXPECT_EQ(0, third->GetExternallyAllocatedMemory());

  // Accessor properties made before and after an object got data of its
  // own both reach the accessor, with the right object.
  ASSERT_TRUE(first->SetValue("after", V8_ACCESS_CONTROL_DEFAULT,
                              V8_PROPERTY_ATTRIBUTE_NONE));
  EXPECT_EQ(1, first->GetValue("before")->GetIntValue());
  EXPECT_EQ(1, first->GetValue("after")->GetIntValue());
  EXPECT_EQ(2, second->GetValue("before")->GetIntValue());
  EXPECT_EQ(3, third->GetValue("before")->GetIntValue());

  // An object with data of its own keeps the accessor alive by itself.
  ASSERT_TRUE(global->SetValue("first", first, V8_PROPERTY_ATTRIBUTE_NONE));
  // The test gives up its own reference first, then the wrappers. After that the global object's
  // "first" is what keeps the accessor in use.
  accessor = nullptr;
  first = second = third = nullptr;
  cef_runtime::testing::CollectAllGarbage();
  EXPECT_FALSE(destroyed);
  EXPECT_EQ(
      "1,1",
      Eval("[first.before, first.after].join()")->GetStringValue().ToString());
  CefRefPtr<CefV8Value> kept = global->GetValue("first");
  ASSERT_TRUE(kept);
  EXPECT_EQ(first_tag.get(), kept->GetUserData().get());
  // This wrapper would keep the object alive through the collection below, so it has to go before
  // the property is deleted and the garbage collected.
  kept = nullptr;
  ASSERT_TRUE(global->DeleteValue("first"));
  cef_runtime::testing::CollectAllGarbage();
  EXPECT_TRUE(destroyed);
  // One reference is left on each tag, the test's own, so the collected objects released theirs.
  EXPECT_TRUE(first_tag->HasOneRef());
  EXPECT_TRUE(second_tag->HasOneRef());
}

// Answers every property with its label.
class LabelAccessor : public CefV8Accessor {
 public:
  // Keeps the pointer and does not copy the text, so the label must outlive the accessor. String
  // literals, as used below, do.
  explicit LabelAccessor(const char* label) : label_(label) {}
  bool Get(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> /*object*/,
           CefRefPtr<CefV8Value>& retval,
           CefString& /*exception*/) override {
    retval = CefV8Value::CreateString(label_);
    return true;
  }
  bool Set(const CefString& /*name*/,
           const CefRefPtr<CefV8Value> /*object*/,
           const CefRefPtr<CefV8Value> /*value*/,
           CefString& /*exception*/) override {
    return true;
  }

 private:
  const char* label_;
  IMPLEMENT_REFCOUNTING(LabelAccessor);
};

// Mixes two accessors with an optional interceptor. An object must behave according to its own
// pair, however many objects with other pairs were made in between.
TEST_F(V8ValueTest, ObjectsShareOnlyWithTheSameAccessorAndInterceptor) {
  CefRefPtr<CefV8Accessor> accessors[] = {new LabelAccessor("one"),
                                          new LabelAccessor("two")};
  CefRefPtr<CefV8Interceptor> interceptor = new MapInterceptor();
  // In making order: each pair first seen, then seen again after others.
  const struct {
    const char* name;
    // Index into accessors: 0 answers "one" and 1 answers "two".
    int accessor;
    bool intercepted;
  } kObjects[] = {
      {"one", 0, false},           {"two", 1, false},
      {"oneIntercepted", 0, true}, {"oneAgain", 0, false},
      {"twoIntercepted", 1, true}, {"oneInterceptedAgain", 0, true},
  };
  // All objects are made before the first is checked, so one that was disturbed by a later
  // creation would be found too.
  for (const auto& entry : kObjects) {
    CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(
        accessors[entry.accessor], entry.intercepted ? interceptor : nullptr);
    ASSERT_TRUE(object);
    // MapInterceptor declines the name "label", so on intercepted objects as well its reads reach
    // the accessor.
    ASSERT_TRUE(object->SetValue("label", V8_ACCESS_CONTROL_DEFAULT,
                                 V8_PROPERTY_ATTRIBUTE_NONE));
    ASSERT_TRUE(context_->GetGlobal()->SetValue(entry.name, object,
                                                V8_PROPERTY_ATTRIBUTE_NONE));
  }
  for (const auto& entry : kObjects) {
    const std::string name = entry.name;
    EXPECT_EQ(entry.accessor == 0 ? "one" : "two",
              Eval(name + ".label")->GetStringValue().ToString())
        << name;
    // The interceptor alone knows "magic". An object without one must read undefined, and 99 there
    // would mean that it was given another object's interceptor.
    CefRefPtr<CefV8Value> magic = Eval(name + ".magic");
    if (entry.intercepted)
      EXPECT_EQ(99, magic->GetIntValue()) << name;
    else
      EXPECT_TRUE(magic->IsUndefined()) << name;
  }
}

// No garbage collection is requested here, so releasing the context has to be enough to free the
// accessor.
TEST_F(V8ValueTest, ReleasingTheContextDropsASharedAccessor) {
  bool destroyed = false;
  CefRefPtr<CefV8Value> first, second;
  {
    // The local reference ends with this scope, and the two objects become the remaining users of
    // the accessor.
    CefRefPtr<CefV8Accessor> accessor = new IdAccessor(&destroyed);
    first = CreateObjectWithId(accessor, 1, "own");
    second = CreateObjectWithId(accessor, 2, "own");
  }
  // The context is left before it is released, and then the fixture's own reference to it is
  // dropped.
  ASSERT_TRUE(context_->Exit());
  host_->ReleaseContext(frame_);
  context_ = nullptr;
  // The wrappers still hold their objects; the accessor goes with the
  // context.
  EXPECT_TRUE(destroyed);
  EXPECT_FALSE(first->IsValid());
  EXPECT_FALSE(second->GetValue("own"));
}

// Gathers values of several kinds while the context is live, releases it, and then checks which
// ones can still be used.
TEST_F(V8ValueTest, ValuesTurnInvalidWhenTheirContextIsReleased) {
  CefRefPtr<CefV8Value> object = Eval("({a: 1})");
  CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(1);
  CefRefPtr<CefV8Value> function =
      CefV8Value::CreateFunction("f", new RecordingHandler());
  CefRefPtr<CefV8Value> number = Eval("5");
  CefRefPtr<CefV8Value> text = Eval("'t'");
  // A second reference, so that the context can still be questioned after context_ has been
  // cleared.
  CefRefPtr<CefV8Context> old_context = context_;
  EXPECT_TRUE(object->IsValid());
  ASSERT_TRUE(context_->Exit());
  host_->ReleaseContext(frame_);
  context_ = nullptr;

  EXPECT_FALSE(old_context->IsValid());
  EXPECT_FALSE(old_context->GetFrame());
  EXPECT_FALSE(old_context->Enter());
  EXPECT_FALSE(object->IsValid());
  EXPECT_FALSE(array->IsValid());
  EXPECT_FALSE(function->IsValid());
  // Calls on an invalid object fail quietly with a null result, and the array length falls back to
  // 0.
  EXPECT_FALSE(object->GetValue("a"));
  EXPECT_FALSE(function->ExecuteFunction(nullptr, {}));
  EXPECT_EQ(0, array->GetArrayLength());
  // Primitive values do not depend on a context.
  EXPECT_TRUE(number->IsValid());
  EXPECT_EQ(5, number->GetIntValue());
  EXPECT_EQ("t", text->GetStringValue().ToString());
  // Objects cannot be made without a context.
  EXPECT_FALSE(CefV8Value::CreateObject(nullptr, nullptr));
  EXPECT_FALSE(CefV8Value::CreateArray(1));
  EXPECT_FALSE(CefV8Value::CreateFunction("f", new RecordingHandler()));
  EXPECT_FALSE(frame_->GetV8Context());
}

TEST_F(V8ValueTest, WrappersAreCountedAndFreed) {
  // Taken as a baseline, because wrappers made before this test body may already be counted.
  const size_t before = cef_runtime::testing::LiveV8ValueCount();
  {
    // The block holds three wrappers: the int, the object, and the property value read from it.
    // Leaving the block frees them, and the count must return to the baseline.
    CefRefPtr<CefV8Value> a = CefV8Value::CreateInt(1);
    CefRefPtr<CefV8Value> b = Eval("({x: 1})");
    CefRefPtr<CefV8Value> c = b->GetValue("x");
    EXPECT_EQ(before + 3, cef_runtime::testing::LiveV8ValueCount());
  }
  EXPECT_EQ(before, cef_runtime::testing::LiveV8ValueCount());
}

// Calls made outside script (message handlers, tasks) run at the main
// thread's top level: a handle block is there for them, and none of them
// leaves a handle behind in the outermost scope.
TEST_F(V8ValueTest, TopLevelCallsLeaveNoHandlesBehind) {
  v8::Isolate* isolate = v8::Isolate::GetCurrent();
  ASSERT_NE(nullptr, isolate);
  // The baseline is measured before the loop, and every round is compared with this same number.
  const int before = v8::HandleScope::NumberOfHandles(isolate);
  EXPECT_GE(before, 1);
  CefRefPtr<RecordingHandler> handler =
      new RecordingHandler([](const CefString&, const CefV8ValueList& arguments,
                              CefRefPtr<CefV8Value>& retval, CefString&) {
        // Echoes its first argument, or gives null when there is none, so that the list is not
        // indexed while empty.
        retval = arguments.empty() ? CefV8Value::CreateNull() : arguments[0];
        return true;
      });
  // A handle left behind in each round would add up, and the round number in the message shows
  // when it first appeared.
  for (int round = 0; round < 3; ++round) {
    CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
    ASSERT_TRUE(object->SetValue("k", CefV8Value::CreateString("v"),
                                 V8_PROPERTY_ATTRIBUTE_NONE));
    EXPECT_EQ("v", object->GetValue("k")->GetStringValue().ToString());
    CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(2);
    ASSERT_TRUE(array->SetValue(1, CefV8Value::CreateDouble(2.5)));
    EXPECT_EQ(2.5, array->GetValue(1)->GetDoubleValue());
    CefRefPtr<CefV8Value> function =
        CefV8Value::CreateFunction("echo", handler.get());
    // Goes through a native call into the handler and back, so handles opened on either side are
    // covered by the count.
    CefRefPtr<CefV8Value> result =
        function->ExecuteFunction(nullptr, {CefV8Value::CreateInt(7)});
    ASSERT_TRUE(result);
    EXPECT_EQ(7, result->GetIntValue());
    EXPECT_TRUE(Eval("[1, 2, 3]")->IsArray());
    EXPECT_TRUE(CefV8Context::GetCurrentContext());
    // The wrappers of this round are still alive at this point. The count must match even so,
    // which means that holding a wrapper costs no handle in the outer scope.
    EXPECT_EQ(before, v8::HandleScope::NumberOfHandles(isolate)) << round;
  }
}

}  // namespace
}  // namespace cef_runtime_v8_test
