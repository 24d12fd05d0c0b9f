/*
 * Copies what V8 reports about an error or a stack into ordinary strings and numbers while its
 * handles are still alive. RunScript calls V8ExceptionImpl::FromTryCatch for the error, then
 * V8StackTraceImpl::From for the stack attached to its message. GetCurrent uses the same From on a
 * freshly sampled stack. The resulting objects hold no V8 handles.
 */
#include "v8/v8_exception_impl.h"

#include "v8/v8_runtime.h"
#include "v8/v8_value_impl.h"

namespace cef_runtime {

// static
CefRefPtr<V8ExceptionImpl> V8ExceptionImpl::FromTryCatch(
    v8::Isolate* isolate,
    v8::Local<v8::Context> context,
    const v8::TryCatch& try_catch) {
  CefRefPtr<V8ExceptionImpl> result = new V8ExceptionImpl();
  v8::Local<v8::Message> message = try_catch.Message();
  if (message.IsEmpty()) {
    // No message (for example a termination): describe the thrown value.
    result->message_ = FromV8String(isolate, try_catch.Exception());
    return result;
  }
  result->message_ = FromV8String(isolate, message->Get());
  v8::Local<v8::String> source_line;
  // Fetching the source line can fail; the field then stays empty and the rest of the snapshot is
  // still filled.
  if (message->GetSourceLine(context).ToLocal(&source_line))
    result->source_line_ = FromV8String(isolate, source_line);
  result->resource_name_ =
      FromV8String(isolate, message->GetScriptResourceName());
  // V8 counts message lines from 1, so 0 stands for an unknown line. Columns count from 0, so a 0
  // there may be either the first column or an unknown one.
  result->line_number_ = message->GetLineNumber(context).FromMaybe(0);
  result->start_position_ = message->GetStartPosition();
  result->end_position_ = message->GetEndPosition();
  result->start_column_ = message->GetStartColumn(context).FromMaybe(0);
  result->end_column_ = message->GetEndColumn(context).FromMaybe(0);
  return result;
}

// Line and column both count from 1 here, unlike the 0-based columns of an exception: an error at
// the start of a line has start column 0 there but column 1 in its frame.
V8StackFrameImpl::V8StackFrameImpl(v8::Isolate* isolate,
                                   v8::Local<v8::StackFrame> frame)
    : script_name_(FromV8String(isolate, frame->GetScriptName())),
      script_or_url_(FromV8String(isolate, frame->GetScriptNameOrSourceURL())),
      function_name_(FromV8String(isolate, frame->GetFunctionName())),
      line_(frame->GetLineNumber()),
      column_(frame->GetColumn()),
      is_eval_(frame->IsEval()),
      is_constructor_(frame->IsConstructor()) {}

// static
CefRefPtr<V8StackTraceImpl> V8StackTraceImpl::From(
    v8::Isolate* isolate,
    v8::Local<v8::StackTrace> trace) {
  // A message without a captured stack gives an empty handle, which must not be asked for its
  // frames.
  if (trace.IsEmpty())
    return nullptr;
  CefRefPtr<V8StackTraceImpl> result = new V8StackTraceImpl();
  const int count = trace->GetFrameCount();
  result->frames_.reserve(count);
  // Frames keep V8's order, with index 0 the innermost call.
  for (int i = 0; i < count; ++i)
    result->frames_.push_back(
        new V8StackFrameImpl(isolate, trace->GetFrame(isolate, i)));
  return result;
}

CefRefPtr<CefV8StackFrame> V8StackTraceImpl::GetFrame(int index) {
  // With three frames, indexes 0 to 2 return a frame, while -1 and 3 return null.
  if (index < 0 || index >= static_cast<int>(frames_.size()))
    return nullptr;
  return frames_[index];
}

}  // namespace cef_runtime

// static
CefRefPtr<CefV8StackTrace> CefV8StackTrace::GetCurrent(int frame_limit) {
  cef_runtime::V8Runtime* runtime = cef_runtime::V8Runtime::GetIfStarted();
  // A limit of zero or less gives null, as does a runtime that was not started; asking for a stack
  // does not start it.
  if (!runtime || frame_limit <= 0)
    return nullptr;
  v8::Isolate* isolate = runtime->isolate();
  if (!isolate->InContext())
    return nullptr;
  v8::HandleScope scope(isolate);
  return cef_runtime::V8StackTraceImpl::From(
      isolate, v8::StackTrace::CurrentStackTrace(isolate, frame_limit,
                                                 v8::StackTrace::kDetailed));
}
