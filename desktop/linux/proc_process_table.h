// The process table of Linux, read from procfs: the real process table that
// the headless and terminal platforms both hand to client code.

#ifndef QOR_DESKTOP_LINUX_PROC_PROCESS_TABLE_H_
#define QOR_DESKTOP_LINUX_PROC_PROCESS_TABLE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop/process_table.h"

namespace desktop {

// The process table of Linux, read from /proc (or another procfs root).
class ProcProcessTable : public ProcessTable {
 public:
  explicit ProcProcessTable(std::string proc_root = "/proc");

  std::optional<ProcessInformation> InfoForPID(int32_t pid) const override;
  std::vector<ProcessRecord> ListProcesses() const override;

 private:
  std::optional<ProcessRecord> ReadRecord(int32_t pid, int32_t* ppid) const;

  const std::string proc_root_;
};

}  // namespace desktop

#endif  // QOR_DESKTOP_LINUX_PROC_PROCESS_TABLE_H_
