// Cost of the runtime's V8 layer beside raw V8 in the same run: creating and
// releasing an integer value, reading an object property, and calling a
// native function. Each pair runs in the same context; the runtime variant
// should cost at most twice its raw counterpart.
#include <benchmark/benchmark.h>
#include <v8.h>

#include "include/cef_v8.h"
#include "testing/renderer_test_host.h"

namespace {

// Times three operations, each written once against CefV8Value and once against the V8 API. Every
// benchmark goes through Env(), whose first use builds a host, a browser and a frame and enters
// the frame's context. That context is never exited, so the raw property and call variants pick it
// up from the isolate. Set-up stays ahead of the timed loops, and both native callbacks do no
// work, which leaves the call itself as the cost measured.
class TrueHandler : public CefV8Handler {
 public:
  bool Execute(const CefString& /*name*/,
               CefRefPtr<CefV8Value> /*object*/,
               const CefV8ValueList& /*arguments*/,
               CefRefPtr<CefV8Value>& /*retval*/,
               CefString& /*exception*/) override {
    // True reports the call as handled; retval stays unset, just as RawTrueCallback sets no return
    // value.
    return true;
  }
  IMPLEMENT_REFCOUNTING(TrueHandler);
};

void RawTrueCallback(const v8::FunctionCallbackInfo<v8::Value>& /*info*/) {}

// One browser, frame and entered context shared by every benchmark.
class Environment {
 public:
  Environment() : host_(nullptr) {
    host_.Start();
    browser_ = host_.CreateBrowser();
    frame_ = host_.CreateFrame(browser_, nullptr, "about:bench");
    context_ = frame_->GetV8Context();
    // Nothing calls Exit, so GetCurrentContext() in the raw benchmarks still finds this context.
    // The isolate is read afterwards, once one is current on this thread.
    context_->Enter();
    isolate_ = v8::Isolate::GetCurrent();
  }
  CefRefPtr<CefV8Context> context() const { return context_; }
  v8::Isolate* isolate() const { return isolate_; }

 private:
  cef_runtime::testing::RendererTestHost host_;
  CefRefPtr<CefBrowser> browser_;
  CefRefPtr<CefFrame> frame_;
  CefRefPtr<CefV8Context> context_;
  v8::Isolate* isolate_;
};

Environment& Env() {
  // Never deleted, so its destructor does not run at process exit; the function-local static
  // delays the set-up until a benchmark first asks.
  static Environment* environment = new Environment();
  return *environment;
}

void BM_IntCreateRelease_Runtime(benchmark::State& state) {
  // Called only for its effect: if a filter selects just this benchmark, nothing else has entered
  // a context.
  Env();
  for (auto _ : state) {
    CefRefPtr<CefV8Value> value = CefV8Value::CreateInt(-5);
    benchmark::DoNotOptimize(value.get());
  }
}
BENCHMARK(BM_IntCreateRelease_Runtime);

void BM_IntCreateRelease_RawV8(benchmark::State& state) {
  v8::Isolate* isolate = Env().isolate();
  for (auto _ : state) {
    // One scope per pass frees that pass's handle; a single scope around the loop would gather
    // another handle with each iteration.
    v8::HandleScope scope(isolate);
    v8::Local<v8::Integer> value = v8::Integer::New(isolate, -5);
    benchmark::DoNotOptimize(*value);
  }
}
BENCHMARK(BM_IntCreateRelease_RawV8);

void BM_ObjectGetValue_Runtime(benchmark::State& state) {
  Env();
  CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
  object->SetValue("name", CefV8Value::CreateBool(true),
                   V8_PROPERTY_ATTRIBUTE_NONE);
  const CefString key("name");
  for (auto _ : state) {
    CefRefPtr<CefV8Value> value = object->GetValue(key);
    benchmark::DoNotOptimize(value.get());
  }
}
BENCHMARK(BM_ObjectGetValue_Runtime);

void BM_ObjectGetValue_RawV8(benchmark::State& state) {
  v8::Isolate* isolate = Env().isolate();
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  // Held as a Global, so each pass also pays for making a local handle with Get(); the key string
  // is likewise created anew inside the loop.
  v8::Global<v8::Object> object(isolate, v8::Object::New(isolate));
  object.Get(isolate)
      ->Set(context, v8::String::NewFromUtf8Literal(isolate, "name"),
            v8::True(isolate))
      .Check();
  for (auto _ : state) {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Value> value =
        object.Get(isolate)
            ->Get(context, v8::String::NewFromUtf8Literal(isolate, "name"))
            .ToLocalChecked();
    benchmark::DoNotOptimize(*value);
  }
}
BENCHMARK(BM_ObjectGetValue_RawV8);

void BM_FunctionCall_Runtime(benchmark::State& state) {
  CefRefPtr<CefV8Context> context = Env().context();
  CefRefPtr<CefV8Value> function =
      CefV8Value::CreateFunction("name", new TrueHandler());
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  // Empty, like the raw call's argument count of 0; both variants pass the global object as
  // receiver.
  const CefV8ValueList arguments;
  for (auto _ : state) {
    CefRefPtr<CefV8Value> result = function->ExecuteFunction(global, arguments);
    benchmark::DoNotOptimize(result.get());
  }
}
BENCHMARK(BM_FunctionCall_Runtime);

void BM_FunctionCall_RawV8(benchmark::State& state) {
  v8::Isolate* isolate = Env().isolate();
  v8::HandleScope outer(isolate);
  v8::Local<v8::Context> context = isolate->GetCurrentContext();
  v8::Global<v8::Function> function(
      isolate, v8::Function::New(context, &RawTrueCallback).ToLocalChecked());
  v8::Global<v8::Object> global(isolate, context->Global());
  for (auto _ : state) {
    v8::HandleScope scope(isolate);
    v8::Local<v8::Value> result =
        function.Get(isolate)
            ->Call(context, global.Get(isolate), 0, nullptr)
            .ToLocalChecked();
    benchmark::DoNotOptimize(*result);
  }
}
BENCHMARK(BM_FunctionCall_RawV8);

}  // namespace

BENCHMARK_MAIN();
