// Fuzzes the native functions of the bridge: random function names (the
// seven, near misses and arbitrary text) with random argument lists of every
// V8 kind (numbers, strings, booleans, null, undefined, nested arrays,
// objects, functions, dates), inside and outside a frame's context. Nothing
// may crash or escape; a string echoed through "castle" must reach the
// page's receiver unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "bridge/trigger_handler.h"
#include "testing/renderer_test_host.h"
#include "tests/support/bridge_renderer_app.h"
#include "tests/support/scratch_install.h"

namespace {

// A handler for functions the fuzzer passes as arguments; never called by
// the bridge, which treats functions as untransferable.
class NoopHandler : public CefV8Handler {
 public:
  bool Execute(const CefString&,
               CefRefPtr<CefV8Value>,
               const CefV8ValueList&,
               CefRefPtr<CefV8Value>&,
               CefString&) override {
    // False tells CEF that the call was not handled.
    return false;
  }

 private:
  IMPLEMENT_REFCOUNTING(NoopHandler);
};

const char* const kNames[] = {"onEvent",
                              "quit",
                              "castle",
                              "getPlatformInfo",
                              "addReadinessTests",
                              "getSavedReadiness",
                              "parseSecurityDetails",
                              "OnEvent",
                              "Castle",
                              "getplatforminfo",
                              "emit",
                              "",
                              "onEvent\0",
                              "castle "};

// The index drawn in LLVMFuzzerTestOneInput runs from 0 to 4, so it must change together with the
// length of this list.
const char* const kEventNames[] = {"UpdateConfig", "DoSendLogs",
                                   "SecurityDetails", "bounce", "Other"};

// `emit` keeps only its latest call, as [event, payload], in the global `last`; the castle check
// reads the payload back as last[1].
const char kReceiver[] =
    "var App = {attributes: {}}; var last = null;"
    "var QOR = {eventBridge: {receiver: {"
    "  register: function() {},"
    "  emit: function(e, p) { last = [e, p]; }}}};";

// Filled once by LLVMFuzzerInitialize and shared by all inputs, so page state that one input
// changes stays visible to the next unless it is reset.
struct World {
  cef_runtime::testing::RendererTestHost* host = nullptr;
  CefRefPtr<CefBrowser> browser;
  CefRefPtr<CefFrame> main;
  CefRefPtr<CefV8Context> context;
  CefRefPtr<CefV8Handler> noop;
};

World& GetWorld() {
  static World world;
  return world;
}

// Runs script in the shared page context and gives null when it fails; the exception itself is
// dropped. The context must already be set.
CefRefPtr<CefV8Value> Eval(const std::string& code) {
  CefRefPtr<CefV8Value> retval;
  CefRefPtr<CefV8Exception> exception;
  if (!GetWorld().context->Eval(code, "fuzz://bridge", 1, retval, exception))
    return nullptr;
  return retval;
}

// Builds one argument from the fuzz data, recursing for arrays and objects. `depth` bounds the
// nesting: a call with 3 can hold values built with 2, 1 and 0, and containers at 0 are empty. The
// largest tree therefore has 4 + 16 + 64 = 84 values below its root. Once the data runs out, each
// draw gives its minimum, so further values become the integer 0. The caller must have entered a
// V8 context, which arrays, objects, functions and dates need.
CefRefPtr<CefV8Value> RandomValue(FuzzedDataProvider& data, int depth) {
  switch (data.ConsumeIntegralInRange<int>(0, 11)) {
    case 0:
      return CefV8Value::CreateInt(data.ConsumeIntegral<int32_t>());
    case 1:
      return CefV8Value::CreateUInt(data.ConsumeIntegral<uint32_t>());
    case 2:
      return CefV8Value::CreateDouble(data.ConsumeFloatingPoint<double>());
    case 3:
      return CefV8Value::CreateString(data.ConsumeRandomLengthString(64));
    case 4:
      return CefV8Value::CreateBool(data.ConsumeBool());
    case 5:
      return CefV8Value::CreateNull();
    case 6:
      return CefV8Value::CreateUndefined();
    case 7: {
      const int length = data.ConsumeIntegralInRange<int>(0, depth > 0 ? 4 : 0);
      CefRefPtr<CefV8Value> array = CefV8Value::CreateArray(length);
      for (int i = 0; i < length; ++i)
        array->SetValue(i, RandomValue(data, depth - 1));
      return array;
    }
    case 8: {
      CefRefPtr<CefV8Value> object = CefV8Value::CreateObject(nullptr, nullptr);
      const int members =
          data.ConsumeIntegralInRange<int>(0, depth > 0 ? 3 : 0);
      for (int i = 0; i < members; ++i) {
        // Random keys may be empty or repeat; a repeated key replaces the earlier member, so the
        // object can end up with fewer than `members` properties.
        object->SetValue(data.ConsumeRandomLengthString(8),
                         RandomValue(data, depth - 1),
                         V8_PROPERTY_ATTRIBUTE_NONE);
      }
      return object;
    }
    case 9:
      return CefV8Value::CreateFunction("fuzzFunction", GetWorld().noop);
    case 10: {
      CefTime time;
      time.year = data.ConsumeIntegralInRange<int>(1601, 3000);
      time.month = data.ConsumeIntegralInRange<int>(1, 12);
      // Stopping at 28 keeps every drawn combination a real date, February included.
      time.day_of_month = data.ConsumeIntegralInRange<int>(1, 28);
      return CefV8Value::CreateDate(time);
    }
    default: {
      // A value made by script, e.g. a JSON text or an array of tests.
      const char* const kScripts[] = {
          "'{\"schoolName\": \"x\"}'",
          "'[]'",
          "[{id: 1}, {id: 2}]",
          "({toString: function() { return 'UpdateConfig'; }})",
          "new Date(NaN)",
          "[[[[]]]]",
          "Symbol('s')",
          "-0",
          "NaN",
          "1e300",
          "'\\u2028</script>'"};
      // The range is inclusive, hence the -1: eleven scripts give indexes 0 to 10.
      const size_t index = data.ConsumeIntegralInRange<size_t>(
          0, sizeof(kScripts) / sizeof(kScripts[0]) - 1);
      CefRefPtr<CefV8Value> value = Eval(kScripts[index]);
      // A script that yields no value becomes undefined, so the argument list gets no null
      // reference from here.
      return value ? value : CefV8Value::CreateUndefined();
    }
  }
}

}  // namespace

// The order matters: the host must run before it can create the browser, the frame needs the
// browser, and the context comes from the frame. `noop` must exist before RandomValue builds a
// function, and the receiver is installed last because Eval uses the context.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Readiness checks write probe files into the installation: give them a
  // scratch one, removed when the run ends.
  // Without one the checks report a missing folder, which is fine.
  qor_test::UseScratchInstallUntilExit("qor-bridge-fuzz");
  World& world = GetWorld();
  world.host = new cef_runtime::testing::RendererTestHost(
      qor_test::MakeBridgeRendererApp());
  world.host->Start();
  world.browser = world.host->CreateBrowser();
  world.main =
      world.host->CreateFrame(world.browser, nullptr, "file:///fuzz.html");
  world.context = world.main->GetV8Context();
  world.noop = new NoopHandler();
  Eval(kReceiver);
  return 0;
}

// Runs one input: draws a name and arguments, calls a new handler directly, then aborts if a
// promised outcome is broken. The order of the draws decides what the bytes mean, so changing it
// gives saved inputs a different meaning.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  World& world = GetWorld();
  FuzzedDataProvider data(bytes, size);
  std::string name;
  const size_t name_count = sizeof(kNames) / sizeof(kNames[0]);
  // The upper bound is one past the last index on purpose: with 14 names, picks 0 to 13 take a
  // listed name and 14 asks for random text.
  const size_t pick = data.ConsumeIntegralInRange<size_t>(0, name_count);
  name = pick < name_count ? kNames[pick] : data.ConsumeRandomLengthString(16);
  const bool inside = data.ConsumeProbability<float>() < 0.9f;

  // Entered even for the outside case, because the arguments can only be built within a context.
  if (!world.context->Enter())
    abort();
  CefV8ValueList arguments;
  const int count = data.ConsumeIntegralInRange<int>(0, 4);
  for (int i = 0; i < count; ++i) {
    if (i == 0 && name == "onEvent" && data.ConsumeBool()) {
      arguments.push_back(CefV8Value::CreateString(
          kEventNames[data.ConsumeIntegralInRange<size_t>(0, 4)]));
    } else {
      arguments.push_back(RandomValue(data, 3));
    }
  }
  // Leaves before the call, so Execute runs with the finished arguments but no entered context.
  // Together with the exit after the call, each path leaves exactly once.
  if (!inside)
    world.context->Exit();

  // Clears the previous input's echo, which could otherwise pass for this one's.
  Eval("last = null");
  CefRefPtr<TriggerHandler> handler = new TriggerHandler();
  CefRefPtr<CefV8Value> retval;
  CefString exception;
  // Called without going through script, so names that no page function carries and a null
  // receiver object reach the dispatch too.
  const bool handled =
      handler->Execute(name, nullptr, arguments, retval, exception);
  if (inside)
    world.context->Exit();

  // Outcomes the dispatch promises whatever the input.
  if (!handled && !exception.empty())
    abort();
  // Only "getSavedReadiness" may hand back a value; a result under another name is a failure.
  if (retval && name != "getSavedReadiness")
    abort();
  if (inside && name == "castle" && !arguments.empty() &&
      arguments[0]->IsString()) {
    // Taken from the V8 value and not from the fuzz bytes, so changes made while creating the
    // string do not count as changes by the bridge.
    const std::string sent = arguments[0]->GetStringValue().ToString();
    CefRefPtr<CefV8Value> got = Eval("last && last[1]");
    // An empty string must arrive as undefined, any other as an equal string: "ab" needs "ab". If
    // emit did not run, `last` is still null, which fails both cases.
    const bool same = sent.empty() ? (got && got->IsUndefined())
                                   : (got && got->IsString() &&
                                      got->GetStringValue().ToString() == sent);
    if (!same) {
      std::fprintf(stderr, "castle payload changed on its way: [%s]\n",
                   sent.c_str());
      abort();
    }
  }
  // The host outlives the input, so messages left here would carry over into the following runs.
  world.host->ClearSentMessages();
  return 0;
}
