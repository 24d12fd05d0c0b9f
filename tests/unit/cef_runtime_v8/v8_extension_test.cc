// Native extensions: `native function` declarations reach the handler in
// every context made after registration.
#include "include/cef_v8.h"
#include "tests/unit/cef_runtime_v8/test_support.h"

namespace cef_runtime_v8_test {
namespace {

// Registers extension scripts and checks that their native functions reach a C++ handler with
// arguments, calling frame and exception text intact. The script below wraps each native function
// in a method of testExt; a call goes from the page's script through the wrapper to
// ExtensionHandler, which records it and answers. EvalText turns a result or an error into a
// string that the tests can compare. Extensions have to be registered before a frame is created,
// because its context picks them up when it is made.
const char kExtensionCode[] =
    "var testExt;\n"
    "if (!testExt) testExt = {};\n"
    "(function() {\n"
    "  testExt.call = function() {\n"
    "    native function call();\n"
    "    return call.apply(this, arguments);\n"
    "  };\n"
    "  testExt.fail = function(m) {\n"
    "    native function fail();\n"
    "    return fail(m);\n"
    "  };\n"
    "  testExt.label = '\xC3\xA9t\xC3\xA9';\n"
    "})();\n";

// One recorded call. Arguments are kept as text so that strings and integers fit in one vector.
struct Call {
  std::string name;
  std::vector<std::string> arguments;
  int64 frame_id;
};

class ExtensionHandler : public CefV8Handler {
 public:
  // Records the call first and then answers by name, so a failing call is recorded as well.
  // Arguments that are not strings are read as integers: 7 becomes "7".
  bool Execute(const CefString& name,
               CefRefPtr<CefV8Value> /*object*/,
               const CefV8ValueList& arguments,
               CefRefPtr<CefV8Value>& retval,
               CefString& exception) override {
    Call call{name.ToString(), {}, -1};
    for (const auto& argument : arguments) {
      call.arguments.push_back(argument->IsString()
                                   ? argument->GetStringValue().ToString()
                                   : std::to_string(argument->GetIntValue()));
    }
    CefRefPtr<CefV8Context> current = CefV8Context::GetCurrentContext();
    // Both checks guard the identifier; without a current context or a frame the record keeps -1.
    if (current && current->GetFrame())
      call.frame_id = current->GetFrame()->GetIdentifier();
    calls.push_back(call);
    // The handler still returns true, meaning the call was handled; it is the exception text that
    // makes the script throw.
    if (call.name == "fail") {
      exception = call.arguments.empty() ? "" : call.arguments[0];
      return true;
    }
    // Returning the argument count lets the script's result show how many arguments arrived.
    retval = CefV8Value::CreateInt(static_cast<int>(arguments.size()));
    return true;
  }
  std::vector<Call> calls;
  IMPLEMENT_REFCOUNTING(ExtensionHandler);
};

// Errors get the prefix "exception: ", which keeps them apart from ordinary string results.
// Results that are not strings are read as integers, so the helper suits only scripts that yield
// one or the other.
std::string EvalText(CefRefPtr<CefFrame> frame, const std::string& code) {
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  if (!frame->GetV8Context()->Eval(code, "", 1, result, exception))
    return "exception: " + exception->GetMessage().ToString();
  if (result->IsString())
    return result->GetStringValue().ToString();
  return std::to_string(result->GetIntValue());
}

TEST(V8ExtensionTest, NativeFunctionsReachTheHandlerInEveryContext) {
  cef_runtime::testing::RendererTestHost host(nullptr);
  host.Start();
  CefRefPtr<CefBrowser> browser = host.CreateBrowser();
  // Created before the registration on purpose, to serve as the counterexample further down.
  CefRefPtr<CefFrame> early = host.CreateFrame(browser, nullptr, "about:a");

  CefRefPtr<ExtensionHandler> handler = new ExtensionHandler();
  ASSERT_TRUE(CefRegisterExtension("v8/test_ext", kExtensionCode, handler));
  // A name can be registered once: the second attempt fails even though its code differs. An empty
  // name is refused too.
  EXPECT_FALSE(CefRegisterExtension("v8/test_ext", "var other;", handler));
  EXPECT_FALSE(CefRegisterExtension("", "var nameless;", handler));

  // A context made before the registration does not get the extension.
  EXPECT_EQ("undefined", EvalText(early, "typeof testExt"));

  CefRefPtr<CefFrame> first = host.CreateFrame(browser, nullptr, "about:b");
  CefRefPtr<CefFrame> second = host.CreateFrame(browser, first, "about:c");
  struct {
    CefRefPtr<CefFrame> frame;
    const char* argument;
  } contexts[] = {{first, "one"}, {second, "two"}};
  for (auto& c : contexts) {
    SCOPED_TRACE(c.argument);
    // Both frames share one handler, so the calls of the previous round are dropped before
    // counting.
    handler->calls.clear();
    // The wrapper forwards its arguments with apply, so all three arrive and the handler answers
    // 3.
    EXPECT_EQ("3", EvalText(c.frame, std::string("testExt.call(7, '") +
                                         c.argument + "', 'x')"));
    ASSERT_EQ(1u, handler->calls.size());
    EXPECT_EQ("call", handler->calls[0].name);
    EXPECT_EQ((std::vector<std::string>{"7", c.argument, "x"}),
              handler->calls[0].arguments);
    // Ties the call to the frame whose script made it, although the handler is the same object for
    // both.
    EXPECT_EQ(c.frame->GetIdentifier(), handler->calls[0].frame_id);

    // The handler's exception text is thrown as an Error with that message.
    EXPECT_EQ("Error|Invalid method arguments",
              EvalText(c.frame,
                       "(function() { try { testExt.fail('Invalid method "
                       "arguments'); return 'none'; } catch (e) {"
                       " return e.name + '|' + e.message; } })()"));
    // Without a catch the error ends the Eval, and V8 puts "Uncaught Error: " before the handler's
    // text.
    EXPECT_EQ("exception: Uncaught Error: uncaught text",
              EvalText(c.frame, "testExt.fail('uncaught text')"));
    // Non-ASCII text of the extension source survives.
    EXPECT_EQ("\xC3\xA9t\xC3\xA9", EvalText(c.frame, "testExt.label"));
  }
  // Native functions exist only inside the scope that declares them.
  EXPECT_EQ("undefined", EvalText(first, "typeof call"));
  host.DestroyBrowser(browser);
}

TEST(V8ExtensionTest, BrokenExtensionDoesNotBreakContexts) {
  cef_runtime::testing::RendererTestHost host(nullptr);
  host.Start();
  // Registration succeeds although the source is not valid script, so a true result says nothing
  // about whether the code will run.
  ASSERT_TRUE(CefRegisterExtension("v8/broken", "this is not ( script",
                                   new ExtensionHandler()));
  // Registered after the broken one, so it also shows that one failing extension does not keep a
  // later one out of the context.
  ASSERT_TRUE(CefRegisterExtension("v8/fine", "var fineExt = 42;",
                                   new ExtensionHandler()));
  CefRefPtr<CefBrowser> browser = host.CreateBrowser();
  CefRefPtr<CefFrame> frame = host.CreateFrame(browser, nullptr, "about:x");
  ASSERT_TRUE(frame);
  // A top-level var of an extension becomes a global of the page, readable by its plain name.
  EXPECT_EQ("42", EvalText(frame, "fineExt"));
  host.DestroyBrowser(browser);
}

}  // namespace
}  // namespace cef_runtime_v8_test
