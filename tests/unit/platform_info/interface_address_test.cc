// The choice of the primary address over tables of interface lists, the
// Linux interface-name rule, and the enumeration on this machine.
#include "platform_info/interface_address.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <string>
#include <vector>

#include "platform_info/platform_info.h"

namespace platform_info {
namespace {

InterfaceRecord Entry(const std::string& name,
                      const std::string& address,
                      bool up = true,
                      bool loopback = false) {
  InterfaceRecord record;
  record.name = name;
  record.up = up;
  record.loopback = loopback;
  record.has_address = true;
  // Sixteen bytes hold an IPv6 address, the larger of the two results.
  unsigned char raw[16];
  if (inet_pton(AF_INET, address.c_str(), raw) == 1) {
    record.family = AF_INET;
    record.address.assign(reinterpret_cast<char*>(raw), 4);
  } else if (inet_pton(AF_INET6, address.c_str(), raw) == 1) {
    record.family = AF_INET6;
    record.address.assign(reinterpret_cast<char*>(raw), 16);
  } else {
    // Not fatal: the test is marked as failed, but the record is still returned, with no address
    // bytes.
    ADD_FAILURE() << "not an address: " << address;
  }
  return record;
}

// Keeps a valid address, so that the up flag alone can exclude the record.
InterfaceRecord Down(const std::string& name, const std::string& address) {
  return Entry(name, address, /*up=*/false);
}

// Is up and has a valid address, so with a qualifying name such as "en0" only the loopback flag
// can exclude it.
InterfaceRecord Loopback(const std::string& name, const std::string& address) {
  return Entry(name, address, /*up=*/true, /*loopback=*/true);
}

// An entry without an address, as some systems list bare interfaces.
InterfaceRecord Bare(const std::string& name) {
  InterfaceRecord record;
  record.name = name;
  record.up = true;
  return record;
}

// A link-layer entry (Linux lists one per interface).
InterfaceRecord LinkLayer(const std::string& name) {
  InterfaceRecord record = Bare(name);
  record.has_address = true;
  record.family = AF_PACKET;
  // Six bytes, the length of an Ethernet address. As has_address is true, the selection has to
  // reject this record by its family.
  record.address = std::string(6, '\x02');
  return record;
}

// `expected` is either the address as text or "error", the fallback that the test passes to
// SelectIpAddress.
struct SelectionCase {
  const char* what;
  std::vector<InterfaceRecord> records;
  std::string expected;
};

TEST(InterfaceAddressTest, SelectsThePrimaryAddress) {
  InterfaceRecord short_ipv4 = Entry("eth0", "10.9.9.9");
  // Three bytes instead of four, and below eight instead of sixteen. The records are otherwise
  // acceptable, so only a length check can reject them.
  short_ipv4.address.resize(3);
  InterfaceRecord short_ipv6 = Entry("eth0", "fe80::9");
  short_ipv6.address.resize(8);

  const SelectionCase cases[] = {
      {"empty list", {}, "error"},
      {"two wired IPv4, the later wins",
       {Entry("en0", "192.168.1.10"), Entry("en1", "10.0.0.7")},
       "10.0.0.7"},
      {"the later of one interface's two IPv4 addresses",
       {Entry("eth0", "10.0.0.1"), Entry("eth0", "10.0.0.2")},
       "10.0.0.2"},
      {"only IPv6: the last one",
       {Entry("en0", "2001:db8::1"), Entry("en0", "fe80::1c2d:3eff:fe4f:5a6b")},
       "fe80::1c2d:3eff:fe4f:5a6b"},
      {"IPv4 before IPv6 whatever the order",
       {Entry("wlan0", "fe80::1"), Entry("wlan0", "172.16.0.4"),
        Entry("wlan0", "2001:db8::2")},
       "172.16.0.4"},
      {"loopback only",
       {Loopback("lo", "127.0.0.1"), Loopback("lo", "::1")},
       "error"},
      {"loopback flag wins over a qualifying name",
       {Loopback("en0", "127.0.0.1")},
       "error"},
      {"names that are not wired or wireless",
       {Entry("tun0", "10.8.0.2"), Entry("docker0", "172.17.0.1"),
        Entry("veth1a2b", "169.254.1.1"), Entry("wg0", "10.66.0.1"),
        Entry("virbr0", "192.168.122.1"), Entry("utun3", "fd00::3")},
       "error"},
      {"a down interface is ignored even with an address",
       {Entry("eth0", "10.0.0.5"), Down("eth1", "10.0.0.6")},
       "10.0.0.5"},
      {"only down interfaces", {Down("en0", "10.0.0.6")}, "error"},
      {"entries without address and link-layer entries are ignored",
       {Bare("eth0"), LinkLayer("eth0"), Entry("eth0", "192.0.2.1"),
        LinkLayer("wlp2s0")},
       "192.0.2.1"},
      {"predictable and classic names qualify",
       {Entry("enp3s0", "192.0.2.10"), Entry("wlp2s0", "192.0.2.11"),
        Entry("eth2", "192.0.2.12")},
       "192.0.2.12"},
      {"VPN after the wired interface does not win",
       {Entry("eth0", "192.0.2.20"), Entry("tun0", "10.8.0.2")},
       "192.0.2.20"},
      {"malformed address bytes are skipped",
       {Entry("eth0", "192.0.2.30"), short_ipv4, short_ipv6},
       "192.0.2.30"},
  };
  for (const SelectionCase& c : cases) {
    EXPECT_EQ(c.expected,
              SelectIpAddress(c.records, IsPrimaryInterfaceName, "error"))
        << c.what;
  }
}

TEST(InterfaceAddressTest, LinuxPrimaryInterfaceNames) {
  // The false rows include near misses: "e" is shorter than a full prefix, "EN0" differs in case,
  // and "br-eth0" contains "eth" but does not start with it.
  const struct {
    const char* name;
    bool primary;
  } cases[] = {
      {"en0", true},   {"enp0s3", true}, {"eno1", true},     {"ens33", true},
      {"eth0", true},  {"wlan0", true},  {"wlp2s0", true},   {"lo", false},
      {"tun0", false}, {"wg0", false},   {"docker0", false}, {"virbr0", false},
      {"e", false},    {"", false},      {"EN0", false},     {"br-eth0", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.primary, IsPrimaryInterfaceName(c.name)) << c.name;
}

TEST(InterfaceAddressTest, EnumeratesThisMachine) {
  std::vector<InterfaceRecord> records;
  ASSERT_TRUE(EnumerateInterfaces(&records));
  // Only the two IP families have a fixed length to check here; other records, such as link-layer
  // ones, pass through.
  for (const InterfaceRecord& record : records) {
    if (record.family == AF_INET) {
      EXPECT_EQ(4u, record.address.size()) << record.name;
    }
    if (record.family == AF_INET6) {
      EXPECT_EQ(16u, record.address.size()) << record.name;
    }
  }
  // Whatever this machine has, the answer is "error" or an address.
  const std::string address = getIpAddress();
  unsigned char raw[16];
  EXPECT_TRUE(address == "error" ||
              inet_pton(AF_INET, address.c_str(), raw) == 1 ||
              inet_pton(AF_INET6, address.c_str(), raw) == 1)
      << address;
  // Ties getIpAddress() to the same rule, name test and fallback as the table above. The two
  // results agree as long as the interfaces do not change between the calls.
  EXPECT_EQ(SelectIpAddress(records, IsPrimaryInterfaceName, "error"), address);
}

}  // namespace
}  // namespace platform_info
