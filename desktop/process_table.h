// Queries about the processes of the machine: the information of one process
// by its id, and the whole process table.

#ifndef QOR_DESKTOP_PROCESS_TABLE_H_
#define QOR_DESKTOP_PROCESS_TABLE_H_

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace desktop {

// Keys of a process information dictionary. A process that belongs to an
// application bundle also has kProcessBundleNameKey; Linux has no bundles.
extern const char kProcessIdKey[];           // "PID"
extern const char kProcessParentIdKey[];     // "ParentPID"
extern const char kProcessCommandNameKey[];  // "CommandName"
extern const char kProcessUserIdKey[];       // "EffectiveUID"
extern const char kProcessExecutableKey[];   // "Executable" (when readable)
extern const char kProcessBundleNameKey[];   // "BundleName"

using ProcessInformation = std::map<std::string, std::string>;

// One entry of the process table.
struct ProcessRecord {
  int32_t pid = 0;
  // The short command name as the kernel keeps it (at most 15 characters on
  // Linux).
  std::string command_name;
  uint32_t effective_uid = 0;
};

class ProcessTable {
 public:
  virtual ~ProcessTable() = default;

  // Information about process |pid|, or nothing when there is no such
  // process (or it cannot be read).
  virtual std::optional<ProcessInformation> InfoForPID(int32_t pid) const = 0;

  // Every process, in the table's order. Processes that end while the table
  // is read are left out. Empty when the table cannot be read.
  virtual std::vector<ProcessRecord> ListProcesses() const = 0;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_PROCESS_TABLE_H_
