/*
 * Implements a DOM node as a script object plus the page's helper object, both used in the frame's
 * context. Reads and writes go through Call(), which runs one helper with this node as its first
 * argument; most getters then pick one field out of Describe(). Relatives are wrapped by Create()
 * with the same context and helpers, so navigation can continue from them. Nothing is cached: two
 * getters in a row make two script calls and may see different states of the page.
 */
#include "frame/dom_node_impl.h"

#include <algorithm>
#include <cctype>

namespace cef_runtime {

namespace {

std::string Upper(std::string text) {
  // The lambda takes unsigned char because std::toupper is undefined for negative values, which
  // bytes of non-ASCII UTF-8 text can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return std::toupper(c); });
  return text;
}

// Empty for null and for values that are not strings, so callers can pass a Call() result
// unchecked.
std::string StringOf(CefRefPtr<CefV8Value> value) {
  return value && value->IsString() ? value->GetStringValue().ToString()
                                    : std::string();
}

// DOM nodeType values.
constexpr int kElementNode = 1;
constexpr int kAttributeNode = 2;
constexpr int kTextNode = 3;
constexpr int kCdataNode = 4;
constexpr int kProcessingInstructionNode = 7;
constexpr int kCommentNode = 8;
constexpr int kDocumentNode = 9;
constexpr int kDocumentTypeNode = 10;
constexpr int kDocumentFragmentNode = 11;

}  // namespace

// static
CefRefPtr<CefDOMNode> DomNodeImpl::Create(CefRefPtr<CefV8Context> context,
                                          CefRefPtr<CefV8Value> nodes,
                                          CefRefPtr<CefV8Value> node) {
  // Script null and undefined are not objects, so a helper that finds no node ends up as a null
  // pointer here.
  if (!context || !nodes || !node || !node->IsObject())
    return nullptr;
  return new DomNodeImpl(context, nodes, node);
}

DomNodeImpl::DomNodeImpl(CefRefPtr<CefV8Context> context,
                         CefRefPtr<CefV8Value> nodes,
                         CefRefPtr<CefV8Value> node)
    : context_(context), nodes_(nodes), node_(node) {}

CefRefPtr<CefV8Value> DomNodeImpl::Call(const char* function,
                                        const CefV8ValueList& arguments) {
  // Create() refuses null handles, so only validity is tested; the handles can become invalid
  // while this object is still held, for example once the context is released.
  if (!context_->IsValid() || !nodes_->IsValid() || !node_->IsValid())
    return nullptr;
  CefRefPtr<CefV8Value> callee = nodes_->GetValue(function);
  if (!callee || !callee->IsFunction())
    return nullptr;
  // The node goes before the caller's arguments: Relative("parent") runs relative(node, "parent")
  // with the helper object as `this`.
  CefV8ValueList all = {node_};
  all.insert(all.end(), arguments.begin(), arguments.end());
  CefRefPtr<CefV8Value> result =
      callee->ExecuteFunctionWithContext(context_, nodes_, all);
  // Left uncleared, the exception would stay on the function handle; callers learn of a failure
  // only through the null result.
  if (callee->HasException())
    callee->ClearException();
  return result;
}

// Fetches all the facts in one script call, as an array read by position: type, name, value,
// editable, form control, form control type. The order must match what the page's describe helper
// returns. If the call fails or the array has fewer than 6 entries, the Facts come back as
// initialised.
DomNodeImpl::Facts DomNodeImpl::Describe() {
  Facts facts;
  CefRefPtr<CefV8Value> list = Call("describe");
  if (!list || !list->IsArray() || list->GetArrayLength() < 6)
    return facts;
  facts.type = list->GetValue(0)->GetIntValue();
  facts.name = StringOf(list->GetValue(1));
  facts.value = StringOf(list->GetValue(2));
  facts.editable = list->GetValue(3)->GetBoolValue();
  facts.form_control = list->GetValue(4)->GetBoolValue();
  facts.form_control_type = StringOf(list->GetValue(5));
  return facts;
}

// `which` is a keyword understood by the page's helper, so the strings passed by the getters below
// must match it.
CefRefPtr<CefDOMNode> DomNodeImpl::Relative(const char* which) {
  CefRefPtr<CefV8Value> found =
      Call("relative", {CefV8Value::CreateString(which)});
  return Create(context_, nodes_, found);
}

// Maps the DOM's numeric nodeType to the CEF enum, whose values are separate; a number without a
// case, such as 5, becomes DOM_NODE_TYPE_UNSUPPORTED.
CefDOMNode::Type DomNodeImpl::GetType() {
  switch (Describe().type) {
    case kElementNode:
      return DOM_NODE_TYPE_ELEMENT;
    case kAttributeNode:
      return DOM_NODE_TYPE_ATTRIBUTE;
    case kTextNode:
      return DOM_NODE_TYPE_TEXT;
    case kCdataNode:
      return DOM_NODE_TYPE_CDATA_SECTION;
    case kProcessingInstructionNode:
      return DOM_NODE_TYPE_PROCESSING_INSTRUCTIONS;
    case kCommentNode:
      return DOM_NODE_TYPE_COMMENT;
    case kDocumentNode:
      return DOM_NODE_TYPE_DOCUMENT;
    case kDocumentTypeNode:
      return DOM_NODE_TYPE_DOCUMENT_TYPE;
    case kDocumentFragmentNode:
      return DOM_NODE_TYPE_DOCUMENT_FRAGMENT;
    default:
      return DOM_NODE_TYPE_UNSUPPORTED;
  }
}

bool DomNodeImpl::IsText() {
  return Describe().type == kTextNode;
}

bool DomNodeImpl::IsElement() {
  return Describe().type == kElementNode;
}

bool DomNodeImpl::IsEditable() {
  return Describe().editable;
}

bool DomNodeImpl::IsFormControlElement() {
  return Describe().form_control;
}

CefString DomNodeImpl::GetFormControlElementType() {
  return Describe().form_control_type;
}

bool DomNodeImpl::IsSame(CefRefPtr<CefDOMNode> that) {
  // The cast is unchecked, so `that` must be null or a DomNodeImpl. Identity is decided on the
  // script objects, since two wrappers can stand for one node.
  auto* other = static_cast<DomNodeImpl*>(that.get());
  return other && node_->IsValid() && other->node_->IsValid() &&
         node_->IsSame(other->node_);
}

CefString DomNodeImpl::GetName() {
  return Describe().name;
}

CefString DomNodeImpl::GetValue() {
  return Describe().value;
}

bool DomNodeImpl::SetValue(const CefString& value) {
  CefRefPtr<CefV8Value> done =
      Call("setValue", {CefV8Value::CreateString(value)});
  // A call that could not be made or that threw gives null and so counts as false.
  return done && done->GetBoolValue();
}

CefString DomNodeImpl::GetAsMarkup() {
  return StringOf(Call("markup"));
}

CefRefPtr<CefDOMNode> DomNodeImpl::GetParent() {
  return Relative("parent");
}

CefRefPtr<CefDOMNode> DomNodeImpl::GetPreviousSibling() {
  return Relative("previous");
}

CefRefPtr<CefDOMNode> DomNodeImpl::GetNextSibling() {
  return Relative("next");
}

bool DomNodeImpl::HasChildren() {
  return GetFirstChild() != nullptr;
}

CefRefPtr<CefDOMNode> DomNodeImpl::GetFirstChild() {
  return Relative("first");
}

CefRefPtr<CefDOMNode> DomNodeImpl::GetLastChild() {
  return Relative("last");
}

CefString DomNodeImpl::GetElementTagName() {
  const Facts facts = Describe();
  // Other node types have a name too, but it is not a tag name, so they give an empty string.
  return facts.type == kElementNode ? Upper(facts.name) : std::string();
}

// This and the two lookups below fetch the whole attribute list on each call; to read several
// attributes, one GetElementAttributes() is cheaper.
bool DomNodeImpl::HasElementAttributes() {
  AttributeMap attributes;
  GetElementAttributes(attributes);
  return !attributes.empty();
}

bool DomNodeImpl::HasElementAttribute(const CefString& attr_name) {
  AttributeMap attributes;
  GetElementAttributes(attributes);
  return attributes.count(attr_name) > 0;
}

CefString DomNodeImpl::GetElementAttribute(const CefString& attr_name) {
  AttributeMap attributes;
  GetElementAttributes(attributes);
  auto found = attributes.find(attr_name);
  // A missing attribute and one with an empty value both give an empty string;
  // HasElementAttribute() tells them apart.
  return found == attributes.end() ? CefString() : found->second;
}

// Adds to the map without clearing it: entries already there stay unless an attribute of the same
// name overwrites them, and a failed call leaves the map untouched.
void DomNodeImpl::GetElementAttributes(AttributeMap& attr_map) {
  CefRefPtr<CefV8Value> list = Call("attributes");
  if (!list || !list->IsArray())
    return;
  const int count = list->GetArrayLength();
  // The list is flat, with names at even positions and each value right after its name. Testing i
  // + 1 keeps the value read in range: with 5 entries, pairs 0-1 and 2-3 are read and entry 4 is
  // ignored.
  for (int i = 0; i + 1 < count; i += 2)
    attr_map[StringOf(list->GetValue(i))] = StringOf(list->GetValue(i + 1));
}

bool DomNodeImpl::SetElementAttribute(const CefString& attr_name,
                                      const CefString& value) {
  CefRefPtr<CefV8Value> done = Call(
      "setAttribute",
      {CefV8Value::CreateString(attr_name), CefV8Value::CreateString(value)});
  return done && done->GetBoolValue();
}

CefString DomNodeImpl::GetElementInnerText() {
  return StringOf(Call("innerText"));
}

}  // namespace cef_runtime
