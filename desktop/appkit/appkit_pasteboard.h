// A desktop pasteboard backed by an AppKit pasteboard (NSPasteboard): the
// general pasteboard, the drag pasteboard or any named one, shared with
// every other application through the window server's pasteboard service.
// Types declared without data are provided by the desktop owner when a
// reader asks, in this process directly and for other processes through
// the native owner protocol. Main thread only.

#ifndef QOR_DESKTOP_APPKIT_APPKIT_PASTEBOARD_H_
#define QOR_DESKTOP_APPKIT_APPKIT_PASTEBOARD_H_

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "desktop/pasteboard.h"

#ifdef __OBJC__
@class NSString;
#endif

namespace desktop {
namespace appkit {

class AppKitPasteboard : public Pasteboard {
 public:
  // The native pasteboard called |name| (desktop names such as
  // NSDragPboard are translated).
  explicit AppKitPasteboard(const std::string& name);
  ~AppKitPasteboard() override;
  AppKitPasteboard(const AppKitPasteboard&) = delete;
  AppKitPasteboard& operator=(const AppKitPasteboard&) = delete;

  // Pasteboard:
  int declareTypes(const std::vector<std::string>& types,
                   PasteboardOwner* owner) override;
  int addTypes(const std::vector<std::string>& types,
               PasteboardOwner* owner) override;
  std::vector<std::string> types() const override;
  bool setData(const PasteboardData& data, const std::string& type) override;
  bool setString(const std::string& value, const std::string& type) override;
  bool setPropertyList(const PropertyList& plist,
                       const std::string& type) override;
  bool writeURL(const std::string& url) override;
  std::optional<PasteboardData> dataForType(const std::string& type) override;
  std::optional<std::string> stringForType(const std::string& type) override;
  PropertyList propertyListForType(const std::string& type) override;

  // The native pasteboard (an NSPasteboard), for native code.
  void* nativePasteboard() const;

  // Native callbacks: the owner is asked for |type| (false when this
  // pasteboard has no owner now).
  bool nativeProvideData(const std::string& type);

 private:
  // Asks the owner for |type| when it was declared without data and has not
  // been provided yet.
  void ProvideIfPromised(const std::string& type);

  struct Native;
  std::unique_ptr<Native> native_;
  PasteboardOwner* owner_ = nullptr;
  std::set<std::string> promised_;  // declared, not yet provided
  std::set<std::string> declared_;
};

// Desktop type and pasteboard names <-> AppKit's.
std::string DesktopTypeName(const std::string& native_name);
#ifdef __OBJC__
NSString* NativeTypeName(const std::string& desktop_name);
#endif

}  // namespace appkit
}  // namespace desktop

#endif  // QOR_DESKTOP_APPKIT_APPKIT_PASTEBOARD_H_
