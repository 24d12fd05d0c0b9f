// The process-wide cross-origin whitelist, kept in the order entries were
// added and guarded by a lock.
#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "common/origin_whitelist_table.h"
#include "include/cef_origin_whitelist.h"
#include "include/cef_parser.h"

namespace cef_runtime {
namespace {

// Keeps the list of cross-origin permissions and answers whether an entry lets one URL's origin
// reach another URL. Entries are stored in the spelling the caller gave, and adding and removing
// compare that spelling exactly. The access check instead parses and lower-cases at query time, so
// differently written forms of one origin match there. Each function that touches the vector takes
// the table's lock; the check works on a copy, so no URL is parsed while the lock is held.
struct Table {
  std::mutex lock;
  std::vector<CrossOriginWhitelistEntry> entries;
};

Table& GetTable() {
  static Table* table = new Table();
  return *table;
}

CrossOriginWhitelistEntry MakeEntry(const CefString& source_origin,
                                    const CefString& target_protocol,
                                    const CefString& target_domain,
                                    bool allow_target_subdomains) {
  CrossOriginWhitelistEntry entry;
  entry.source_origin = source_origin;
  entry.target_protocol = target_protocol;
  entry.target_domain = target_domain;
  entry.allow_target_subdomains = allow_target_subdomains;
  return entry;
}

std::string OriginOf(const CefString& url) {
  CefURLParts parts;
  // Empty for a URL that does not parse, and also for an opaque one such as about:blank, which
  // parses but has no origin.
  if (!CefParseURL(url, parts))
    return std::string();
  return CefString(&parts.origin).ToString();
}

std::string ToLowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

bool HostMatches(const std::string& host,
                 const std::string& domain,
                 bool allow_subdomains) {
  if (host == domain)
    return true;
  if (!allow_subdomains)
    return false;
  // With subdomains allowed, an empty domain covers every host; without them it matches only an
  // empty host, by the equality test above.
  if (domain.empty())
    return true;
  // The suffix must start right after a dot. For domain example.com (11 characters), a.example.com
  // has '.' at index 13 - 11 - 1 = 1 and matches; badexample.com has 'd' at index 2 and does not.
  // The size test comes first because it keeps both subtractions from wrapping below zero.
  return host.size() > domain.size() &&
         host.compare(host.size() - domain.size(), domain.size(), domain) ==
             0 &&
         host[host.size() - domain.size() - 1] == '.';
}

}  // namespace

bool CrossOriginWhitelistEntry::operator==(
    const CrossOriginWhitelistEntry& other) const {
  return source_origin == other.source_origin &&
         target_protocol == other.target_protocol &&
         target_domain == other.target_domain &&
         allow_target_subdomains == other.allow_target_subdomains;
}

std::vector<CrossOriginWhitelistEntry> GetCrossOriginWhitelistEntries() {
  Table& table = GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  // The copy is complete before the guard releases the lock, so callers can walk it while other
  // threads change the table.
  return table.entries;
}

bool IsCrossOriginAccessWhitelisted(const CefString& source_url,
                                    const CefString& target_url) {
  std::string source_origin = OriginOf(source_url);
  CefURLParts target;
  // Refusing an empty source origin here also keeps it from equalling an entry whose own origin
  // comes out empty.
  if (source_origin.empty() || !CefParseURL(target_url, target))
    return false;
  std::string scheme = CefString(&target.scheme).ToString();
  std::string host = CefString(&target.host).ToString();
  // The call takes the lock itself, and std::mutex is not recursive, so this function must not be
  // entered with the lock held.
  for (const auto& entry : GetCrossOriginWhitelistEntries()) {
    if (OriginOf(entry.source_origin) != source_origin)
      continue;
    // CefParseURL already gives the target's scheme and host in lower case, so only the entry's
    // side needs lowering.
    if (ToLowerAscii(entry.target_protocol.ToString()) != scheme)
      continue;
    if (HostMatches(host, ToLowerAscii(entry.target_domain.ToString()),
                    entry.allow_target_subdomains)) {
      return true;
    }
  }
  return false;
}

}  // namespace cef_runtime

bool CefAddCrossOriginWhitelistEntry(const CefString& source_origin,
                                     const CefString& target_protocol,
                                     const CefString& target_domain,
                                     bool allow_target_subdomains) {
  CefURLParts parts;
  // Only the source origin is checked; the target protocol and domain are stored as given.
  if (!CefParseURL(source_origin, parts))
    return false;
  auto entry = cef_runtime::MakeEntry(source_origin, target_protocol,
                                      target_domain, allow_target_subdomains);
  cef_runtime::Table& table = cef_runtime::GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  if (std::find(table.entries.begin(), table.entries.end(), entry) !=
      table.entries.end()) {
    return false;
  }
  table.entries.push_back(entry);
  return true;
}

bool CefRemoveCrossOriginWhitelistEntry(const CefString& source_origin,
                                        const CefString& target_protocol,
                                        const CefString& target_domain,
                                        bool allow_target_subdomains) {
  auto entry = cef_runtime::MakeEntry(source_origin, target_protocol,
                                      target_domain, allow_target_subdomains);
  cef_runtime::Table& table = cef_runtime::GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  auto it = std::find(table.entries.begin(), table.entries.end(), entry);
  if (it == table.entries.end())
    return false;
  // One erase is enough, since adding refuses duplicates; the remaining entries keep their order.
  table.entries.erase(it);
  return true;
}

bool CefClearCrossOriginWhitelist() {
  cef_runtime::Table& table = cef_runtime::GetTable();
  std::lock_guard<std::mutex> guard(table.lock);
  table.entries.clear();
  return true;
}
