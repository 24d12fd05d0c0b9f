// localStorage and sessionStorage of a renderer's pages: string pairs per
// storage area (an origin, or an origin within one browser for session
// storage), in memory for the life of the process; nothing is written to
// disk. Each area is bounded, as browsers bound theirs.
#ifndef CEF_RUNTIME_SRC_SCRIPT_PAGE_STORAGE_H_
#define CEF_RUNTIME_SRC_SCRIPT_PAGE_STORAGE_H_

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace cef_runtime {

class PageStorage {
 public:
  // Characters (keys and values) one area may hold.
  static constexpr size_t kAreaLimit = 5 * 1024 * 1024;

  std::optional<std::string> Get(const std::string& area,
                                 const std::string& key) const;
  // False (and nothing stored) when the area would exceed kAreaLimit.
  bool Set(const std::string& area,
           const std::string& key,
           const std::string& value);
  void Remove(const std::string& area, const std::string& key);
  void Clear(const std::string& area);
  size_t Length(const std::string& area) const;
  // The key at `index` in the area's order, if any.
  std::optional<std::string> Key(const std::string& area, size_t index) const;

 private:
  struct Area {
    std::map<std::string, std::string> items;
    size_t size = 0;
  };
  std::map<std::string, Area> areas_;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_SCRIPT_PAGE_STORAGE_H_
