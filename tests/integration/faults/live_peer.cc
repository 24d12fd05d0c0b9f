/*
 * Runs a peer process for a fault test and turns its output into events while it is still running.
 * Start hands over a pid and two pipe descriptors, and Pump is the one place that reads them:
 * standard output goes through a line buffer into lines_ and events_, standard error is kept as
 * plain text. The waiting methods call Pump in a loop against a deadline, so events are collected
 * whichever of them runs. The exit status is stored once by Reap, and exited_ keeps later calls
 * from waiting for the same pid again. The free functions at the end read /proc and need only a
 * pid.
 */
#include "tests/integration/faults/live_peer.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/support/peer_runner.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace qor_faults {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait forever". Less than a full
// millisecond left also counts as 0.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - Clock::now())
                        .count();
  return left > 0 ? static_cast<int>(left) : 0;
}

Clock::time_point DeadlineIn(double seconds) {
  return Clock::now() +
         std::chrono::milliseconds(static_cast<long long>(seconds * 1000.0));
}

// Folds a waitpid status into one number as shells do: exit(3) gives 3, death by SIGKILL (9) gives
// 137.
int StatusOf(int wait_status) {
  if (WIFEXITED(wait_status))
    return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status))
    return 128 + WTERMSIG(wait_status);
  return -1;
}

}  // namespace

LivePeer::LivePeer() = default;

LivePeer::~LivePeer() {
  // The pid must be positive, since kill treats 0 and negative values as process groups. A reaped
  // pid is left alone because the system may have given it to another process.
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (out_fd_ >= 0)
    close(out_fd_);
  if (err_fd_ >= 0)
    close(err_fd_);
}

bool LivePeer::Start(const std::vector<std::string>& args) {
  qor_test::SpawnedProgram spawned;
  if (!qor_test::SpawnWithPipes(qor_test::PeerPath(), args, &spawned))
    return false;
  pid_ = spawned.pid;
  out_fd_ = spawned.out_fd;
  err_fd_ = spawned.err_fd;
  return true;
}

bool LivePeer::Pump(int timeout_ms) {
  // A pipe that has ended holds -1 here; poll ignores negative descriptors and leaves their
  // revents at 0.
  pollfd fds[2] = {{out_fd_, POLLIN, 0}, {err_fd_, POLLIN, 0}};
  if (out_fd_ < 0 && err_fd_ < 0)
    return false;
  // An interrupted poll says nothing about the pipes, so they are reported as still open and the
  // caller tries again within its deadline.
  if (poll(fds, 2, timeout_ms) < 0)
    return true;
  int* owners[2] = {&out_fd_, &err_fd_};
  std::string* sinks[2] = {&out_buffer_, &stderr_text_};
  for (int i = 0; i < 2; ++i) {
    // POLLHUP can arrive while data is still buffered, so a hangup also leads to a read; the pipe
    // counts as ended only when read returns 0 or fails.
    if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
      continue;
    char buffer[65536];
    const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
    if (n > 0) {
      sinks[i]->append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      close(fds[i].fd);
      *owners[i] = -1;
    }
  }
  TakeLines();
  return out_fd_ >= 0 || err_fd_ >= 0;
}

// Moves complete lines out of the buffer and keeps an unfinished tail for the next read: "a\nb\nc"
// yields the lines a and b and leaves c. Lines that don't parse as events still go to lines_ for
// the transcript.
void LivePeer::TakeLines() {
  size_t start = 0;
  size_t end;
  while ((end = out_buffer_.find('\n', start)) != std::string::npos) {
    std::string line = out_buffer_.substr(start, end - start);
    Json::Value value;
    if (qor_test::ParseEventLine(line, &value))
      events_.push_back(std::move(value));
    lines_.push_back(std::move(line));
    start = end + 1;
  }
  out_buffer_.erase(0, start);
}

bool LivePeer::WaitFor(const std::function<bool(const Json::Value&)>& match,
                       double seconds) {
  const Clock::time_point deadline = DeadlineIn(seconds);
  // An index rather than an iterator, because Pump appends to events_ and may reallocate it. It
  // starts at 0 on every call, so an event that satisfied an earlier wait can match again.
  size_t checked = 0;
  while (true) {
    for (; checked < events_.size(); ++checked) {
      if (match(events_[checked]))
        return true;
    }
    const int left = MillisecondsLeft(deadline);
    if (left == 0 || !Pump(left))
      break;
  }
  // The Pump call that reports the end of output may have added events just before, so these are
  // checked too.
  for (; checked < events_.size(); ++checked) {
    if (match(events_[checked]))
      return true;
  }
  return false;
}

bool LivePeer::WaitForConsole(const std::string& message, double seconds) {
  return WaitFor(
      [&message](const Json::Value& event) {
        return event["kind"].asString() == "console" &&
               event["message"].asString() == message;
      },
      seconds);
}

pid_t LivePeer::SubprocessPid(const std::string& type) const {
  const std::string wanted = "--type=" + type;
  for (pid_t child : ChildrenOf(pid_)) {
    for (const std::string& arg : CommandLineOf(child)) {
      // Compares the whole argument, so "gpu" does not match --type=gpu-process.
      if (arg == wanted)
        return child;
    }
  }
  return 0;
}

int LivePeer::Reap(int status) {
  exited_ = true;
  exit_status_ = StatusOf(status);
  return exit_status_;
}

int LivePeer::WaitForExit(double seconds) {
  if (pid_ <= 0)
    return -1;
  if (exited_)
    return exit_status_;
  const Clock::time_point deadline = DeadlineIn(seconds);
  while (true) {
    int status = 0;
    // WNOHANG keeps this from blocking, so the loop can alternate between checking for the exit
    // and reading output in slices of at most 20 ms.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_)
      return Reap(status);
    const int left = MillisecondsLeft(deadline);
    if (left == 0)
      return -1;
    // Keep the pipes drained so the peer never blocks on a full pipe.
    if (!Pump(std::min(left, 20)))
      usleep(1000 * std::min(left, 20));
  }
}

int LivePeer::Finish(double seconds) {
  if (pid_ <= 0)
    return -1;
  const Clock::time_point deadline = DeadlineIn(seconds);
  while (Pump(MillisecondsLeft(deadline))) {
    if (MillisecondsLeft(deadline) == 0) {
      timed_out_ = true;
      kill(pid_, SIGKILL);
      break;
    }
  }
  // Skipped when WaitForExit has already collected the status, as a second waitpid on that pid
  // would fail.
  if (!exited_) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    Reap(status);
  }
  return exit_status_;
}

std::vector<Json::Value> LivePeer::Events(const std::string& kind) const {
  return qor_test::FilterEvents(events_, kind);
}

std::vector<Json::Value> LivePeer::Received(const std::string& name) const {
  return qor_test::FilterEvents(events_, "received", name);
}

std::vector<std::string> LivePeer::ConsoleMessages() const {
  std::vector<std::string> messages;
  for (const Json::Value& event : Events("console"))
    messages.push_back(event["message"].asString());
  return messages;
}

std::string LivePeer::Transcript() const {
  constexpr size_t kMaxLines = 200;
  constexpr size_t kMaxLineLength = 400;
  std::string text = "exit status " + std::to_string(exit_status_) +
                     (timed_out_ ? " (killed: time limit)" : "") +
                     "\n--- stdout (" + std::to_string(lines_.size()) +
                     " lines)\n";
  // Keeps the end of standard output but the beginning of standard error: with 250 lines, first is
  // 50 and the last 200 are shown.
  const size_t first =
      lines_.size() > kMaxLines ? lines_.size() - kMaxLines : 0;
  for (size_t i = first; i < lines_.size(); ++i)
    text += lines_[i].substr(0, kMaxLineLength) + "\n";
  return text + "--- stderr\n" + stderr_text_.substr(0, 20000);
}

std::string PagePath(const std::string& name) {
  return std::string(QOR_SOURCE_DIR) + "/tests/integration/faults/pages/" +
         name;
}

std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  DIR* proc = opendir("/proc");
  if (!proc)
    return children;
  while (dirent* entry = readdir(proc)) {
    char* end = nullptr;
    const long pid = std::strtol(entry->d_name, &end, 10);
    // Skips entries that aren't processes: "self" converts to 0, and a name with trailing letters
    // leaves end before the terminator.
    if (pid <= 0 || *end != '\0')
      continue;
    // Fields after the command name, which may itself hold ") ".
    const std::string stat =
        qor_test::ReadFileText("/proc/" + std::to_string(pid) + "/stat");
    const size_t close_paren = stat.rfind(')');
    if (close_paren == std::string::npos)
      continue;
    // For "42 (sh) S 7 ..." the stream begins at " S 7", giving state S and parent 7.
    std::istringstream fields(stat.substr(close_paren + 1));
    std::string state;
    long ppid = 0;
    if (fields >> state >> ppid && ppid == parent)
      children.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  return children;
}

std::vector<std::string> CommandLineOf(pid_t pid) {
  const std::string raw =
      qor_test::ReadFileText("/proc/" + std::to_string(pid) + "/cmdline");
  std::vector<std::string> args;
  size_t start = 0;
  // Arguments are separated by NUL bytes. The final NUL adds no empty argument, while an empty one
  // in the middle is kept.
  while (start < raw.size()) {
    size_t end = raw.find('\0', start);
    if (end == std::string::npos)
      end = raw.size();
    args.push_back(raw.substr(start, end - start));
    start = end + 1;
  }
  return args;
}

long ResidentKilobytes(pid_t pid) {
  std::istringstream status(
      qor_test::ReadFileText("/proc/" + std::to_string(pid) + "/status"));
  std::string line;
  while (std::getline(status, line)) {
    // strtol skips the padding after the colon and stops at the unit, so "VmRSS:   1234 kB" gives
    // 1234.
    if (line.compare(0, 6, "VmRSS:") == 0)
      return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

bool IsRunning(pid_t pid) {
  const std::string stat =
      qor_test::ReadFileText("/proc/" + std::to_string(pid) + "/stat");
  const size_t close_paren = stat.rfind(')');
  // The state letter sits two characters after the parenthesis, as in ") S", so the text must
  // reach that far. A zombie keeps its /proc entry until it is reaped, which is why the letter is
  // checked and not just the entry.
  if (close_paren == std::string::npos || close_paren + 2 >= stat.size())
    return false;
  const char state = stat[close_paren + 2];
  return state != 'Z' && state != 'X';
}

}  // namespace qor_faults
