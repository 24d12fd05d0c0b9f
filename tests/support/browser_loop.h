// The browser process's message loop run by a test (or benchmark) that is
// the browser process itself: turned until a condition holds, never for a
// fixed time in place of one, so a test waits exactly as long as the
// runtime needs:
//
//   ASSERT_TRUE(qor_test::PumpUntil([&] { return client->loaded; }));
#ifndef QOR_TESTS_SUPPORT_BROWSER_LOOP_H_
#define QOR_TESTS_SUPPORT_BROWSER_LOOP_H_

#include <functional>

namespace qor_test {

// Runs the message loop until `done` answers true (true) or `timeout_s`
// seconds pass (false), sleeping `pause_us` between turns. `done` is asked
// first, so a condition that already holds costs no turn.
bool PumpUntil(const std::function<bool()>& done,
               int timeout_s = 60,
               int pause_us = 200);

// Runs the message loop for `ms` milliseconds (for measuring what happens
// meanwhile, not for waiting on something).
void PumpFor(int ms);

}  // namespace qor_test

#endif  // QOR_TESTS_SUPPORT_BROWSER_LOOP_H_
