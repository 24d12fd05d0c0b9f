// Facts about the machine, the operating system and the installation, and
// their assembly, together with selected configuration values and permission
// flags, into the one JSON object the page receives as its platform details.
// Every function is stateless and recomputes its answer on each call; the
// operating-system facts come from one implementation file per system
// (platform_info_linux.cc, platform_info_mac.mm), the assembly is shared.
#ifndef QOR_PLATFORM_INFO_PLATFORM_INFO_H_
#define QOR_PLATFORM_INFO_PLATFORM_INFO_H_

#include <json/json.h>

#include <cstdint>
#include <string>

namespace platform_info {

// Text of a fact the system has no value for (never a failure).
extern const char kUnknown[];  // "unknown"
// Result of getIpAddress() when no interface qualifies.
extern const char kNoAddress[];  // "error"
// Version of the client reported as "client_version".
extern const char kClientVersion[];  // "6.0.0"

// The platform information: 33 members (see platform_info.cc for the list).
// Reads the configuration store, creating it when it does not exist yet.
Json::Value toJSON();

// Total physical memory in MiB (bytes shifted right by 20); 0 when unknown.
int64_t getRamSize();
// MiB of a byte count, truncated.
int64_t RamSizeFromBytes(uint64_t bytes);

// Constants describing the client's operating-system family.
std::string osDescription();  // "MacOS"
std::string osName();         // "SecureClientVersion.Mac"
std::string sbOSName();       // "SecureClientVersion.Mac"
std::string sbOSArchName();   // "SecureClientVersion.Mac"

// Product version of the operating system, "unknown" when it has none. Also
// written to the system log.
std::string osVersion();

// Absolute path of the installation ("unknown" when it cannot be found).
std::string installPath();
// "QORConfiguration.json" beside the installation (in the directory that
// contains installPath()); "" when the installation is unknown.
std::string configFilePath();
// The folder of saved readiness results, "auditsummary" beside the
// installation; "" when the installation is unknown.
std::string storedChecksPath();
// `name` in the directory that contains `install_path` (trailing separators
// of `install_path` ignored); "" for an empty or unknown installation.
std::string SiblingOfInstallation(const std::string& install_path,
                                  const std::string& name);

// Installation of a macOS application whose running bundle is at
// `bundle_path`: an inner bundle (App.app/Contents/Frameworks/Inner.app, its
// directory ending in "Frameworks") gives the outer App.app, any other
// bundle itself.
std::string BundleInstallPath(const std::string& bundle_path);

// Name of this computer, "unknown" when it has none.
std::string machineName();
// Login name of the user who runs the process, "unknown" when it has none.
std::string username();
// Build version of the running program, "unknown" when it has none.
std::string clientMinorVersion();

// Textual address of the machine's primary wired or wireless interface
// (IPv4 preferred over IPv6, the last qualifying entry of each family in the
// system's order), or "error" when none qualifies or enumeration fails.
std::string getIpAddress();
// Whether an interface of this name is a primary wired or wireless one on
// this operating system.
bool IsPrimaryInterfaceName(const std::string& name);

// Source-control commit identifiers stamped in at build time: 40 lower-case
// hexadecimal digits, or "" when the build does not know them.
std::string clientCommitHash();
std::string commonCommitHash();
std::string clientLibCommitHash();

}  // namespace platform_info

#endif  // QOR_PLATFORM_INFO_PLATFORM_INFO_H_
