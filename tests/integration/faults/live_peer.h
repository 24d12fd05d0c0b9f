// A qor-peer run that a fault test can act on while it runs: its --jsonl
// output is read as it arrives, the test waits for a given event, looks up
// the peer's sub-processes in /proc, kills one of them, samples its memory,
// and finally collects everything the peer printed.
//
//   qor_faults::LivePeer peer;
//   ASSERT_TRUE(peer.Start({"--jsonl", "--url", page}));
//   ASSERT_TRUE(peer.WaitForConsole("ready", 60));
//   pid_t renderer = peer.SubprocessPid("renderer");
//   kill(renderer, SIGKILL);
//   int status = peer.Finish(60);
#ifndef QOR_TESTS_INTEGRATION_FAULTS_LIVE_PEER_H_
#define QOR_TESTS_INTEGRATION_FAULTS_LIVE_PEER_H_

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include <json/value.h>

namespace qor_faults {

class LivePeer {
 public:
  LivePeer();
  // Kills a peer that is still running (and reaps it).
  ~LivePeer();
  LivePeer(const LivePeer&) = delete;
  LivePeer& operator=(const LivePeer&) = delete;

  // Starts build/bin/qor-peer with `args`; false when it cannot start.
  bool Start(const std::vector<std::string>& args);

  // Reads output until an event satisfies `match` (events already read
  // count too). False when the output ends or `seconds` pass first.
  bool WaitFor(const std::function<bool(const Json::Value&)>& match,
               double seconds);
  // WaitFor a console line equal to `message`.
  bool WaitForConsole(const std::string& message, double seconds);

  // Pid of the peer's direct child started with --type=`type`, or 0.
  pid_t SubprocessPid(const std::string& type) const;

  // Reads output until both pipes end and the peer has exited, at most
  // `seconds` (then the peer is killed). Returns the exit status (128 + N
  // for signal N, -1 when it was never started).
  int Finish(double seconds);

  // Waits for the peer itself only (its sub-processes may keep the output
  // pipes open). Returns the exit status, -1 after `seconds`.
  int WaitForExit(double seconds);

  pid_t pid() const { return pid_; }
  bool timed_out() const { return timed_out_; }
  const std::vector<Json::Value>& events() const { return events_; }
  const std::string& stderr_text() const { return stderr_text_; }

  // Events of one kind ("console", "received", "exit", ...), in order.
  std::vector<Json::Value> Events(const std::string& kind) const;
  // "received" events of the process message `name`.
  std::vector<Json::Value> Received(const std::string& name) const;
  std::vector<std::string> ConsoleMessages() const;
  // Everything read so far, for failure messages (long output is cut).
  std::string Transcript() const;

 private:
  // Reads what is available within `timeout_ms`; false once both pipes
  // have ended.
  bool Pump(int timeout_ms);
  void TakeLines();
  int Reap(int status);

  pid_t pid_ = 0;
  int out_fd_ = -1;
  int err_fd_ = -1;
  bool exited_ = false;
  int exit_status_ = -1;
  bool timed_out_ = false;
  std::string out_buffer_;
  std::string stderr_text_;
  std::vector<std::string> lines_;
  std::vector<Json::Value> events_;
};

// Path of a fault test page in the source tree.
std::string PagePath(const std::string& name);

// Direct children of `parent` (from /proc).
std::vector<pid_t> ChildrenOf(pid_t parent);
// The process's argv, or empty when it is gone.
std::vector<std::string> CommandLineOf(pid_t pid);
// Resident set size in kB (VmRSS), or -1 when the process is gone.
long ResidentKilobytes(pid_t pid);
// True while the process exists and is not a zombie.
bool IsRunning(pid_t pid);

}  // namespace qor_faults

#endif  // QOR_TESTS_INTEGRATION_FAULTS_LIVE_PEER_H_
