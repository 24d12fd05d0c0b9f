/*
 * Starts a program with stdout and stderr on pipes, drains both, reaps the child and turns the
 * result into a PeerRun. RunPeerWithInput builds arguments for RunPeer, which passes them to
 * RunProgram; that calls SpawnWithPipes first and SplitLines once the child has been waited for.
 * Stdout lines that are JSON objects become events, which the finders filter by kind and name,
 * while the console finders compare message text. A failed start is reported in the PeerRun
 * itself, through the untouched exit status of -1 and a note in stderr_text.
 */
#include "tests/support/peer_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>

#include <json/reader.h>
#include <json/writer.h>

#include "common/process_messages.h"

// Handed to posix_spawn so that the child runs with the test's own environment.
extern char** environ;

namespace qor_test {

namespace {

// Only JSON objects reach events, so an index into events is not an index into lines.
void SplitLines(const std::string& text, PeerRun* run) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    run->lines.push_back(line);
    Json::Value value;
    if (ParseEventLine(line, &value))
      run->events.push_back(value);
  }
}

}  // namespace

Json::Value ParseJson(const std::string& text) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  Json::Value value;
  std::string errors;
  if (!reader->parse(text.data(), text.data() + text.size(), &value, &errors))
    return Json::Value();
  return value;
}

std::string NamedLine(const std::vector<std::string>& lines,
                      const std::string& name) {
  for (const std::string& line : lines) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. With the name "SUM", the line "SUM 42" gives "42"; the added space keeps "SUMMARY 42"
    // from matching.
    if (line.rfind(name + " ", 0) == 0)
      return line.substr(name.size() + 1);
  }
  return "(no line)";
}

std::vector<std::string> ConsoleLinesStartingWith(const PeerRun& run,
                                                  const std::string& prefix) {
  return ConsoleLinesStartingWithAny(run, {prefix});
}

std::vector<std::string> ConsoleLinesStartingWithAny(
    const PeerRun& run,
    const std::vector<std::string>& prefixes) {
  std::vector<std::string> found;
  for (const std::string& line : run.ConsoleMessages()) {
    for (const std::string& prefix : prefixes) {
      if (line.compare(0, prefix.size(), prefix) == 0) {
        found.push_back(line);
        // Stops at the first match, so a line that fits two prefixes is listed once.
        break;
      }
    }
  }
  return found;
}

bool ContainsLine(const std::vector<std::string>& lines,
                  const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

std::vector<bool> FocusReports(const PeerRun& run) {
  std::vector<bool> editable;
  for (const Json::Value& report :
       run.Received(qor::messages::kFocusedNodeChanged)) {
    editable.push_back(Slot(report, 0)["value"].asBool());
  }
  return editable;
}

bool ParseEventLine(const std::string& line, Json::Value* event) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(line.data(), line.data() + line.size(), event,
                       &errors) &&
         event->isObject();
}

std::vector<Json::Value> FilterEvents(const std::vector<Json::Value>& events,
                                      const std::string& kind,
                                      const std::string& name) {
  std::vector<Json::Value> found;
  for (const Json::Value& event : events) {
    // Reading a missing key of a const Value gives null, and null reads as an empty string, so an
    // event without a kind fails to match a real one instead of throwing.
    if (event["kind"].asString() == kind &&
        (name.empty() || event["name"].asString() == name)) {
      found.push_back(event);
    }
  }
  return found;
}

std::vector<Json::Value> PeerRun::Events(const std::string& kind) const {
  return FilterEvents(events, kind);
}

std::vector<Json::Value> PeerRun::Received(const std::string& name) const {
  return FilterEvents(events, "received", name);
}

std::vector<Json::Value> PeerRun::Sent(const std::string& name) const {
  return FilterEvents(events, "sent", name);
}

std::vector<std::string> PeerRun::ConsoleMessages() const {
  std::vector<std::string> messages;
  for (const Json::Value& event : Events("console"))
    messages.push_back(event["message"].asString());
  return messages;
}

int PeerRun::IndexOf(const std::string& kind, const std::string& name) const {
  // Positions follow output order, so a test can compare two results to see which event came
  // first.
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i]["kind"].asString() == kind &&
        (name.empty() || events[i]["name"].asString() == name)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::string PeerRun::Transcript() const {
  std::string text = "exit status " + std::to_string(exit_status) +
                     (timed_out ? " (killed: runner time limit)" : "") +
                     "\n--- stdout\n";
  for (const std::string& line : lines)
    text += line + "\n";
  return text + "--- stderr\n" + stderr_text;
}

std::string PeerPath() {
  return std::string(QOR_BIN_DIR) + "/qor-peer";
}

std::string SourcePath(const std::string& relative) {
  return std::string(QOR_SOURCE_DIR) + "/" + relative;
}

std::string TestPage(const std::string& folder, const std::string& name) {
  return SourcePath("tests/integration/" + folder + "/pages/" + name);
}

PeerRun RunPeerWithInput(const std::string& url,
                         const std::vector<std::string>& input,
                         const InputRunOptions& options) {
  std::vector<std::string> args = {"--jsonl", "--exit-after-load", "1500"};
  if (!options.size.empty()) {
    args.push_back("--size");
    args.push_back(options.size);
  }
  if (!options.screenshot.empty()) {
    args.push_back("--screenshot");
    args.push_back(options.screenshot);
  }
  args.insert(args.end(), input.begin(), input.end());
  args.push_back("--url");
  args.push_back(url);
  return RunPeer(args);
}

PeerRun RunPeer(const std::vector<std::string>& args, int limit_seconds) {
  return RunProgram(PeerPath(), args, limit_seconds);
}

bool SpawnWithPipes(const std::string& program,
                    const std::vector<std::string>& args,
                    SpawnedProgram* spawned) {
  int out_pipe[2];
  int err_pipe[2];
  // Close-on-exec keeps the original pipe ends out of the child and of other programs started
  // meanwhile. The dup2 copies made for stdout and stderr below do not carry the flag, so those
  // stay open in the child.
  if (pipe2(out_pipe, O_CLOEXEC) != 0)
    return false;
  if (pipe2(err_pipe, O_CLOEXEC) != 0) {
    close(out_pipe[0]);
    close(out_pipe[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
  std::vector<std::string> argv_storage = {program};
  argv_storage.insert(argv_storage.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // posix_spawn wants mutable char pointers, so the arguments are copied. The pointers are taken
  // only once argv_storage is complete, because growing the vector could move its strings.
  for (std::string& arg : argv_storage)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  pid_t pid = 0;
  const int spawn_error = posix_spawn(&pid, program.c_str(), &actions, nullptr,
                                      argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write ends: while it held them, reads would never report end of file,
  // even after the child had exited.
  close(out_pipe[1]);
  close(err_pipe[1]);
  if (spawn_error != 0) {
    close(out_pipe[0]);
    close(err_pipe[0]);
    return false;
  }
  spawned->pid = pid;
  spawned->out_fd = out_pipe[0];
  spawned->err_fd = err_pipe[0];
  return true;
}

PeerRun RunProgram(const std::string& program,
                   const std::vector<std::string>& args,
                   int limit_seconds) {
  PeerRun run;
  SpawnedProgram spawned;
  if (!SpawnWithPipes(program, args, &spawned)) {
    run.stderr_text = "cannot start " + program;
    return run;
  }
  const pid_t pid = spawned.pid;

  std::string out_text;
  std::string err_text;
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(limit_seconds);
  // Both pipes are polled together. Reading one to its end first could deadlock, with the child
  // blocked on the other pipe once that was full.
  pollfd fds[2] = {{spawned.out_fd, POLLIN, 0}, {spawned.err_fd, POLLIN, 0}};
  std::string* sinks[2] = {&out_text, &err_text};
  int open_pipes = 2;
  while (open_pipes > 0) {
    // Recomputed on each pass, so the limit covers the draining as a whole and not each single
    // wait.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    if (left <= 0) {
      run.timed_out = true;
      // Output read so far is kept. The child is still reaped below, where death by this signal
      // gives 128 + 9 = 137.
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, static_cast<int>(left)) < 0 && errno != EINTR)
      break;
    for (int i = 0; i < 2; ++i) {
      // A hang-up is handled by reading too, since data may still be buffered after the writer has
      // gone; the pipe counts as finished only when read returns 0 or fails.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
        continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof(buffer));
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        // poll ignores negative descriptors, so the finished pipe drops out while the other is
        // still watched.
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  // Pipes are still open here only when the loop was left early.
  for (const pollfd& fd : fds) {
    if (fd.fd >= 0)
      close(fd.fd);
  }

  int status = 0;
  // A signal arriving in the test process can interrupt the wait, which must then be repeated or
  // the child would stay unreaped.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status))
    run.exit_status = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    run.exit_status = 128 + WTERMSIG(status);
  SplitLines(out_text, &run);
  run.stderr_text = err_text;
  return run;
}

// The reference points into the event, so the event must outlive it. An index past the last
// argument gives jsoncpp's shared null value.
const Json::Value& Slot(const Json::Value& message_event, unsigned index) {
  return message_event["args"][index];
}

}  // namespace qor_test
