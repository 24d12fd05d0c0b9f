// Cloning a value from one context into another, as postMessage does: what
// arrives is an object of the receiver's realm with the sender's data, and
// what cannot be cloned (functions, symbols, windows, DOM nodes) is refused
// with a reason.
#include "script/structured_clone.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "script/page_snapshot_loader.h"
#include "v8/v8_runtime.h"

namespace cef_runtime {
namespace {

// The runtime's isolate, started from the page snapshot as in the renderer.
v8::Isolate* RuntimeIsolate() {
  UsePageSnapshot();
  return V8Runtime::Get()->isolate();
}

class StructuredCloneTest : public ::testing::Test {
 protected:
  StructuredCloneTest()
      : isolate_(RuntimeIsolate()),
        scope_(isolate_),
        sender_(v8::Context::New(isolate_)),
        receiver_(v8::Context::New(isolate_)) {}

  v8::Local<v8::Value> Run(v8::Local<v8::Context> context,
                           const std::string& code) {
    v8::Context::Scope entered(context);
    v8::Local<v8::Value> result;
    EXPECT_TRUE(
        v8::Script::Compile(
            context,
            v8::String::NewFromUtf8(isolate_, code.c_str()).ToLocalChecked())
            .ToLocalChecked()
            ->Run(context)
            .ToLocal(&result))
        << code;
    return result;
  }

  // Clones `expression` (evaluated by the sender) into the receiver, where
  // `check` (a function of the clone) describes it; "refused: WHY" when it
  // could not be cloned.
  std::string CloneAndCheck(const std::string& expression,
                            const std::string& check) {
    v8::Local<v8::Value> value = Run(sender_, "(" + expression + ")");
    std::vector<uint8_t> data;
    std::string error;
    {
      v8::Context::Scope entered(sender_);
      if (!SerializeForClone(isolate_, sender_, value, &data, &error))
        return "refused: " + error;
    }
    v8::Context::Scope entered(receiver_);
    v8::Local<v8::Value> clone;
    if (!DeserializeClone(isolate_, receiver_, data).ToLocal(&clone))
      return "unreadable";
    v8::Local<v8::Value> describe = Run(receiver_, "(" + check + ")");
    v8::Local<v8::Value> description;
    if (!describe.As<v8::Function>()
             ->Call(receiver_, receiver_->Global(), 1, &clone)
             .ToLocal(&description)) {
      return "check threw";
    }
    v8::String::Utf8Value text(isolate_, description);
    return *text ? *text : "";
  }

  v8::Isolate* isolate_;
  v8::HandleScope scope_;
  v8::Local<v8::Context> sender_;
  v8::Local<v8::Context> receiver_;
};

TEST_F(StructuredCloneTest, DataArrivesAsObjectsOfTheReceiver) {
  const struct {
    const char* name;
    const char* expression;
    const char* check;
    const char* expected;
  } kCases[] = {
      {"json", "{a: 1, b: [true, null, 'x'], c: {d: 2.5}}",
       "v => JSON.stringify(v) + ' ' + (v instanceof Object)",
       "{\"a\":1,\"b\":[true,null,\"x\"],\"c\":{\"d\":2.5}} true"},
      {"string", "'text'", "v => typeof v + ' ' + v", "string text"},
      {"date", "new Date(86400000)",
       "v => (v instanceof Date) + ' ' + v.getTime()", "true 86400000"},
      {"map and set", "new Map([['k', new Set([1, 2])]])",
       "v => (v instanceof Map) + ' ' + (v.get('k') instanceof Set) + ' ' + "
       "v.get('k').size",
       "true true 2"},
      {"cycle", "(() => { const o = {n: 1}; o.self = o; return o; })()",
       "v => (v.self === v) + ' ' + v.n", "true 1"},
      {"class instance", "new (class Point { constructor() { this.x = 3; } })",
       "v => (Object.getPrototypeOf(v) === Object.prototype) + ' ' + v.x",
       "true 3"},
      {"node-like names in a map", "new Map([['nodeType', 1]])",
       "v => v.get('nodeType')", "1"},
  };
  for (const auto& test : kCases) {
    EXPECT_EQ(CloneAndCheck(test.expression, test.check), test.expected)
        << test.name;
  }
}

TEST_F(StructuredCloneTest, WhatCannotBeClonedIsRefusedWithAReason) {
  const struct {
    const char* name;
    const char* expression;
  } kCases[] = {
      {"function", "() => 1"},
      {"symbol", "Symbol('s')"},
      {"function in an object", "{call: function() {}}"},
      {"window", "globalThis"},
  };
  for (const auto& test : kCases) {
    const std::string outcome = CloneAndCheck(test.expression, "v => 'kept'");
    EXPECT_EQ(outcome.rfind("refused: ", 0), 0u)
        << test.name << ": " << outcome;
    EXPECT_GT(outcome.size(), std::string("refused: ").size()) << test.name;
  }
  // The DOM library's nodes (own nodeType and ownerDocument), also deep
  // inside arrays and plain objects.
  for (const char* node :
       {"{nodeType: 1, ownerDocument: null}",
        "{list: [1, {inner: {nodeType: 3, ownerDocument: {}}}]}"}) {
    EXPECT_EQ(CloneAndCheck(node, "v => 'kept'"),
              "refused: a DOM node could not be cloned")
        << node;
  }
}

}  // namespace
}  // namespace cef_runtime
