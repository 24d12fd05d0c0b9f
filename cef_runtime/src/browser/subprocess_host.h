// SubprocessHost: the browser process's record of one sub-process it
// started: the child's pid, the channel to it, what it reported at start-up
// ("rt.hello") and, once it ended, its exit status.
#ifndef CEF_RUNTIME_SRC_BROWSER_SUBPROCESS_HOST_H_
#define CEF_RUNTIME_SRC_BROWSER_SUBPROCESS_HOST_H_

#include <sys/types.h>

#include <memory>
#include <string>
#include <vector>

#include "include/cef_command_line.h"
#include "ipc/channel.h"

namespace cef_runtime {

class SubprocessHost {
 public:
  // Starts `command_line` (program and switches; --rt-channel-fd is added
  // here) with one end of a new socket pair inherited by the child. Returns
  // null (logged) when the socket pair or the fork fails; an exec failure
  // shows up as the child exiting with status 127.
  static std::unique_ptr<SubprocessHost> Launch(
      int id,
      const std::string& process_type,
      CefRefPtr<CefCommandLine> command_line);

  ~SubprocessHost();

  int id() const { return id_; }
  pid_t pid() const { return pid_; }
  const std::string& process_type() const { return process_type_; }
  ipc::Channel* channel() { return channel_.get(); }

  bool ready() const { return ready_; }
  const std::vector<std::string>& argv() const { return argv_; }
  void set_hello(const std::vector<std::string>& argv) {
    argv_ = argv;
    ready_ = true;
  }

  // The descriptor the main loop watches for this channel (-1: none).
  int watched_fd() const { return watched_fd_; }
  void set_watched_fd(int fd) { watched_fd_ = fd; }
  bool disconnected() const { return disconnected_; }
  void set_disconnected() { disconnected_ = true; }

  // Reaps the child without blocking. Returns true once it has ended
  // (exit_status() is then valid).
  bool TryReap();
  bool exited() const { return exited_; }
  // Exit code, or 128 + signal number.
  int exit_status() const { return exit_status_; }
  bool signaled() const { return signaled_; }
  int term_signal() const { return term_signal_; }

  // Sends SIGKILL to a child that has not been reaped yet.
  void Kill();

 private:
  SubprocessHost(int id,
                 const std::string& process_type,
                 pid_t pid,
                 std::unique_ptr<ipc::Channel> channel);

  int id_;
  std::string process_type_;
  pid_t pid_;
  std::unique_ptr<ipc::Channel> channel_;
  int watched_fd_ = -1;
  bool disconnected_ = false;
  bool ready_ = false;
  std::vector<std::string> argv_;
  bool exited_ = false;
  int exit_status_ = -1;
  bool signaled_ = false;
  int term_signal_ = 0;
};

}  // namespace cef_runtime

#endif  // CEF_RUNTIME_SRC_BROWSER_SUBPROCESS_HOST_H_
