// CefGetMimeType: extension to MIME type from the system's mime.types (first
// mention wins), then from a built-in table of the common web types, so that
// pages load with the right type even where the file is missing.
#include "common/mime_types.h"

#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "include/cef_parser.h"

namespace cef_runtime {
namespace {

// Looks up MIME types by file extension, and extensions by MIME type, in one process-wide table.
// The table is filled on the first lookup, from the mime.types file and then the built-in list,
// and stays in memory until SetFile marks it stale. The public functions lower-case their input
// before asking, because the table holds lower-case text and compares it exactly. One mutex covers
// the path, the loaded flag and both containers, so lookups may come from several threads.
const char kSystemMimeTypesFile[] = "/etc/mime.types";

struct BuiltInType {
  const char* extension;
  const char* mime_type;
};

// Entries go into the table as written, without ToLowerAscii, so they have to be lower case. Their
// order is the order ExtensionsFor reports: with no system file, text/html gives html, htm, shtml.
const BuiltInType kBuiltInTypes[] = {
    {"html", "text/html"},
    {"htm", "text/html"},
    {"shtml", "text/html"},
    {"xhtml", "application/xhtml+xml"},
    {"css", "text/css"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"xml", "text/xml"},
    {"txt", "text/plain"},
    {"csv", "text/csv"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"svg", "image/svg+xml"},
    {"webp", "image/webp"},
    {"bmp", "image/bmp"},
    {"ico", "image/vnd.microsoft.icon"},
    {"pdf", "application/pdf"},
    {"zip", "application/zip"},
    {"wasm", "application/wasm"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"ogg", "audio/ogg"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
};

std::string ToLowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

class MimeTable {
 public:
  static MimeTable& Get() {
    // Never deleted, so lookups made while other statics are being destroyed still find it.
    static MimeTable* table = new MimeTable();
    return *table;
  }

  void SetFile(const std::string& path) {
    std::lock_guard<std::mutex> guard(lock_);
    path_ = path;
    // Only marks the table stale; the next lookup clears it and reads the new path.
    loaded_ = false;
  }

  std::string TypeFor(const std::string& extension) {
    std::lock_guard<std::mutex> guard(lock_);
    LoadLocked();
    auto it = by_extension_.find(extension);
    return it == by_extension_.end() ? std::string() : it->second;
  }

  std::vector<std::string> ExtensionsFor(const std::string& mime_type) {
    std::lock_guard<std::mutex> guard(lock_);
    LoadLocked();
    std::vector<std::string> out;
    for (const auto& entry : ordered_) {
      if (entry.second == mime_type)
        out.push_back(entry.first);
    }
    return out;
  }

 private:
  void Add(const std::string& extension, const std::string& mime_type) {
    // emplace does nothing for a known extension, so ordered_ holds each extension once, under the
    // type that won.
    if (by_extension_.emplace(extension, mime_type).second)
      ordered_.emplace_back(extension, mime_type);
  }

  void LoadLocked() {
    if (loaded_)
      return;
    // Set before reading, so a file that cannot be opened is not tried again on each lookup; the
    // built-in types then serve alone.
    loaded_ = true;
    by_extension_.clear();
    ordered_.clear();
    std::ifstream file(path_);
    std::string line;
    while (std::getline(file, line)) {
      line = line.substr(0, line.find('#'));
      std::istringstream words(line);
      std::string mime_type;
      // Skips blank lines and lines whose first word has no slash. For "image/jpeg jpeg JPG" the
      // loop below adds jpeg and jpg.
      if (!(words >> mime_type) || mime_type.find('/') == std::string::npos)
        continue;
      std::string extension;
      while (words >> extension)
        Add(ToLowerAscii(extension), ToLowerAscii(mime_type));
    }
    for (const BuiltInType& type : kBuiltInTypes)
      Add(type.extension, type.mime_type);
  }

  std::mutex lock_;
  std::string path_ = kSystemMimeTypesFile;
  bool loaded_ = false;
  std::map<std::string, std::string> by_extension_;
  std::vector<std::pair<std::string, std::string>> ordered_;
};

}  // namespace

void SetMimeTypesFileForTesting(const std::string& path) {
  MimeTable::Get().SetFile(path);
}

}  // namespace cef_runtime

CefString CefGetMimeType(const CefString& extension) {
  std::string ext = cef_runtime::ToLowerAscii(extension.ToString());
  // Drops one leading dot: ".HTML" is looked up as html, while a lone "." becomes empty and gives
  // an empty result.
  if (!ext.empty() && ext[0] == '.')
    ext.erase(0, 1);
  if (ext.empty())
    return CefString();
  return cef_runtime::MimeTable::Get().TypeFor(ext);
}

void CefGetExtensionsForMimeType(const CefString& mime_type,
                                 std::vector<CefString>& extensions) {
  for (const auto& ext : cef_runtime::MimeTable::Get().ExtensionsFor(
           cef_runtime::ToLowerAscii(mime_type.ToString()))) {
    // Appends; whatever the caller already had in the vector stays.
    extensions.push_back(ext);
  }
}
