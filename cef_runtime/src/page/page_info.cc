/*
 * Turns a parsed PageDocument into the plain script object that the bootstrap script takes as its
 * info argument. CreatePageInfo sets the page-wide values and has CreateElementInfo build a nested
 * object for each element. The list keeps the order of document.elements, so an index means the
 * same element in script and in native code.
 */
#include "page/page_info.h"

#include <algorithm>
#include <cctype>

namespace cef_runtime {

namespace {

constexpr CefV8Value::PropertyAttribute kNone = V8_PROPERTY_ATTRIBUTE_NONE;

CefRefPtr<CefV8Value> CreateElementInfo(const PageElement& element) {
  CefRefPtr<CefV8Value> data = CefV8Value::CreateObject(nullptr, nullptr);
  std::string tag = element.tag;
  // PageElement keeps tags in lower case, while the DOM reports those of HTML elements in upper
  // case: "input" becomes "INPUT".
  std::transform(tag.begin(), tag.end(), tag.begin(), ::toupper);
  data->SetValue("id", CefV8Value::CreateString(element.id), kNone);
  data->SetValue("tagName", CefV8Value::CreateString(tag), kNone);
  // An empty string counts as false in the bootstrap script, which then leaves the element without
  // a type property.
  data->SetValue(
      "type",
      CefV8Value::CreateString(element.tag == "input" || element.tag == "button"
                                   ? element.FormControlType()
                                   : std::string()),
      kNone);
  // Kept apart from the value so that a control whose value is empty still gets a value property,
  // while other elements get none.
  data->SetValue("hasValue", CefV8Value::CreateBool(element.IsFormControl()),
                 kNone);
  data->SetValue("value", CefV8Value::CreateString(element.value), kNone);
  data->SetValue("text", CefV8Value::CreateString(element.text), kNone);
  data->SetValue("layout", CefV8Value::CreateInt(element.layout_index), kNone);
  CefRefPtr<CefV8Value> attributes = CefV8Value::CreateObject(nullptr, nullptr);
  for (const auto& attribute : element.attributes) {
    attributes->SetValue(attribute.first,
                         CefV8Value::CreateString(attribute.second), kNone);
  }
  data->SetValue("attributes", attributes, kNone);
  return data;
}

}  // namespace

CefRefPtr<CefV8Value> CreatePageInfo(const PageDocument& document,
                                     const std::string& url,
                                     const std::string& user_agent) {
  CefRefPtr<CefV8Value> info = CefV8Value::CreateObject(nullptr, nullptr);
  info->SetValue("url", CefV8Value::CreateString(url), kNone);
  info->SetValue("userAgent", CefV8Value::CreateString(user_agent), kNone);
  info->SetValue("title", CefV8Value::CreateString(document.title), kNone);
  const auto& elements = document.elements;
  CefRefPtr<CefV8Value> list =
      CefV8Value::CreateArray(static_cast<int>(elements.size()));
  for (size_t i = 0; i < elements.size(); ++i)
    list->SetValue(static_cast<int>(i), CreateElementInfo(elements[i]));
  info->SetValue("elements", list, kNone);
  return info;
}

}  // namespace cef_runtime
