/*
 * Holds a value for each declared type and obtains missing ones from the type's owner when they
 * are read. declareTypes() starts new contents, the setters accept declared types only, and the
 * readers go through Resolve(), which may call the owner back into the setters. Owners are kept as
 * plain pointers, so an owner must stay alive while a type it has yet to provide can be read.
 */
#include "desktop/headless/headless_pasteboard.h"

#include <algorithm>

namespace desktop {
namespace headless {

int HeadlessPasteboard::declareTypes(const std::vector<std::string>& types,
                                     PasteboardOwner* owner) {
  types_.clear();
  entries_.clear();
  // This is the only place the count moves; adding types or setting values leaves it as it is.
  ++change_count_;
  return addTypes(types, owner);
}

int HeadlessPasteboard::addTypes(const std::vector<std::string>& types,
                                 PasteboardOwner* owner) {
  for (const auto& type : types) {
    // A type declared again keeps its place in the list but loses its value and takes the new
    // owner. After declaring A, B and adding B, C, the order is A, B, C and B is empty.
    if (std::find(types_.begin(), types_.end(), type) == types_.end())
      types_.push_back(type);
    Entry& entry = entries_[type];
    entry = Entry();
    entry.owner = owner;
  }
  return change_count_;
}

bool HeadlessPasteboard::setData(const PasteboardData& data,
                                 const std::string& type) {
  auto it = entries_.find(type);
  if (it == entries_.end())
    return false;
  it->second.has_value = true;
  it->second.data = data;
  // stringForType() looks at the property list first, so an older string left here would hide the
  // new bytes.
  it->second.plist = PropertyList();
  return true;
}

bool HeadlessPasteboard::setString(const std::string& value,
                                   const std::string& type) {
  if (!setData(PasteboardData(value.begin(), value.end()), type))
    return false;
  // This has to follow setData(), which resets the property list. The string is then readable as
  // bytes, as a string and as a property list.
  entries_[type].plist = value;
  return true;
}

bool HeadlessPasteboard::setPropertyList(const PropertyList& plist,
                                         const std::string& type) {
  auto it = entries_.find(type);
  if (it == entries_.end())
    return false;
  it->second.has_value = true;
  // The type now has a value without bytes, so dataForType() returns empty data rather than
  // nullopt.
  it->second.data.clear();
  it->second.plist = plist;
  return true;
}

bool HeadlessPasteboard::writeURL(const std::string& url) {
  return setString(url, NSURLPboardType);
}

HeadlessPasteboard::Entry* HeadlessPasteboard::Resolve(
    const std::string& type) {
  auto it = entries_.find(type);
  if (it == entries_.end())
    return nullptr;
  // A value once set is returned without asking again. If the owner supplies nothing, has_value
  // stays false, the readers report no value, and the next read asks once more.
  if (!it->second.has_value && it->second.owner) {
    ++provide_requests_[type];
    it->second.owner->pasteboardProvideDataForType(this, type);
    // The owner may have redeclared the pasteboard meanwhile.
    it = entries_.find(type);
    if (it == entries_.end())
      return nullptr;
  }
  return &it->second;
}

std::optional<PasteboardData> HeadlessPasteboard::dataForType(
    const std::string& type) {
  Entry* entry = Resolve(type);
  if (!entry || !entry->has_value)
    return std::nullopt;
  return entry->data;
}

std::optional<std::string> HeadlessPasteboard::stringForType(
    const std::string& type) {
  Entry* entry = Resolve(type);
  if (!entry || !entry->has_value)
    return std::nullopt;
  // Values set as raw data have no string in the property list, so their bytes are returned
  // unchanged as the string.
  if (const auto* s = std::get_if<std::string>(&entry->plist))
    return *s;
  return std::string(entry->data.begin(), entry->data.end());
}

PropertyList HeadlessPasteboard::propertyListForType(const std::string& type) {
  Entry* entry = Resolve(type);
  if (!entry || !entry->has_value)
    return PropertyList();
  return entry->plist;
}

int HeadlessPasteboard::provideRequests(const std::string& type) const {
  auto it = provide_requests_.find(type);
  return it == provide_requests_.end() ? 0 : it->second;
}

}  // namespace headless
}  // namespace desktop
