/*
 * Turns CEF's message loop by hand on the calling thread, alternating one slice of work with a
 * short sleep, against a steady clock that changes to the system time cannot move.
 */
#include "tests/support/browser_loop.h"

#include <unistd.h>

#include <chrono>

#include "include/cef_app.h"

namespace qor_test {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

bool PumpUntil(const std::function<bool()>& done, int timeout_s, int pause_us) {
  const auto deadline = Clock::now() + std::chrono::seconds(timeout_s);
  while (!done()) {
    // Checked only between turns, so one long turn can overrun the limit.
    if (Clock::now() > deadline)
      return false;
    CefDoMessageLoopWork();
    usleep(pause_us);
  }
  return true;
}

void PumpFor(int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < until) {
    CefDoMessageLoopWork();
    usleep(200);
  }
}

}  // namespace qor_test
