// qor-perf's command line and the run it asks for: parsing the options and
// running the selected tests in the current V8 context, with the text the
// program prints and its exit status.
#ifndef QOR_PERF_PERF_CLI_H_
#define QOR_PERF_PERF_CLI_H_

#include <string>
#include <vector>

#include "perf/perf_runner.h"

namespace client {
namespace performance_test {

constexpr int kExitTestFailed = 1;
constexpr int kExitUsage = 2;

struct PerfCliOptions {
  PerfSelection selection;
  int iterations = -1;
  int repeat = 3;
  bool compare = false;
  bool in_process_floor = false;
  std::string floor_program;
  bool json = false;
  bool list = false;
};

// Parses `arguments` (without the program name) into `options`. Returns -1
// when the program goes on, otherwise the exit status (help and usage errors
// are printed as they are met).
int ParsePerfCli(const std::vector<std::string>& arguments,
                 PerfCliOptions* options);

// The list of tests, one "name iterations" line each.
std::string PerfTestList();

// What a run prints and how it ends.
struct PerfCliOutput {
  std::string out;
  std::string err;
  int status = 0;
};

// Checks the selection of `options`; false with `output` set (usage error)
// when it names no test or an unknown one.
bool CheckPerfSelection(const PerfCliOptions& options, PerfCliOutput* output);

// Runs the tests `options` selects in the current V8 context; the renderer
// side of qor-perf.
PerfCliOutput RunPerfCli(const PerfCliOptions& options);

}  // namespace performance_test
}  // namespace client

#endif  // QOR_PERF_PERF_CLI_H_
