/*
 * Starts a sub-process with one end of a socket pair and tracks it until it has been reaped.
 * Launch prepares the arguments, forks and executes, and wraps the parent's end in a channel.
 * TryReap polls for the end of the child and records its status once; Kill and the destructor rely
 * on that record to leave a reaped pid alone.
 */
#include "browser/subprocess_host.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "include/base/cef_logging.h"
#include "include/cef_runtime_browser.h"
#include "ipc/control_messages.h"

namespace cef_runtime {

SubprocessHost::SubprocessHost(int id,
                               const std::string& process_type,
                               pid_t pid,
                               std::unique_ptr<ipc::Channel> channel)
    : id_(id),
      process_type_(process_type),
      pid_(pid),
      channel_(std::move(channel)) {}

// Blocks until the killed child is collected; a child that TryReap has already recorded is
// skipped.
SubprocessHost::~SubprocessHost() {
  if (!exited_) {
    Kill();
    // The child was just killed; collect it so it leaves no zombie.
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
}

std::unique_ptr<SubprocessHost> SubprocessHost::Launch(
    int id,
    const std::string& process_type,
    CefRefPtr<CefCommandLine> command_line) {
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) {
    LOG(ERROR) << "socketpair for a " << process_type << " process"
               << ": " << std::strerror(errno);
    return nullptr;
  }
  const int child_fd = fds[1];
  // Added before GetArgv so that the child finds the descriptor number among its arguments.
  command_line->AppendSwitchWithValue(ipc::kSwitchChannelFd,
                                      std::to_string(child_fd));
  std::vector<CefString> argv16;
  command_line->GetArgv(argv16);
  std::vector<std::string> args;
  for (const CefString& a : argv16)
    args.push_back(a.ToString());
  // Built before the fork, since allocating in the child is not async-signal-safe. The pointers
  // refer into args, which must not change until execv.
  std::vector<char*> argv;
  for (std::string& a : args)
    argv.push_back(&a[0]);
  argv.push_back(nullptr);
  if (args.empty() || args[0].empty()) {
    LOG(ERROR) << "no helper executable to start a " << process_type
               << " process";
    close(fds[0]);
    close(fds[1]);
    return nullptr;
  }

  pid_t pid = fork();
  if (pid < 0) {
    LOG(ERROR) << "fork for a " << process_type << " process"
               << ": " << std::strerror(errno);
    close(fds[0]);
    close(fds[1]);
    return nullptr;
  }
  if (pid == 0) {
    // Child: only async-signal-safe calls until exec. The channel end stays
    // open across exec; every other descriptor of the runtime is
    // close-on-exec.
    fcntl(child_fd, F_SETFD, 0);
    // An ignored signal stays ignored across exec, so the default is restored for the new program.
    signal(SIGPIPE, SIG_DFL);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // If the parent kept this copy open, the child's exit would not show as a hang-up on the
  // channel.
  close(child_fd);
  std::unique_ptr<ipc::Channel> channel = ipc::Channel::Adopt(fds[0]);
  return std::unique_ptr<SubprocessHost>(
      new SubprocessHost(id, process_type, pid, std::move(channel)));
}

bool SubprocessHost::TryReap() {
  if (exited_)
    return true;
  int status = 0;
  pid_t r;
  do {
    r = waitpid(pid_, &status, WNOHANG);
  } while (r < 0 && errno == EINTR);
  // Zero means the child is still running; nothing is recorded and a later call asks again.
  if (r == 0)
    return false;
  exited_ = true;
  if (r < 0) {
    // Somebody else reaped it (or it was never ours): the status is lost.
    exit_status_ = -1;
    return true;
  }
  if (WIFEXITED(status)) {
    exit_status_ = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // A child ended by SIGKILL (9) gets exit status 128 + 9 = 137.
    signaled_ = true;
    term_signal_ = WTERMSIG(status);
    exit_status_ = kCefRuntimeSignalExitBase + term_signal_;
  }
  return true;
}

void SubprocessHost::Kill() {
  // Once reaped, the pid may belong to another process, so no signal is sent.
  if (!exited_ && pid_ > 0)
    kill(pid_, SIGKILL);
}

}  // namespace cef_runtime
