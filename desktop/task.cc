/*
 * Starts a child program with posix_spawn and collects its exit status with waitpid. Launch builds
 * the argument vector and spawn settings and returns a Task holding the pid. WaitUntilExit and
 * IsRunning hand the wait status to Record, and finished_ then keeps later calls from waiting on a
 * pid the system may have given to another process. The members have no lock, so calls on one Task
 * from several threads need outside ordering.
 */
#include "desktop/task.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

extern char** environ;

namespace desktop {

// static
std::unique_ptr<Task> Task::Launch(const std::string& path,
                                   const std::vector<std::string>& arguments,
                                   std::string* error,
                                   const std::string& working_directory) {
  // Holds the strings that argv points into, so it must be complete before the pointers are taken
  // and must live until posix_spawn returns.
  std::vector<std::string> argv_storage;
  argv_storage.reserve(arguments.size() + 1);
  argv_storage.push_back(path);
  argv_storage.insert(argv_storage.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& argument : argv_storage)
    argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptors beyond the standard streams (sockets, downloads in progress)
  // stay with this process.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!working_directory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, working_directory.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The child starts with default signal handling and no blocked signals.
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t no_signals;
  sigemptyset(&no_signals);
  posix_spawnattr_setsigmask(&attributes, &no_signals);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  // posix_spawn does not search PATH, and it returns the error number itself rather than setting
  // errno.
  const int result = posix_spawn(&pid, path.c_str(), &actions, &attributes,
                                 argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  if (result != 0) {
    if (error)
      *error = "cannot start " + path + ": " + std::strerror(result);
    return nullptr;
  }
  return std::unique_ptr<Task>(new Task(pid));
}

Task::Task(pid_t pid) : pid_(pid) {}

Task::~Task() {
  if (finished_)
    return;
  const pid_t pid = pid_;
  // The thread works on a copy of the pid because it can outlive this object.
  std::thread([pid]() {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

void Task::WaitUntilExit() {
  if (finished_)
    return;
  int status = 0;
  pid_t result;
  do {
    result = waitpid(pid_, &status, 0);
  } while (result < 0 && errno == EINTR);
  if (result == pid_) {
    Record(status);
  } else {
    // Someone else reaped the child; its status is unknown.
    finished_ = true;
    reason_ = TerminationReason::kExit;
    status_ = -1;
  }
}

bool Task::IsRunning() {
  if (finished_)
    return false;
  int status = 0;
  // With WNOHANG, waitpid returns 0 while the child is still running, which falls through to true.
  const pid_t result = waitpid(pid_, &status, WNOHANG);
  if (result == pid_) {
    Record(status);
    return false;
  }
  if (result < 0) {
    finished_ = true;
    status_ = -1;
    return false;
  }
  return true;
}

void Task::Record(int wait_status) {
  finished_ = true;
  // A child killed by SIGKILL gives kUncaughtSignal and 9; one that calls exit(3) gives kExit and
  // 3.
  if (WIFSIGNALED(wait_status)) {
    reason_ = TerminationReason::kUncaughtSignal;
    status_ = WTERMSIG(wait_status);
  } else {
    reason_ = TerminationReason::kExit;
    status_ = WEXITSTATUS(wait_status);
  }
}

}  // namespace desktop
