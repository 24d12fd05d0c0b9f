/*
 * Runs performance tests in a child process and brings back their results. Start makes two pipes
 * and spawns the program with them as its standard input and output. Each Run then writes one
 * request and blocks until a line or end of file comes back, so a request is answered before the
 * next is sent. Stop closes the pipes and reaps the child. CleanFloorTwins turns a failed exchange
 * into a result marked not ok and keeps the error text.
 */
#include "perf/clean_floor.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace client {
namespace performance_test {

namespace {

const char kFloorProgramName[] = "qor-perf-floor";

void CloseBoth(int fds[2]) {
  close(fds[0]);
  close(fds[1]);
}

}  // namespace

// static
std::string CleanFloorProcess::DefaultProgram() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
  if (length <= 0)
    return kFloorProgramName;
  std::string self(path, static_cast<size_t>(length));
  const size_t slash = self.rfind('/');
  // /opt/bin/qor-perf gives /opt/bin/qor-perf-floor. Without a slash, npos + 1 wraps to 0 and the
  // bare name remains.
  return self.substr(0, slash + 1) + kFloorProgramName;
}

CleanFloorProcess::CleanFloorProcess(const std::string& program)
    : program_(program) {}

CleanFloorProcess::~CleanFloorProcess() {
  Stop();
}

bool CleanFloorProcess::Start(std::string* error) {
  if (pid_ > 0)
    return true;
  // A floor that dies must not take qor-perf with it on the next write.
  signal(SIGPIPE, SIG_IGN);
  int to_child[2];
  int from_child[2];
  // O_CLOEXEC closes the child's copies of the pipe ends at exec, while the dup2 duplicates stay
  // open. Otherwise the child would hold the write end of its own input and never see end of file.
  if (pipe2(to_child, O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(from_child, O_CLOEXEC) != 0) {
    *error = std::string("pipe: ") + std::strerror(errno);
    CloseBoth(to_child);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_child[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_child[1], STDOUT_FILENO);
  char* const argv[] = {const_cast<char*>(program_.c_str()), nullptr};
  const int spawned =
      posix_spawn(&pid_, program_.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // If the parent kept from_child[1] open, getline would not see end of file after the child's
  // death.
  close(to_child[0]);
  close(from_child[1]);
  if (spawned != 0) {
    // pid_ is unspecified after a failed spawn; -1 keeps Stop from waiting on it.
    pid_ = -1;
    close(to_child[1]);
    close(from_child[0]);
    *error = "cannot start " + program_ + ": " + std::strerror(spawned);
    return false;
  }
  requests_ = fdopen(to_child[1], "w");
  answers_ = fdopen(from_child[0], "r");
  if (!requests_ || !answers_) {
    // A failed fdopen leaves its descriptor open, so it is closed here; Stop handles the stream
    // that did open and the child.
    if (!requests_)
      close(to_child[1]);
    if (!answers_)
      close(from_child[0]);
    *error = "cannot talk to " + program_;
    Stop();
    return false;
  }
  return true;
}

bool CleanFloorProcess::Run(const FloorRequest& request,
                            PerfResult* result,
                            std::string* error) {
  if (!requests_ || !answers_) {
    *error = "the clean-floor process is not running";
    return false;
  }
  const std::string line = FloorLine(FloorRequestToJson(request));
  if (std::fwrite(line.data(), 1, line.size(), requests_) != line.size() ||
      std::fflush(requests_) != 0) {
    *error = "the clean-floor process " + program_ + " is gone";
    return false;
  }
  char* answer = nullptr;
  size_t capacity = 0;
  const ssize_t length = getline(&answer, &capacity, answers_);
  std::string text = length > 0 ? std::string(answer, length) : std::string();
  std::free(answer);
  if (text.empty()) {
    *error = "the clean-floor process " + program_ + " did not answer";
    return false;
  }
  Json::Value value;
  if (!ParseFloorLine(text, &value)) {
    *error = "the clean-floor process answered with no JSON object";
    return false;
  }
  return FloorResultFromJson(value, result, error);
}

void CleanFloorProcess::Stop() {
  // The streams are closed before the wait because end of file is the only sign to finish that the
  // child gets here.
  if (requests_)
    std::fclose(requests_);
  if (answers_)
    std::fclose(answers_);
  requests_ = nullptr;
  answers_ = nullptr;
  if (pid_ > 0) {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  pid_ = -1;
}

std::string CleanFloorTwins::Floor() const {
  return "raw V8 in a clean process (" + process_->program() +
         ": one isolate, one context, V8's defaults)";
}

PerfResult CleanFloorTwins::Run(const std::string& name,
                                bool forced,
                                int iterations) {
  PerfResult result;
  std::string error;
  if (!process_->Run(FloorRequest{name, forced, iterations}, &result, &error)) {
    error_ = error;
    // Drops anything the failed Run left in the result.
    result = PerfResult();
    result.name = name;
    result.iterations = iterations;
    result.ok = false;
  }
  return result;
}

}  // namespace performance_test
}  // namespace client
