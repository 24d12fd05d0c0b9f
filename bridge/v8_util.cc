#include "bridge/v8_util.h"

namespace v8util {

bool SetListValue(CefRefPtr<CefListValue> list,
                  int index,
                  CefRefPtr<CefV8Value> value) {
  if (!value || !value->IsValid() || value->IsNull() || value->IsUndefined())
    return true;
  if (value->IsArray()) {
    CefRefPtr<CefListValue> new_list = CefListValue::Create();
    SetList(value, new_list);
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

bool SetList(CefRefPtr<CefV8Value> value, CefRefPtr<CefListValue> list) {
  if (!value || !value->IsArray())
    return false;
  const int length = value->GetArrayLength();
  if (length <= 0)
    return true;
  list->SetSize(static_cast<size_t>(length));
  bool all_transferred = true;
  for (int i = 0; i < length; ++i) {
    if (!SetListValue(list, i, value->GetValue(i)))
      all_transferred = false;
  }
  return all_transferred;
}

}  // namespace v8util
