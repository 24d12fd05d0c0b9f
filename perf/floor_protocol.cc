/*
 * Translates requests, results and errors to and from JSON objects. The sending side builds an
 * object with a ToJson function and frames it with FloorLine; the receiving side runs the line
 * through ParseFloorLine and then a FromJson function, which checks the fields before it writes to
 * the output struct. The key names are written out in both directions, so a renamed key has to
 * change in the writer and the reader together.
 */
#include "perf/floor_protocol.h"

#include <json/reader.h>
#include <json/writer.h>

#include <memory>

namespace client {
namespace performance_test {

std::string FloorLine(const Json::Value& value) {
  Json::StreamWriterBuilder builder;
  // Empty indentation keeps the whole object on one line; a line break inside it would make a
  // line-by-line reader take a fragment for a message.
  builder["indentation"] = "";
  return Json::writeString(builder, value) + "\n";
}

bool ParseFloorLine(const std::string& line, Json::Value* value) {
  Json::CharReaderBuilder builder;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  return reader->parse(line.data(), line.data() + line.size(), value,
                       &errors) &&
         value->isObject();
}

Json::Value FloorRequestToJson(const FloorRequest& request) {
  Json::Value value(Json::objectValue);
  value["test"] = request.test;
  value["forced"] = request.forced;
  value["iterations"] = request.iterations;
  return value;
}

bool FloorRequestFromJson(const Json::Value& value,
                          FloorRequest* request,
                          std::string* error) {
  const Json::Value& test = value["test"];
  const Json::Value& forced = value["forced"];
  const Json::Value& iterations = value["iterations"];
  // Missing keys read as null and fail these type checks, except "forced", which may be absent and
  // then means false. isInt comes before asInt, so 1.5 or 3000000000 is refused without a
  // conversion being tried.
  if (!test.isString() || !iterations.isInt() || iterations.asInt() < 0 ||
      !(forced.isNull() || forced.isBool())) {
    *error = "a request needs \"test\" and \"iterations\" (at least 0)";
    return false;
  }
  request->test = test.asString();
  request->forced = forced.isBool() && forced.asBool();
  request->iterations = iterations.asInt();
  return true;
}

Json::Value FloorResultToJson(const PerfResult& result) {
  Json::Value value(Json::objectValue);
  value["name"] = result.name;
  value["iterations"] = result.iterations;
  value["milliseconds"] = static_cast<Json::Int64>(result.milliseconds);
  value["nanoseconds"] = static_cast<Json::Int64>(result.nanoseconds);
  value["wall_nanoseconds"] = static_cast<Json::Int64>(result.wall_nanoseconds);
  value["ok"] = result.ok;
  return value;
}

Json::Value FloorErrorToJson(const std::string& error) {
  Json::Value value(Json::objectValue);
  value["error"] = error;
  return value;
}

bool FloorResultFromJson(const Json::Value& value,
                         PerfResult* result,
                         std::string* error) {
  // Tested first because an error answer has no result fields and would otherwise lose its own
  // text to the general message below.
  if (value["error"].isString()) {
    *error = value["error"].asString();
    return false;
  }
  const Json::Value& name = value["name"];
  const Json::Value& iterations = value["iterations"];
  const Json::Value& milliseconds = value["milliseconds"];
  const Json::Value& nanoseconds = value["nanoseconds"];
  const Json::Value& wall = value["wall_nanoseconds"];
  const Json::Value& ok = value["ok"];
  // An answer with "ok" false still passes: it is a complete result of a run that failed, and the
  // caller has to look at result->ok.
  if (!name.isString() || !iterations.isInt() || !milliseconds.isInt64() ||
      !nanoseconds.isInt64() || !wall.isInt64() || !ok.isBool()) {
    *error = "the clean-floor process answered without a complete result";
    return false;
  }
  result->name = name.asString();
  result->iterations = iterations.asInt();
  result->milliseconds = milliseconds.asInt64();
  result->nanoseconds = nanoseconds.asInt64();
  result->wall_nanoseconds = wall.asInt64();
  result->ok = ok.asBool();
  return true;
}

}  // namespace performance_test
}  // namespace client
