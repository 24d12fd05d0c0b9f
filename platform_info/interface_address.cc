/*
 * Copies the system's interface list into plain records and picks one address from them as text.
 * EnumerateInterfaces turns each entry into a record through RecordOf; SelectIpAddress later
 * filters records and formats the candidates with FormatAddress. The records own their bytes, so
 * selection needs no system list and works on any records a caller builds.
 */
#include "platform_info/interface_address.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstring>

namespace platform_info {

namespace {

InterfaceRecord RecordOf(const ifaddrs& entry) {
  InterfaceRecord record;
  record.name = entry.ifa_name ? entry.ifa_name : "";
  record.up = (entry.ifa_flags & IFF_UP) != 0;
  record.loopback = (entry.ifa_flags & IFF_LOOPBACK) != 0;
  // An entry can come without an address; the record then keeps family 0 and has_address false.
  if (!entry.ifa_addr)
    return record;
  record.has_address = true;
  record.family = entry.ifa_addr->sa_family;
  if (record.family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(entry.ifa_addr);
    // Copies the bytes, since the entry's memory is freed once the list has been read. Other
    // families keep an empty address.
    record.address.assign(reinterpret_cast<const char*>(&in->sin_addr),
                          sizeof(in->sin_addr));
  } else if (record.family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(entry.ifa_addr);
    record.address.assign(reinterpret_cast<const char*>(&in6->sin6_addr),
                          sizeof(in6->sin6_addr));
  }
  return record;
}

// The text of a raw address of `family`; false when it cannot be formatted.
bool FormatAddress(int family, const std::string& raw, std::string* text) {
  if (family == AF_INET) {
    in_addr address;
    // Records can be built by hand, so the length is checked before the copy: 4 bytes here, 16 for
    // IPv6.
    if (raw.size() != sizeof(address))
      return false;
    // Copied rather than cast, because string data need not be aligned for an in_addr.
    std::memcpy(&address, raw.data(), sizeof(address));
    char buffer[INET_ADDRSTRLEN];
    if (!inet_ntop(AF_INET, &address, buffer, sizeof(buffer)))
      return false;
    *text = buffer;
    return true;
  }
  if (family == AF_INET6) {
    in6_addr address;
    if (raw.size() != sizeof(address))
      return false;
    std::memcpy(&address, raw.data(), sizeof(address));
    char buffer[INET6_ADDRSTRLEN];
    if (!inet_ntop(AF_INET6, &address, buffer, sizeof(buffer)))
      return false;
    *text = buffer;
    return true;
  }
  return false;
}

}  // namespace

bool EnumerateInterfaces(std::vector<InterfaceRecord>* records) {
  // Cleared first, so a failed call leaves an empty list and not old entries.
  records->clear();
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0)
    return false;
  for (const ifaddrs* entry = list; entry; entry = entry->ifa_next)
    records->push_back(RecordOf(*entry));
  freeifaddrs(list);
  return true;
}

std::string SelectIpAddress(
    const std::vector<InterfaceRecord>& records,
    const std::function<bool(const std::string&)>& name_qualifies,
    const std::string& fallback) {
  std::string ipv4;
  std::string ipv6;
  for (const InterfaceRecord& record : records) {
    if (!record.up || record.loopback || !record.has_address)
      continue;
    if (record.family != AF_INET && record.family != AF_INET6)
      continue;
    // Asked only for records that passed the checks above; an empty std::function would throw
    // here.
    if (!name_qualifies(record.name))
      continue;
    std::string text;
    if (!FormatAddress(record.family, record.address, &text))
      continue;
    (record.family == AF_INET ? ipv4 : ipv6) = text;
  }
  // With IPv4 on eth0, IPv6 on eth1 and IPv4 on eth2, the loop ends with eth2's address in `ipv4`,
  // which is returned.
  if (!ipv4.empty())
    return ipv4;
  if (!ipv6.empty())
    return ipv6;
  return fallback;
}

}  // namespace platform_info
