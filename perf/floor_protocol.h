// The line protocol between qor-perf and its clean-floor process
// (qor-perf-floor): one JSON object per line each way. A request names a
// raw-V8 twin, whether its forced form is meant, and the iterations; the
// answer is the measured run, or an error text.
//
//   -> {"test": "V8ObjectCreate", "forced": false, "iterations": 100000}
//   <- {"name": "V8ObjectCreate", "iterations": 100000, "milliseconds": 2,
//       "nanoseconds": 2100000, "wall_nanoseconds": 2150000, "ok": true}
//   <- {"error": "unknown test \"V8Nope\""}
#ifndef QOR_PERF_FLOOR_PROTOCOL_H_
#define QOR_PERF_FLOOR_PROTOCOL_H_

#include <json/value.h>

#include <string>

#include "perf/perf_measurement.h"

namespace client {
namespace performance_test {

struct FloorRequest {
  std::string test;
  bool forced = false;
  int iterations = 0;
};

// One line of compact JSON, ending in a newline.
std::string FloorLine(const Json::Value& value);
// Parses one line; false for text that is not one JSON object.
bool ParseFloorLine(const std::string& line, Json::Value* value);

Json::Value FloorRequestToJson(const FloorRequest& request);
// False (with `error`) for a request without a test name or with a negative
// iteration count.
bool FloorRequestFromJson(const Json::Value& value,
                          FloorRequest* request,
                          std::string* error);

Json::Value FloorResultToJson(const PerfResult& result);
Json::Value FloorErrorToJson(const std::string& error);
// False (with `error`) for an error answer or one that lacks a field.
bool FloorResultFromJson(const Json::Value& value,
                         PerfResult* result,
                         std::string* error);

}  // namespace performance_test
}  // namespace client

#endif  // QOR_PERF_FLOOR_PROTOCOL_H_
