#include "bridge/v8_util.h"

#include <cstddef>

namespace v8util {

namespace {

// Bounds of one transfer. The channel to the browser carries lists nested at
// most 64 deep, and a page must not be able to make the renderer copy without
// end (an array that contains itself, a sparse array of huge length), nor
// send more values than the channel takes in one frame (2^20): arrays
// nested deeper than kMaxListDepth, or past kMaxListElements elements in all,
// are refused.
constexpr int kMaxListDepth = 32;
constexpr size_t kMaxListElements = size_t{1} << 18;

enum class CopyResult { kComplete, kIncomplete, kRefused };

CopyResult CopyArray(CefRefPtr<CefV8Value> value,
                     CefRefPtr<CefListValue> list,
                     int depth,
                     size_t* budget);

// Writes one value into slot |index|; |depth| is the nesting level of |list|.
bool CopyValue(CefRefPtr<CefListValue> list,
               int index,
               CefRefPtr<CefV8Value> value,
               int depth,
               size_t* budget) {
  if (!value || !value->IsValid() || value->IsNull() || value->IsUndefined())
    return true;
  if (value->IsArray()) {
    CefRefPtr<CefListValue> new_list = CefListValue::Create();
    if (CopyArray(value, new_list, depth + 1, budget) == CopyResult::kRefused)
      return false;
    list->SetList(index, new_list);
    return true;
  }
  if (value->IsString()) {
    list->SetString(index, value->GetStringValue());
    return true;
  }
  if (value->IsBool()) {
    list->SetBool(index, value->GetBoolValue());
    return true;
  }
  if (value->IsInt()) {
    list->SetInt(index, value->GetIntValue());
    return true;
  }
  if (value->IsDouble()) {
    list->SetDouble(index, value->GetDoubleValue());
    return true;
  }
  return false;
}

CopyResult CopyArray(CefRefPtr<CefV8Value> value,
                     CefRefPtr<CefListValue> list,
                     int depth,
                     size_t* budget) {
  const int length = value->GetArrayLength();
  if (length <= 0)
    return CopyResult::kComplete;
  if (depth > kMaxListDepth || static_cast<size_t>(length) > *budget)
    return CopyResult::kRefused;
  *budget -= static_cast<size_t>(length);
  list->SetSize(static_cast<size_t>(length));
  CopyResult result = CopyResult::kComplete;
  for (int i = 0; i < length; ++i) {
    if (!CopyValue(list, i, value->GetValue(i), depth, budget))
      result = CopyResult::kIncomplete;
  }
  return result;
}

}  // namespace

bool SetListValue(CefRefPtr<CefListValue> list,
                  int index,
                  CefRefPtr<CefV8Value> value) {
  size_t budget = kMaxListElements;
  return CopyValue(list, index, value, 1, &budget);
}

bool SetList(CefRefPtr<CefV8Value> value, CefRefPtr<CefListValue> list) {
  if (!value || !value->IsArray())
    return false;
  size_t budget = kMaxListElements;
  return CopyArray(value, list, 1, &budget) == CopyResult::kComplete;
}

}  // namespace v8util
