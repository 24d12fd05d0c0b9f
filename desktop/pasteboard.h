// A pasteboard: typed data offered by an owner, possibly only on demand, as
// the drag pasteboard carries it between a drag source and a drop target.
// Type names are AppKit's.

#ifndef QOR_DESKTOP_PASTEBOARD_H_
#define QOR_DESKTOP_PASTEBOARD_H_

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace desktop {

// Pasteboard names and types.
extern const char NSDragPboard[];
extern const char NSGeneralPboard[];
extern const char NSStringPboardType[];
extern const char NSFilenamesPboardType[];
extern const char NSURLPboardType[];
extern const char NSFilesPromisePboardType[];
extern const char NSPasteboardTypeString[];

using PasteboardData = std::vector<uint8_t>;

// A property list as pasteboards carry them: absent, a string or an array of
// strings.
using PropertyList =
    std::variant<std::monostate, std::string, std::vector<std::string>>;

class Pasteboard;

// Supplies data for types declared without data, when a reader asks.
class PasteboardOwner {
 public:
  virtual ~PasteboardOwner() = default;
  virtual void pasteboardProvideDataForType(Pasteboard* pasteboard,
                                            const std::string& type) = 0;
};

class Pasteboard {
 public:
  virtual ~Pasteboard() = default;

  // The pasteboard called |name| (NSDragPboard for drags), from the installed
  // UiServices.
  static Pasteboard* pasteboardWithName(const std::string& name);

  // Replaces the declared types and their data; |owner| (may be null) is
  // asked for data on demand. Returns the new change count.
  virtual int declareTypes(const std::vector<std::string>& types,
                           PasteboardOwner* owner) = 0;
  // Adds types to those declared; returns the change count.
  virtual int addTypes(const std::vector<std::string>& types,
                       PasteboardOwner* owner) = 0;
  virtual std::vector<std::string> types() const = 0;

  // Writers; false when |type| is not declared.
  virtual bool setData(const PasteboardData& data, const std::string& type) = 0;
  virtual bool setString(const std::string& value, const std::string& type) = 0;
  virtual bool setPropertyList(const PropertyList& plist,
                               const std::string& type) = 0;
  // Writes |url| as a URL object (NSURLPboardType).
  virtual bool writeURL(const std::string& url) = 0;

  // Readers; ask the owner first when the type was declared without data.
  virtual std::optional<PasteboardData> dataForType(
      const std::string& type) = 0;
  virtual std::optional<std::string> stringForType(const std::string& type) = 0;
  virtual PropertyList propertyListForType(const std::string& type) = 0;

  bool hasType(const std::string& type) const;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_PASTEBOARD_H_
