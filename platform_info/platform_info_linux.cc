// The operating-system facts of the platform information on Linux.
#include "platform_info/platform_info.h"

#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <syslog.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/install_location.h"
#include "platform_info/interface_address.h"
#include "platform_info/os_release.h"
#include "qor_build_info.h"

namespace platform_info {

namespace {

// Whole contents of a text file; false when it cannot be read.
bool ReadTextFile(const char* path, std::string* text) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  std::ostringstream contents;
  // An empty file inserts no characters, which sets the fail bit on `contents` and not on `in`, so
  // it still counts as read and gives an empty text.
  contents << in.rdbuf();
  *text = contents.str();
  return !in.bad();
}

std::string OrUnknown(const std::string& value) {
  return value.empty() ? std::string(kUnknown) : value;
}

}  // namespace

int64_t getRamSize() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long page_size = sysconf(_SC_PAGE_SIZE);
  // sysconf() reports failure as -1, so both values are checked before the casts to unsigned. The
  // product is taken in 64 bits: 2097152 pages of 4096 bytes are 8589934592 bytes, or 8192 MiB.
  if (pages > 0 && page_size > 0) {
    return RamSizeFromBytes(static_cast<uint64_t>(pages) *
                            static_cast<uint64_t>(page_size));
  }
  struct sysinfo info;
  if (sysinfo(&info) == 0) {
    // `totalram` counts units of `mem_unit` bytes, so it must be scaled first.
    return RamSizeFromBytes(static_cast<uint64_t>(info.totalram) *
                            static_cast<uint64_t>(info.mem_unit));
  }
  return 0;
}

std::string osVersion() {
  std::string version;
  // The first file that can be read decides, even when it has no VERSION_ID; the second is tried
  // only if the first cannot be read.
  for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
    std::string text;
    if (ReadTextFile(path, &text)) {
      version = OsReleaseValue(text, "VERSION_ID");
      break;
    }
  }
  // Without a VERSION_ID the kernel release stands in.
  if (version.empty()) {
    struct utsname names;
    if (uname(&names) == 0)
      version = names.release;
  }
  version = OrUnknown(version);
  syslog(LOG_USER | LOG_INFO, "Linux version = %s", version.c_str());
  return version;
}

std::string installPath() {
  return OrUnknown(qor::InstallPath());
}

std::string machineName() {
  // Zero-filled and passed one byte short, so a truncated name still ends in a NUL.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof(name) - 1) != 0)
    return kUnknown;
  return OrUnknown(name);
}

std::string username() {
  // A result of -1 means no suggested size, hence the 16384 fallback.
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested)
                                         : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  int error;
  // Grow the buffer while the entry does not fit (up to 1 MiB).
  while ((error = getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(),
                             &found)) == ERANGE &&
         buffer.size() < (1u << 20)) {
    buffer.resize(buffer.size() * 2);
  }
  // A user without an entry gives error 0 with `found` null, so both are tested. The name points
  // into `buffer` and is copied on return.
  if (error != 0 || !found || !found->pw_name)
    return kUnknown;
  return OrUnknown(found->pw_name);
}

std::string clientMinorVersion() {
  return OrUnknown(QOR_BUILD_VERSION);
}

bool IsPrimaryInterfaceName(const std::string& name) {
  // Wired ("en" predictable names, "eth" classic names) and wireless ("wl").
  return name.compare(0, 2, "en") == 0 || name.compare(0, 3, "eth") == 0 ||
         name.compare(0, 2, "wl") == 0;
}

// A failed enumeration and a list without a qualifying interface give the same text, so callers
// cannot tell them apart.
std::string getIpAddress() {
  std::vector<InterfaceRecord> records;
  if (!EnumerateInterfaces(&records))
    return kNoAddress;
  return SelectIpAddress(records, IsPrimaryInterfaceName, kNoAddress);
}

}  // namespace platform_info
