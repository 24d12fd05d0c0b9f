// Faults of whole processes: the browser process (qor-peer) killed while its
// renderer waits, and a renderer killed under a running peer. Real qor-peer
// and qor-helper processes; the test process becomes the sub-reaper of the
// helpers so that it sees them end even after their parent is gone.
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/integration/faults/live_peer.h"

namespace {

using qor_faults::LivePeer;
using Clock = std::chrono::steady_clock;

const char* const kSubprocessTypes[] = {"renderer", "gpu-process", "utility"};

// Generous bounds: the machine is shared. What the system promises is
// tighter (a renderer ends within a second of losing its browser process);
// the measured time is printed and recorded.
constexpr double kStartSeconds = 90;
constexpr double kEndSeconds = 5;
constexpr double kPeerEndSeconds = 60;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Waits for the sub-reaped child `pid` to end; the wait status, or -1 after
// `seconds` (the child is then killed and reaped).
int ReapWithin(pid_t pid, double seconds, double* elapsed) {
  const Clock::time_point start = Clock::now();
  while (true) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      *elapsed = SecondsSince(start);
      return status;
    }
    if (done < 0 && errno != EINTR) {
      *elapsed = SecondsSince(start);
      return -2;  // not our child (already reaped elsewhere)
    }
    if (SecondsSince(start) > seconds) {
      *elapsed = SecondsSince(start);
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(2000);
  }
}

std::string Describe(int wait_status) {
  if (wait_status == -1)
    return "still running (killed by the test)";
  if (wait_status == -2)
    return "unknown (not reaped by the test)";
  if (WIFEXITED(wait_status))
    return "exit status " + std::to_string(WEXITSTATUS(wait_status));
  if (WIFSIGNALED(wait_status))
    return "signal " + std::to_string(WTERMSIG(wait_status));
  return "?";
}

TEST(ProcessFaultTest, RendererExitsWhenThePeerIsKilled) {
  // Orphaned helpers become children of this process, so it can time and
  // reap them.
  ASSERT_EQ(0, prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0));
  LivePeer peer;
  ASSERT_TRUE(peer.Start({"--jsonl", "--timeout", "300", "--url",
                          qor_faults::PagePath("waiting.html")}));
  ASSERT_TRUE(peer.WaitForConsole("ready", kStartSeconds)) << peer.Transcript();

  std::map<std::string, pid_t> pids;
  for (const char* type : kSubprocessTypes) {
    pids[type] = peer.SubprocessPid(type);
    ASSERT_GT(pids[type], 0) << "no " << type << " process";
  }
  // Let the renderer settle into waiting on its channel and its timer.
  usleep(200 * 1000);

  const Clock::time_point killed = Clock::now();
  ASSERT_EQ(0, kill(peer.pid(), SIGKILL));
  EXPECT_EQ(128 + SIGKILL, peer.WaitForExit(kPeerEndSeconds));

  for (const char* type : kSubprocessTypes) {
    double waited = 0;
    const int status = ReapWithin(pids[type], kEndSeconds * 6, &waited);
    const double since_kill = SecondsSince(killed);
    std::printf("%s ended %.3f s after the peer was killed: %s\n", type,
                since_kill, Describe(status).c_str());
    ::testing::Test::RecordProperty(
        std::string(type) + "_exit_ms",
        std::to_string(static_cast<int>(since_kill * 1000)));
    ASSERT_GE(status, 0) << type << " did not end within " << kEndSeconds * 6
                         << " s";
    // Ended on its own, not by a crash signal.
    EXPECT_TRUE(WIFEXITED(status)) << type << ": " << Describe(status);
    if (std::string(type) == "renderer") {
      EXPECT_LT(since_kill, kEndSeconds) << "renderer exit took too long";
    }
  }
}

TEST(ProcessFaultTest, PeerReportsAKilledRendererAndExits) {
  LivePeer peer;
  ASSERT_TRUE(peer.Start({"--jsonl", "--timeout", "300", "--url",
                          qor_faults::PagePath("waiting.html")}));
  ASSERT_TRUE(peer.WaitForConsole("ready", kStartSeconds)) << peer.Transcript();
  std::map<std::string, pid_t> pids;
  for (const char* type : kSubprocessTypes) {
    pids[type] = peer.SubprocessPid(type);
    ASSERT_GT(pids[type], 0) << "no " << type << " process";
  }

  ASSERT_EQ(0, kill(pids["renderer"], SIGKILL));
  const int status = peer.Finish(kPeerEndSeconds);
  const std::string transcript = peer.Transcript();
  ASSERT_FALSE(peer.timed_out()) << transcript;

  // The peer reports the renderer's end, closes the browser, ends the other
  // sub-processes and exits with status 1.
  EXPECT_EQ(1, status) << transcript;
  EXPECT_NE(std::string::npos,
            peer.stderr_text().find("the renderer ended unexpectedly"))
      << transcript;
  EXPECT_EQ(std::string::npos, peer.stderr_text().find("did not end in time"))
      << transcript;
  EXPECT_EQ(std::string::npos, peer.stderr_text().find("time limit reached"))
      << transcript;
  std::map<std::string, int> exits;
  for (const Json::Value& event : peer.Events("exit"))
    exits[event["type"].asString()] = event["status"].asInt();
  ASSERT_EQ(1u, exits.count("renderer")) << transcript;
  EXPECT_NE(0, exits["renderer"]) << transcript;
  EXPECT_EQ(0, exits["gpu-process"]) << transcript;
  EXPECT_EQ(0, exits["utility"]) << transcript;
  const std::vector<Json::Value> ends = peer.Events("peer-exit");
  ASSERT_EQ(1u, ends.size()) << transcript;
  EXPECT_EQ(1, ends[0]["status"].asInt());
  for (const auto& entry : pids)
    EXPECT_FALSE(qor_faults::IsRunning(entry.second)) << entry.first;
}

}  // namespace
