// The runtime's test support for tests of code built on it, as the
// framework's own test helpers are: where the runtime's diagnostic log goes,
// the cross-origin whitelist as it stands, and a task runner that serves a
// runtime thread id and runs the tasks posted to it only when the test asks.
// Programs never use it; it is implemented in the cef_runtime_testing
// library.
#ifndef CEF_INCLUDE_TEST_RUNTIME_TEST_SUPPORT_H_
#define CEF_INCLUDE_TEST_RUNTIME_TEST_SUPPORT_H_

#include <memory>
#include <string>
#include <vector>

#include "include/cef_task.h"
#include "include/internal/cef_types.h"

namespace cef_runtime_test {

// Writes the runtime's diagnostic log (include/base/cef_logging.h) to
// |log_file|, appended (empty: standard error), at |severity| and above
// (LOGSEVERITY_DEFAULT: INFO; LOGSEVERITY_DISABLE: nothing).
void SetLogDestination(const std::string& log_file,
                       cef_log_severity_t severity = LOGSEVERITY_DEFAULT);

// Puts the diagnostic log back to its defaults (standard error, INFO).
void ResetLogDestination();

// One entry of the cross-origin whitelist.
struct CrossOriginWhitelistEntry {
  std::string source_origin;
  std::string target_protocol;
  std::string target_domain;
  bool allow_target_subdomains = false;
};

// The cross-origin whitelist, in the order the entries were added.
std::vector<CrossOriginWhitelistEntry> GetCrossOriginWhitelist();

// Serves |thread_id| for the constructing thread while it lives, without a
// message loop: posted tasks wait until RunPending() runs them on that
// thread. Lets tests check what code does on and off a runtime thread.
class TestTaskRunner {
 public:
  explicit TestTaskRunner(cef_thread_id_t thread_id);
  ~TestTaskRunner();
  TestTaskRunner(const TestTaskRunner&) = delete;
  TestTaskRunner& operator=(const TestTaskRunner&) = delete;

  // Runs the tasks posted so far and those they post; returns how many ran.
  int RunPending();
  // How many tasks were ever posted.
  int posted() const;

 private:
  class Runner;
  std::unique_ptr<Runner> runner_;
  const cef_thread_id_t thread_id_;
};

}  // namespace cef_runtime_test

#endif  // CEF_INCLUDE_TEST_RUNTIME_TEST_SUPPORT_H_
