// Runs build/bin/qor-peer for integration tests and gives access to what it
// printed: every stdout line parsed as JSON (run it with --jsonl), stderr,
// the exit status, and finders for the events and console lines tests look
// for. Test pages are run with input options through RunPeerWithInput.
//
//   qor_test::PeerRun run = qor_test::RunPeer(
//       {"--jsonl", "--exit-after-load", "200", "--url", page});
//   EXPECT_EQ(run.exit_status, 0);
//   for (const Json::Value& e : run.Received("GetQORConfiguration")) ...
#ifndef QOR_TESTS_SUPPORT_PEER_RUNNER_H_
#define QOR_TESTS_SUPPORT_PEER_RUNNER_H_

#include <string>
#include <vector>

#include <json/value.h>

namespace qor_test {

// A started program whose standard output and error are read through pipes
// (the read ends are close-on-exec and owned by the caller).
struct SpawnedProgram {
  int pid = 0;
  int out_fd = -1;
  int err_fd = -1;
};

// Starts |program| with |args| and pipes for its output; false (and nothing
// left open) when it cannot be started.
bool SpawnWithPipes(const std::string& program,
                    const std::vector<std::string>& args,
                    SpawnedProgram* spawned);

struct PeerRun {
  // Exit status of qor-peer; 128 + N when signal N ended it; -1 when it
  // could not be started.
  int exit_status = -1;
  // True when the run exceeded the runner's own time limit and was killed.
  bool timed_out = false;
  std::vector<std::string> lines;   // stdout, one entry per line
  std::vector<Json::Value> events;  // lines that parsed as JSON objects
  std::string stderr_text;

  // Events of one kind ("subprocess", "received", "sent", "console",
  // "load", "query", "exit", "peer-exit"), in output order.
  std::vector<Json::Value> Events(const std::string& kind) const;
  // "received" / "sent" events of the message |name|.
  std::vector<Json::Value> Received(const std::string& name) const;
  std::vector<Json::Value> Sent(const std::string& name) const;
  // Console messages, in order.
  std::vector<std::string> ConsoleMessages() const;
  // Index in |events| of the first event matching kind (and message name
  // when given), or -1.
  int IndexOf(const std::string& kind, const std::string& name = "") const;

  // Everything printed, for failure messages.
  std::string Transcript() const;
};

// What follows "NAME " in the first of |lines| that starts so (pages report
// results as console lines "NAME value"); "(no line)" when none does.
std::string NamedLine(const std::vector<std::string>& lines,
                      const std::string& name);

// The console messages of |run| that start with |prefix|, in order.
std::vector<std::string> ConsoleLinesStartingWith(const PeerRun& run,
                                                  const std::string& prefix);
// The console messages of |run| that start with one of |prefixes|, in order.
std::vector<std::string> ConsoleLinesStartingWithAny(
    const PeerRun& run,
    const std::vector<std::string>& prefixes);

// True when |line| is one of |lines|.
bool ContainsLine(const std::vector<std::string>& lines,
                  const std::string& line);

// The application's focus reports in |run|, as their editable flags.
std::vector<bool> FocusReports(const PeerRun& run);

// Parses one line of --jsonl output; true when it is a JSON object.
bool ParseEventLine(const std::string& line, Json::Value* event);

// Any JSON text as a value; null when it does not parse.
Json::Value ParseJson(const std::string& text);

// The events of |kind| among |events|, in order; with a |name|, only the
// messages of that name ("received" / "sent").
std::vector<Json::Value> FilterEvents(const std::vector<Json::Value>& events,
                                      const std::string& kind,
                                      const std::string& name = "");

// Path of qor-peer in the build tree.
std::string PeerPath();
// Source directory of the repository (for test pages).
std::string SourcePath(const std::string& relative);

// A test page: tests/integration/|folder|/pages/|name| in the sources.
std::string TestPage(const std::string& folder, const std::string& name);

// How RunPeerWithInput runs the peer besides the input: the view size
// ("WxH") and the file the view is written to, each left out when empty.
struct InputRunOptions {
  std::string size;
  std::string screenshot;
};

// Runs qor-peer on |url| with the |input| options and exits 1.5 s after the
// load: time for the renderer to handle every input even on a busy machine.
PeerRun RunPeerWithInput(const std::string& url,
                         const std::vector<std::string>& input,
                         const InputRunOptions& options = {});

// Runs qor-peer with |args|; kills it after |limit_seconds| (then
// timed_out is set). Waits for it to end.
PeerRun RunPeer(const std::vector<std::string>& args, int limit_seconds = 90);

// Runs any program the same way (stdout lines parsed as JSON when they are).
PeerRun RunProgram(const std::string& program,
                   const std::vector<std::string>& args,
                   int limit_seconds = 90);

// Slot |index| of a "received"/"sent" event: {"type":..., "value":...}.
const Json::Value& Slot(const Json::Value& message_event, unsigned index);

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_PEER_RUNNER_H_
