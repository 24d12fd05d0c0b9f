// Selection of the machine's primary network address from the list of
// interface addresses the system reports. The rule is a pure function over
// plain records so that it can be checked against tables of interface
// lists; the enumeration itself (getifaddrs) is a thin layer beside it.
#ifndef QOR_PLATFORM_INFO_INTERFACE_ADDRESS_H_
#define QOR_PLATFORM_INFO_INTERFACE_ADDRESS_H_

#include <functional>
#include <string>
#include <vector>

namespace platform_info {

// One entry of the system's interface-address list.
struct InterfaceRecord {
  std::string name;
  bool up = false;
  bool loopback = false;
  // False for entries without an address.
  bool has_address = false;
  // Address family of the system (AF_INET, AF_INET6, AF_PACKET, ...).
  int family = 0;
  // Raw address bytes in network order: 4 for AF_INET, 16 for AF_INET6.
  std::string address;
};

// The interface addresses in the system's order. False when the system
// cannot list them.
bool EnumerateInterfaces(std::vector<InterfaceRecord>* records);

// The address text chosen from `records`: candidates are up, not loopback,
// have an IPv4 or IPv6 address and a name accepted by `name_qualifies`; the
// last IPv4 candidate wins, else the last IPv6 one, else `fallback`. An
// address that cannot be formatted is skipped.
std::string SelectIpAddress(
    const std::vector<InterfaceRecord>& records,
    const std::function<bool(const std::string&)>& name_qualifies,
    const std::string& fallback);

}  // namespace platform_info

#endif  // QOR_PLATFORM_INFO_INTERFACE_ADDRESS_H_
