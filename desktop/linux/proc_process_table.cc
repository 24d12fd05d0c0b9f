/*
 * Reads processes from the status files under a procfs root. ReadRecord parses one process's file
 * and serves both the single lookup, which adds the parent id and executable path, and the
 * listing, which first gathers the numeric directory names. Nothing is cached, so a process can
 * vanish between two steps; it is then left out of the listing or reported as absent.
 */
#include "desktop/linux/proc_process_table.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

#include <boost/algorithm/string/predicate.hpp>
#include <boost/filesystem.hpp>

namespace desktop {

namespace fs = boost::filesystem;

namespace {

// Parses a decimal process id; false for anything else.
bool ParsePid(const std::string& text, int32_t* pid) {
  // The ten-character cap keeps std::stoll from overflowing. INT32_MAX itself has ten digits, so
  // 2147483648 passes here and is turned down by the range check below.
  if (text.empty() || text.size() > 10 ||
      !std::all_of(text.begin(), text.end(),
                   [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  const long long value = std::stoll(text);
  if (value <= 0 || value > INT32_MAX)
    return false;
  *pid = static_cast<int32_t>(value);
  return true;
}

}  // namespace

ProcProcessTable::ProcProcessTable(std::string proc_root)
    : proc_root_(std::move(proc_root)) {}

std::optional<ProcessRecord> ProcProcessTable::ReadRecord(int32_t pid,
                                                          int32_t* ppid) const {
  // /proc/<pid>/status: "Name:\t<comm>", "PPid:\t<n>",
  // "Uid:\t<real>\t<effective>\t<saved>\t<fs>".
  std::ifstream status(proc_root_ + "/" + std::to_string(pid) + "/status");
  if (!status)
    return std::nullopt;
  ProcessRecord record;
  record.pid = pid;
  bool have_name = false;
  bool have_uid = false;
  std::string line;
  while (std::getline(status, line)) {
    if (boost::algorithm::starts_with(line, "Name:")) {
      // The kernel escapes newlines and backslashes in the name; tabs and
      // blanks inside it are kept, so only the separator is removed.
      std::string name = line.substr(5);
      if (!name.empty() && name.front() == '\t')
        name.erase(0, 1);
      record.command_name = name;
      have_name = true;
    } else if (boost::algorithm::starts_with(line, "PPid:") && ppid) {
      std::istringstream fields(line.substr(5));
      fields >> *ppid;
    } else if (boost::algorithm::starts_with(line, "Uid:")) {
      std::istringstream fields(line.substr(4));
      uint32_t real_uid = 0;
      uint32_t effective_uid = 0;
      // The second number is the one kept: "Uid:\t1000\t0\t0\t0" gives an effective uid of 0. With
      // fewer than two numbers have_uid stays false.
      if (fields >> real_uid >> effective_uid) {
        record.effective_uid = effective_uid;
        have_uid = true;
      }
    }
  }
  // A process may end after its file was opened, leaving nothing to read, so both fields are
  // required. A missing PPid line does not reject the record.
  if (!have_name || !have_uid)
    return std::nullopt;
  return record;
}

std::optional<ProcessInformation> ProcProcessTable::InfoForPID(
    int32_t pid) const {
  if (pid <= 0)
    return std::nullopt;
  // Remains 0 when the status has no PPid line.
  int32_t ppid = 0;
  std::optional<ProcessRecord> record = ReadRecord(pid, &ppid);
  if (!record)
    return std::nullopt;
  ProcessInformation info;
  info[kProcessIdKey] = std::to_string(record->pid);
  info[kProcessParentIdKey] = std::to_string(ppid);
  info[kProcessCommandNameKey] = record->command_name;
  info[kProcessUserIdKey] = std::to_string(record->effective_uid);
  boost::system::error_code ec;
  const fs::path executable =
      fs::read_symlink(proc_root_ + "/" + std::to_string(pid) + "/exe", ec);
  // The link may be unreadable, for example for another user's process; the key is then left out
  // and the rest is still returned.
  if (!ec)
    info[kProcessExecutableKey] = executable.string();
  return info;
}

std::vector<ProcessRecord> ProcProcessTable::ListProcesses() const {
  std::vector<int32_t> pids;
  boost::system::error_code ec;
  // The error-code forms stop the loop instead of throwing, so an unreadable root gives an empty
  // list.
  for (fs::directory_iterator it(proc_root_, ec), end; !ec && it != end;
       it.increment(ec)) {
    int32_t pid = 0;
    if (ParsePid(it->path().filename().string(), &pid))
      pids.push_back(pid);
  }
  // Directory order is not guaranteed to be numeric; sorting makes the result ascend by id.
  std::sort(pids.begin(), pids.end());
  std::vector<ProcessRecord> records;
  records.reserve(pids.size());
  for (int32_t pid : pids) {
    if (std::optional<ProcessRecord> record = ReadRecord(pid, nullptr))
      records.push_back(*record);
  }
  return records;
}

}  // namespace desktop
