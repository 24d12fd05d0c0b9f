/*
 * Keeps string pairs in a sorted map per area, next to a running total of their sizes. Set and
 * Remove keep that total equal to the sum of key and value sizes, so the limit is checked without
 * walking the items. Only Set creates an area; a missing one reads as empty.
 */
#include "script/page_storage.h"

#include <iterator>

namespace cef_runtime {

std::optional<std::string> PageStorage::Get(const std::string& area,
                                            const std::string& key) const {
  auto found = areas_.find(area);
  if (found == areas_.end())
    return std::nullopt;
  auto item = found->second.items.find(key);
  if (item == found->second.items.end())
    return std::nullopt;
  return item->second;
}

bool PageStorage::Set(const std::string& area,
                      const std::string& key,
                      const std::string& value) {
  Area& target = areas_[area];
  auto item = target.items.find(key);
  const size_t old_size =
      item == target.items.end() ? 0 : key.size() + item->second.size();
  // Replacing a value first gives back the old pair. In an area of size 10, changing "ab" from
  // "xyz" to "q" gives 10 - 5 + 2 + 1 = 8.
  const size_t new_size = target.size - old_size + key.size() + value.size();
  // Exactly kAreaLimit still fits. On refusal a previous value of the key stays as it was.
  if (new_size > kAreaLimit) {
    // The lookup at the top may have just created this area, so an empty one is removed again;
    // `target` dangles from here on.
    if (target.items.empty())
      areas_.erase(area);
    return false;
  }
  target.items[key] = value;
  target.size = new_size;
  return true;
}

void PageStorage::Remove(const std::string& area, const std::string& key) {
  auto found = areas_.find(area);
  if (found == areas_.end())
    return;
  auto item = found->second.items.find(key);
  if (item == found->second.items.end())
    return;
  // Must come before the erase, which invalidates `item`.
  found->second.size -= key.size() + item->second.size();
  found->second.items.erase(item);
}

void PageStorage::Clear(const std::string& area) {
  areas_.erase(area);
}

size_t PageStorage::Length(const std::string& area) const {
  auto found = areas_.find(area);
  return found == areas_.end() ? 0 : found->second.items.size();
}

std::optional<std::string> PageStorage::Key(const std::string& area,
                                            size_t index) const {
  auto found = areas_.find(area);
  if (found == areas_.end() || index >= found->second.items.size())
    return std::nullopt;
  // The order is the map's sorted key order, so an index can shift: with "b" and "c" stored, index
  // 0 is "b" until "a" is added.
  return std::next(found->second.items.begin(), static_cast<long>(index))
      ->first;
}

}  // namespace cef_runtime
