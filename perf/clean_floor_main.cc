// qor-perf-floor: the clean floor of the V8 micro-benchmarks. A process that
// starts V8 with its defaults and makes one isolate and one context, nothing
// else (no runtime, no extensions, no flags), and runs the raw-V8 twins in
// it on request (see perf/floor_protocol.h; one request per line on standard
// input, one answer per line on standard output, until end of input). Each
// run starts from a settled heap, as the runtime's runs in qor-perf do.
// Its only arguments are --version and --help, for a person.
#include <libplatform/libplatform.h>
#include <v8.h>

#include <cstring>
#include <iostream>
#include <memory>
#include <string>

#include "perf/floor_protocol.h"
#include "perf/perf_measurement.h"
#include "perf/raw_v8_tests.h"
#include "qor_build_info.h"

namespace {

using client::performance_test::FloorRequest;

// Runs one request in the current context and returns the answer.
Json::Value Answer(v8::Isolate* isolate, const std::string& line) {
  Json::Value value;
  if (!client::performance_test::ParseFloorLine(line, &value))
    return client::performance_test::FloorErrorToJson("not a JSON object");
  FloorRequest request;
  std::string error;
  if (!client::performance_test::FloorRequestFromJson(value, &request,
                                                      &error)) {
    return client::performance_test::FloorErrorToJson(error);
  }
  const client::performance_test::PerfTestEntry* twin =
      client::performance_test::FindRawV8Test(request.test, request.forced);
  if (!twin) {
    return client::performance_test::FloorErrorToJson("unknown test \"" +
                                                      request.test + "\"");
  }
  isolate->LowMemoryNotification();
  return client::performance_test::FloorResultToJson(
      client::performance_test::RunOnce(*twin, request.iterations));
}

constexpr char kHelp[] =
    "qor-perf-floor: the clean floor of qor-perf --compare, a process with "
    "nothing but a V8 isolate and a context that runs the raw-V8 twins of "
    "the micro-benchmarks.\n"
    "qor-perf starts it and sends one JSON request per line on standard "
    "input; it answers one JSON line each on standard output, until the end "
    "of its input.\n"
    "  qor-perf-floor --version  print the version and the commit\n"
    "  qor-perf-floor --help     print this text\n";

// Answers the arguments a person may give; -1 when there are none and the
// floor should run.
int AnswerArguments(int argc, char** argv) {
  if (argc < 2)
    return -1;
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::cout << QOR_VERSION_LINE("qor-perf-floor") << "\n";
    return 0;
  }
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 ||
                    std::strcmp(argv[1], "-h") == 0)) {
    std::cout << kHelp;
    return 0;
  }
  std::cerr << "qor-perf-floor: no arguments are taken but --version or "
               "--help (see qor-perf-floor --help)\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int answered = AnswerArguments(argc, argv);
  if (answered >= 0)
    return answered;
  v8::V8::InitializeICUDefaultLocation(argv[0]);
  std::unique_ptr<v8::Platform> platform = v8::platform::NewDefaultPlatform();
  v8::V8::InitializePlatform(platform.get());
  v8::V8::Initialize();
  std::unique_ptr<v8::ArrayBuffer::Allocator> allocator(
      v8::ArrayBuffer::Allocator::NewDefaultAllocator());
  v8::Isolate::CreateParams params;
  params.array_buffer_allocator = allocator.get();
  v8::Isolate* isolate = v8::Isolate::New(params);
  {
    v8::Isolate::Scope isolate_scope(isolate);
    v8::HandleScope handle_scope(isolate);
    v8::Local<v8::Context> context = v8::Context::New(isolate);
    v8::Context::Scope context_scope(context);
    std::string line;
    while (std::getline(std::cin, line)) {
      std::cout << client::performance_test::FloorLine(Answer(isolate, line))
                << std::flush;
    }
  }
  isolate->Dispose();
  v8::V8::Dispose();
  v8::V8::DisposePlatform();
  return 0;
}
