// The clean-floor process as qor-perf sees it: starts qor-perf-floor (a
// process with nothing but a V8 isolate and context, built with the same V8)
// and has it measure raw-V8 twins one request at a time, so that runs in the
// renderer environment and on the floor can alternate.
#ifndef QOR_PERF_CLEAN_FLOOR_H_
#define QOR_PERF_CLEAN_FLOOR_H_

#include <sys/types.h>

#include <cstdio>
#include <string>

#include "perf/floor_protocol.h"
#include "perf/perf_measurement.h"
#include "perf/perf_runner.h"

namespace client {
namespace performance_test {

class CleanFloorProcess {
 public:
  // qor-perf-floor beside the running executable.
  static std::string DefaultProgram();

  explicit CleanFloorProcess(const std::string& program);
  // Ends the process (end of its input) and waits for it.
  ~CleanFloorProcess();
  CleanFloorProcess(const CleanFloorProcess&) = delete;
  CleanFloorProcess& operator=(const CleanFloorProcess&) = delete;

  // Starts the process; false with `error` when it cannot run.
  bool Start(std::string* error);
  // Measures one twin; false with `error` when the process is gone, answers
  // nonsense or refuses the request (an unknown test).
  bool Run(const FloorRequest& request, PerfResult* result, std::string* error);

  const std::string& program() const { return program_; }

 private:
  void Stop();

  std::string program_;
  pid_t pid_ = -1;
  FILE* requests_ = nullptr;
  FILE* answers_ = nullptr;
};

// The raw column of a comparison on the clean floor.
class CleanFloorTwins : public RawTwinRunner {
 public:
  // `process` must be started and outlive this object.
  explicit CleanFloorTwins(CleanFloorProcess* process) : process_(process) {}

  std::string Floor() const override;
  PerfResult Run(const std::string& name, bool forced, int iterations) override;

  // Why the last failed run failed (empty when none failed).
  const std::string& error() const { return error_; }

 private:
  CleanFloorProcess* process_;
  std::string error_;
};

}  // namespace performance_test
}  // namespace client

#endif  // QOR_PERF_CLEAN_FLOOR_H_
