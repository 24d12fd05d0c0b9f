// CefV8Exception, CefV8StackTrace and CefV8StackFrame as plain snapshots
// copied out of V8 when an error is caught or a stack is sampled, so they
// stay readable after the context is gone.
#ifndef CEF_RUNTIME_SRC_V8_V8_EXCEPTION_IMPL_H_
#define CEF_RUNTIME_SRC_V8_V8_EXCEPTION_IMPL_H_

#include <v8.h>

#include <vector>

#include "include/cef_v8.h"

namespace cef_runtime {

class V8ExceptionImpl : public CefV8Exception {
 public:
  // Snapshot of the error caught by `try_catch` (which must have caught).
  static CefRefPtr<V8ExceptionImpl> FromTryCatch(v8::Isolate* isolate,
                                                 v8::Local<v8::Context> context,
                                                 const v8::TryCatch& try_catch);
  // An exception with only a message (for failures outside script).
  explicit V8ExceptionImpl(const CefString& message) : message_(message) {}
  V8ExceptionImpl() = default;

  CefString GetMessage() override { return message_; }
  CefString GetSourceLine() override { return source_line_; }
  CefString GetScriptResourceName() override { return resource_name_; }
  int GetLineNumber() override { return line_number_; }
  int GetStartPosition() override { return start_position_; }
  int GetEndPosition() override { return end_position_; }
  int GetStartColumn() override { return start_column_; }
  int GetEndColumn() override { return end_column_; }

 private:
  CefString message_;
  CefString source_line_;
  CefString resource_name_;
  int line_number_ = 0;
  int start_position_ = 0;
  int end_position_ = 0;
  int start_column_ = 0;
  int end_column_ = 0;

  IMPLEMENT_REFCOUNTING(V8ExceptionImpl);
};

class V8StackFrameImpl : public CefV8StackFrame {
 public:
  V8StackFrameImpl(v8::Isolate* isolate, v8::Local<v8::StackFrame> frame);

  bool IsValid() override { return true; }
  CefString GetScriptName() override { return script_name_; }
  CefString GetScriptNameOrSourceURL() override { return script_or_url_; }
  CefString GetFunctionName() override { return function_name_; }
  int GetLineNumber() override { return line_; }
  int GetColumn() override { return column_; }
  bool IsEval() override { return is_eval_; }
  bool IsConstructor() override { return is_constructor_; }

 private:
  CefString script_name_;
  CefString script_or_url_;
  CefString function_name_;
  int line_ = 0;
  int column_ = 0;
  bool is_eval_ = false;
  bool is_constructor_ = false;

  IMPLEMENT_REFCOUNTING(V8StackFrameImpl);
};

class V8StackTraceImpl : public CefV8StackTrace {
 public:
  // Snapshot of `trace`; null when the handle is empty.
  static CefRefPtr<V8StackTraceImpl> From(v8::Isolate* isolate,
                                          v8::Local<v8::StackTrace> trace);

  bool IsValid() override { return true; }
  int GetFrameCount() override { return static_cast<int>(frames_.size()); }
  CefRefPtr<CefV8StackFrame> GetFrame(int index) override;

 private:
  std::vector<CefRefPtr<CefV8StackFrame>> frames_;

  IMPLEMENT_REFCOUNTING(V8StackTraceImpl);
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_V8_V8_EXCEPTION_IMPL_H_
