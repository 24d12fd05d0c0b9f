/*
 * Answers DOM queries about one page element from the node's own copy of it. Names are given in
 * upper case, while attributes are looked up in lower case. Only the value reaches the live page
 * object: reads prefer it and writes update both it and the copy, while attribute changes stay in
 * the copy.
 */
#include "renderer/dom_node_impl.h"

#include <algorithm>
#include <cctype>

namespace cef_runtime {

namespace {

std::string Upper(std::string text) {
  // The lambda takes unsigned char because std::toupper() is undefined for negative values, which
  // bytes above 127 are where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return text;
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string EscapeAttribute(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '<':
        out += "&lt;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

}  // namespace

DomNodeImpl::DomNodeImpl(const PageElement& element,
                         CefRefPtr<CefV8Value> object)
    : element_(element), object_(object) {}

bool DomNodeImpl::IsSame(CefRefPtr<CefDOMNode> that) {
  if (!that)
    return false;
  auto* other = static_cast<DomNodeImpl*>(that.get());
  // Two nodes made separately for one element match through their page objects; when either lacks
  // an object, only the very same node matches.
  if (object_ && other->object_)
    return object_->IsSame(other->object_);
  return other == this;
}

CefString DomNodeImpl::GetName() {
  return Upper(element_.tag);
}

CefString DomNodeImpl::GetElementTagName() {
  return Upper(element_.tag);
}

CefString DomNodeImpl::GetValue() {
  if (object_ && object_->IsValid()) {
    CefRefPtr<CefV8Value> value = object_->GetValue("value");
    if (value && value->IsString())
      return value->GetStringValue();
  }
  return element_.value;
}

bool DomNodeImpl::SetValue(const CefString& value) {
  if (!element_.IsFormControl())
    return false;
  // The copy is written first, and even when the context is gone, so GetValue() can still return
  // the new text from it.
  element_.value = value.ToString();
  if (object_ && object_->IsValid()) {
    object_->SetValue("value", CefV8Value::CreateString(value),
                      V8_PROPERTY_ATTRIBUTE_NONE);
  }
  return true;
}

// Builds the start tag alone, without text or closing tag.
CefString DomNodeImpl::GetAsMarkup() {
  std::string markup = "<" + element_.tag;
  for (const auto& attribute : element_.attributes)
    markup += " " + attribute.first + "=\"" +
              EscapeAttribute(attribute.second) + "\"";
  markup += ">";
  return markup;
}

bool DomNodeImpl::HasElementAttribute(const CefString& attr_name) {
  return element_.attributes.count(Lower(attr_name.ToString())) > 0;
}

CefString DomNodeImpl::GetElementAttribute(const CefString& attr_name) {
  auto it = element_.attributes.find(Lower(attr_name.ToString()));
  return it == element_.attributes.end() ? CefString() : CefString(it->second);
}

void DomNodeImpl::GetElementAttributes(AttributeMap& attr_map) {
  // Merges into the caller's map: entries already there under other names stay.
  for (const auto& attribute : element_.attributes)
    attr_map[attribute.first] = attribute.second;
}

bool DomNodeImpl::SetElementAttribute(const CefString& attr_name,
                                      const CefString& value) {
  element_.attributes[Lower(attr_name.ToString())] = value.ToString();
  return true;
}

}  // namespace cef_runtime
