// In-memory pasteboard: declared types in order, values by type, and the
// owner asked for a value the first time a reader wants one.

#ifndef QOR_DESKTOP_HEADLESS_HEADLESS_PASTEBOARD_H_
#define QOR_DESKTOP_HEADLESS_HEADLESS_PASTEBOARD_H_

#include <map>
#include <string>
#include <vector>

#include "desktop/pasteboard.h"

namespace desktop {
namespace headless {

class HeadlessPasteboard : public Pasteboard {
 public:
  HeadlessPasteboard() = default;

  int declareTypes(const std::vector<std::string>& types,
                   PasteboardOwner* owner) override;
  int addTypes(const std::vector<std::string>& types,
               PasteboardOwner* owner) override;
  std::vector<std::string> types() const override { return types_; }
  bool setData(const PasteboardData& data, const std::string& type) override;
  bool setString(const std::string& value, const std::string& type) override;
  bool setPropertyList(const PropertyList& plist,
                       const std::string& type) override;
  bool writeURL(const std::string& url) override;
  std::optional<PasteboardData> dataForType(const std::string& type) override;
  std::optional<std::string> stringForType(const std::string& type) override;
  PropertyList propertyListForType(const std::string& type) override;

  int changeCount() const { return change_count_; }
  // How often owners were asked for data, by type.
  int provideRequests(const std::string& type) const;

 private:
  struct Entry {
    PasteboardOwner* owner = nullptr;
    bool has_value = false;
    PasteboardData data;
    PropertyList plist;
  };

  // The entry of a declared type after asking its owner if it has no value;
  // null when the type is not declared.
  Entry* Resolve(const std::string& type);

  std::vector<std::string> types_;
  std::map<std::string, Entry> entries_;
  std::map<std::string, int> provide_requests_;
  int change_count_ = 0;
};

}  // namespace headless
}  // namespace desktop

#endif  // QOR_DESKTOP_HEADLESS_HEADLESS_PASTEBOARD_H_
