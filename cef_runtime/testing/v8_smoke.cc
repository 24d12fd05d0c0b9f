// v8-smoke: evaluates a script in a frame context of the runtime's V8 and
// prints the result (or the error). A quick check that V8 and the runtime's
// V8 layer work on this machine.
#include <cstdio>
#include <cstring>
#include <string>

#include "include/cef_v8.h"
#include "testing/renderer_test_host.h"

namespace {

void PrintUsage() {
  std::printf(
      "usage: v8-smoke [SCRIPT]\n"
      "Evaluates SCRIPT (default: a small arithmetic and string test) in a\n"
      "fresh V8 context of the runtime and prints the result.\n");
}

}  // namespace

int main(int argc, char** argv) {
  // The default script prints "V8 is running: 42".
  std::string script =
      "var parts = ['V8', 'is', 'running']; parts.join(' ') + ': ' + (6 * 7)";
  // Just the first argument is used, so a script containing spaces must be quoted in the shell.
  if (argc > 1) {
    if (std::strcmp(argv[1], "--help") == 0 ||
        std::strcmp(argv[1], "-h") == 0) {
      PrintUsage();
      return 0;
    }
    script = argv[1];
  }

  cef_runtime::testing::RendererTestHost host(nullptr);
  host.Start();
  CefRefPtr<CefBrowser> browser = host.CreateBrowser();
  CefRefPtr<CefFrame> frame = host.CreateFrame(browser, nullptr, "about:blank");
  if (!frame) {
    std::fprintf(stderr, "v8-smoke: V8 could not create a context\n");
    return 1;
  }
  CefRefPtr<CefV8Value> result;
  CefRefPtr<CefV8Exception> exception;
  int status = 0;
  // The start line is 1, so the line number in an error counts from the first line of the script.
  // A true return means result is read below; otherwise exception is.
  if (frame->GetV8Context()->Eval(script, "v8-smoke", 1, result, exception)) {
    CefRefPtr<CefV8Value> text;
    std::string printable;
    // std::to_string writes six decimals, so a script value of 0.5 prints as 0.500000. Values
    // matching none of these tests, such as arrays and functions, print as "[object]".
    if (result->IsString())
      printable = result->GetStringValue().ToString();
    else if (result->IsDouble())
      printable = std::to_string(result->GetDoubleValue());
    else if (result->IsBool())
      printable = result->GetBoolValue() ? "true" : "false";
    else if (result->IsUndefined())
      printable = "undefined";
    else if (result->IsNull())
      printable = "null";
    else
      printable = "[object]";
    std::printf("%s\n", printable.c_str());
  } else {
    std::fprintf(stderr, "v8-smoke: %s (line %d)\n",
                 exception->GetMessage().ToString().c_str(),
                 exception->GetLineNumber());
    // Recorded instead of returned here, so that a script error still passes through the cleanup
    // below.
    status = 1;
  }
  // Lets go of the handle to a value from the frame's context before the browser that owns the
  // frame is destroyed.
  result = nullptr;
  host.DestroyBrowser(browser);
  return status;
}
