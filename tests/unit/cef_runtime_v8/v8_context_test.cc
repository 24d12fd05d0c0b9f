// CefV8Context: current/entered context, Enter/Exit, Eval results and
// errors, stack traces.
#include <vector>

#include "include/cef_v8.h"
#include "tests/unit/cef_runtime_v8/test_support.h"

namespace cef_runtime_v8_test {
namespace {

// Checks which V8 context is current and which is entered while contexts are entered, left and
// called across frames, and then what Eval and stack traces report. The fixture enters context_
// before each test and exits it afterwards, so a test has to hand it back entered once. What can
// only be seen while script runs is captured by lambdas inside a RecordingHandler, stored in
// locals by reference, and checked once Eval has returned.
class V8ContextTest : public ContextTest {};

TEST_F(V8ContextTest, CurrentContextFollowsEnterAndExit) {
  // Holds without any call in this test, since SetUp has entered context_ already.
  EXPECT_TRUE(CefV8Context::InContext());
  CefRefPtr<CefV8Context> current = CefV8Context::GetCurrentContext();
  ASSERT_TRUE(current);
  EXPECT_TRUE(current->IsSame(context_));
  EXPECT_TRUE(CefV8Context::GetEnteredContext()->IsSame(context_));
  EXPECT_EQ(browser_->GetIdentifier(), current->GetBrowser()->GetIdentifier());
  EXPECT_EQ(frame_->GetIdentifier(), current->GetFrame()->GetIdentifier());

  // A child frame in the same browser, but with a context of its own.
  CefRefPtr<CefFrame> other = host_->CreateFrame(browser_, frame_, "about:o");
  CefRefPtr<CefV8Context> other_context = other->GetV8Context();
  EXPECT_FALSE(other_context->IsSame(context_));
  // The entered contexts now form a stack with context_ below and other_context on top; only the
  // top one can be left.
  ASSERT_TRUE(other_context->Enter());
  EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(other_context));
  // Leaving in the wrong order is refused.
  EXPECT_FALSE(context_->Exit());
  EXPECT_TRUE(other_context->Exit());
  // Each Enter allows one Exit, so a second one fails and leaves context_ in place below.
  EXPECT_FALSE(other_context->Exit());
  EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(context_));
}

TEST_F(V8ContextTest, ExitFromScriptLeavesOnlyWhatTheHandlerEntered) {
  CefRefPtr<CefFrame> other = host_->CreateFrame(browser_, frame_, "about:o");
  CefRefPtr<CefV8Context> other_context = other->GetV8Context();
  ASSERT_TRUE(other_context);
  // Filled in the order of the calls in the handler, so the position of a wrong value tells which
  // step failed.
  std::vector<bool> results;
  CefRefPtr<RecordingHandler> handler =
      new RecordingHandler([&](const CefString&, const CefV8ValueList&,
                               CefRefPtr<CefV8Value>&, CefString&) {
        // The test context is entered below the script that runs now: it
        // cannot be left from here.
        results.push_back(context_->Exit());
        // A handler may enter another context while script runs, as long as it leaves it again
        // before returning.
        results.push_back(other_context->Enter());
        results.push_back(
            CefV8Context::GetCurrentContext()->IsSame(other_context));
        results.push_back(other_context->Exit());
        return true;
      });
  // Stored on the global object so that the script can find the function by name.
  ASSERT_TRUE(context_->GetGlobal()->SetValue(
      "probe", CefV8Value::CreateFunction("probe", handler.get()),
      V8_PROPERTY_ATTRIBUTE_NONE));
  Eval("probe()");
  // The single false is the refused Exit of the test context; the three true values are Enter, the
  // current-context check and Exit for the other frame.
  EXPECT_EQ((std::vector<bool>{false, true, true, true}), results);
  // The test context is still entered, and leaves normally afterwards.
  EXPECT_TRUE(CefV8Context::GetCurrentContext()->IsSame(context_));
  // One Exit succeeds and the next fails, which shows that the context was still entered exactly
  // once: the refused call in the handler took nothing off.
  EXPECT_TRUE(context_->Exit());
  EXPECT_FALSE(context_->Exit());
  // Entered again so that the Exit in TearDown has an Enter to match.
  EXPECT_TRUE(context_->Enter());
}

// A function of one frame called by another frame's script: the current
// context is the function's frame, the entered one the frame whose script
// runs, in both directions.
TEST_F(V8ContextTest, CallAcrossFramesEntersTheCallersContext) {
  CefRefPtr<CefFrame> other = host_->CreateFrame(browser_, frame_, "about:o");
  CefRefPtr<CefV8Context> other_context = other->GetV8Context();
  ASSERT_TRUE(other_context);
  CefRefPtr<CefV8Context> current;
  CefRefPtr<CefV8Context> entered;
  CefRefPtr<RecordingHandler> handler =
      new RecordingHandler([&](const CefString&, const CefV8ValueList&,
                               CefRefPtr<CefV8Value>&, CefString&) {
        current = CefV8Context::GetCurrentContext();
        entered = CefV8Context::GetEnteredContext();
        return true;
      });
  // A function belongs to the context that is current when it is created, so the other context is
  // entered just around CreateFunction.
  ASSERT_TRUE(other_context->Enter());
  CefRefPtr<CefV8Value> other_probe =
      CefV8Value::CreateFunction("probe", handler.get());
  ASSERT_TRUE(other_context->Exit());
  // Created after the Exit, so this one belongs to the test frame. Both functions share one
  // handler, and only their contexts differ.
  CefRefPtr<CefV8Value> own_probe =
      CefV8Value::CreateFunction("probe", handler.get());
  // Storing the function under another frame's global does not change the context it belongs to.
  ASSERT_TRUE(context_->GetGlobal()->SetValue("otherProbe", other_probe,
                                              V8_PROPERTY_ATTRIBUTE_NONE));

  Eval("otherProbe()");
  // Both are null until the handler runs, so this catches a call that never reached it.
  ASSERT_TRUE(current && entered);
  EXPECT_TRUE(current->IsSame(other_context));
  EXPECT_TRUE(entered->IsSame(context_));

  // The other way round: the other frame's script calls this frame's probe.
  ASSERT_TRUE(other_context->Enter());
  ASSERT_TRUE(other_context->GetGlobal()->SetValue("ownProbe", own_probe,
                                                   V8_PROPERTY_ATTRIBUTE_NONE));
  // Left before Eval, so the entered context seen by the handler comes from Eval itself and not
  // from a leftover Enter.
  ASSERT_TRUE(other_context->Exit());
  CefRefPtr<CefV8Value> retval;
  CefRefPtr<CefV8Exception> exception;
  ASSERT_TRUE(
      other_context->Eval("ownProbe()", "about:o", 1, retval, exception));
  // The values were not reset, but those from the first call are exactly the reverse, so these
  // checks fail if the handler did not run again.
  EXPECT_TRUE(current->IsSame(context_));
  EXPECT_TRUE(entered->IsSame(other_context));
}

TEST_F(V8ContextTest, EvalReturnsResultsAndErrors) {
  struct Case {
    const char* code;
    int start_line;
    bool ok;
    // Read only for failing rows, as is the line below.
    const char* message;
    int line;
  } cases[] = {
      {"1 + 1", 1, true, "", 0},
      {"var a = 1;\nundefinedThing();", 1, false,
       "Uncaught ReferenceError: undefinedThing is not defined", 2},
      {"\n\nthrow new Error('at three')", 10, false, "Uncaught Error: at three",
       12},
      {"function (", 1, false,
       "Uncaught SyntaxError: Function statements "
       "require a function name",
       1},
      {"throw 'plain'", 0, false, "Uncaught plain", 1},
  };
  for (const Case& c : cases) {
    // Adds the row's code to a failure message, since the assertions are the same for all rows.
    SCOPED_TRACE(c.code);
    CefRefPtr<CefV8Value> result;
    CefRefPtr<CefV8Exception> exception;
    EXPECT_EQ(c.ok, context_->Eval(c.code, "http://x/e.js", c.start_line,
                                   result, exception));
    if (c.ok) {
      ASSERT_TRUE(result);
      EXPECT_FALSE(exception);
      // The value is fixed, so any further succeeding row must also evaluate to 2.
      EXPECT_EQ(2, result->GetIntValue());
      continue;
    }
    // A failed Eval leaves the result null and sets the exception; success does the reverse.
    EXPECT_FALSE(result);
    ASSERT_TRUE(exception);
    EXPECT_EQ(c.message, exception->GetMessage().ToString());
    EXPECT_EQ(c.line, exception->GetLineNumber());
    EXPECT_EQ("http://x/e.js", exception->GetScriptResourceName().ToString());
  }
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  // Empty code counts as a failure and still yields an exception object.
  EXPECT_FALSE(context_->Eval("", "", 1, result, exception));
  ASSERT_TRUE(exception);
  // The error's source line and columns point at the fault.
  EXPECT_FALSE(context_->Eval("var ok = 1;\n  missing.call();", "", 1, result,
                              exception));
  // The source line keeps its indentation, and the column counts from zero: two spaces come before
  // "missing", so it starts at column 2.
  EXPECT_EQ("  missing.call();", exception->GetSourceLine().ToString());
  EXPECT_EQ(2, exception->GetStartColumn());
}

TEST_F(V8ContextTest, StackTraceOfTheRunningScript) {
  // Stays at -1 if the handler never runs or gets no trace, which the assert on the count then
  // reports.
  int frames = -1;
  std::vector<std::string> functions;
  std::vector<int> lines;
  CefRefPtr<RecordingHandler> probe =
      new RecordingHandler([&](const CefString&, const CefV8ValueList&,
                               CefRefPtr<CefV8Value>&, CefString&) {
        // The limit of 10 lies above the three frames expected, so the trace is not cut short.
        CefRefPtr<CefV8StackTrace> trace = CefV8StackTrace::GetCurrent(10);
        if (!trace)
          return true;
        frames = trace->GetFrameCount();
        // Index 0 is the innermost frame, so the vectors run from inner out to the top-level
        // script.
        for (int i = 0; i < frames; ++i) {
          functions.push_back(trace->GetFrame(i)->GetFunctionName().ToString());
          lines.push_back(trace->GetFrame(i)->GetLineNumber());
          EXPECT_EQ("stack.js", trace->GetFrame(i)->GetScriptName().ToString());
        }
        return true;
      });
  context_->GetGlobal()->SetValue("probe",
                                  CefV8Value::CreateFunction("probe", probe),
                                  V8_PROPERTY_ATTRIBUTE_NONE);
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  ASSERT_TRUE(context_->Eval(
      "function inner() {\n  probe();\n}\nfunction outer() { inner(); }\n"
      "outer();",
      "stack.js", 1, result, exception));
  // Only script functions are counted; the native probe adds no frame of its own.
  ASSERT_EQ(3, frames);
  EXPECT_EQ((std::vector<std::string>{"inner", "outer", ""}), functions);
  // Each is the line of the call in progress: probe() on 2, inner() on 4 and outer() on 5. The
  // top-level script has an empty function name.
  EXPECT_EQ((std::vector<int>{2, 4, 5}), lines);
  // Asking for zero frames, here with no script running, gives null and not an empty trace.
  EXPECT_FALSE(CefV8StackTrace::GetCurrent(0));
}

}  // namespace
}  // namespace cef_runtime_v8_test
