// Applying a realistic configuration of about 40 members, beside a bare
// jsoncpp parse of the same text (the baseline), with the store's log
// filtered out and, for reference, written to /dev/null.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <memory>
#include <string>

#include "config/qor_configuration.h"
#include "include/test/runtime_test_support.h"

namespace {

// Times one configuration text going through a plain jsoncpp parse and through
// QORConfiguration::ApplyConfiguration under two log settings. The text repeats deviceId, secret
// and updateDate at the top level and inside "config" with different values, and mixes types, such
// as a number among the ouIds strings. Both apply benchmarks use the object returned by
// QORConfiguration::get(), so from the second pass on it has already been given the same text.
const char kConfiguration[] = R"({
  "toolkitUrl": "https://toolkit.example.org/assessment/start",
  "deviceId": "7f3c2a10-5b44-4c2e-9a51-0d4b0c9e1f22",
  "secret": "0123456789abcdef0123456789abcdef",
  "updateDate": "2026-12-01T08:00:00Z",
  "ouIds": ["unit-100", "unit-200", "unit-300", 400],
  "createDate": "2024-01-01", "internalIp": "10.0.0.12",
  "externalIp": "203.0.113.7", "joinType": "auto",
  "lastSeenDate": "2026-11-30", "latitude": 45.5, "longitude": -122.6,
  "groupIds": [1, 2, 3], "createdFromLoader": true, "client": {"v": 1},
  "unknownTopLevel": "ignored on the enforced road",
  "config": {
    "autoUpdate": true,
    "baseUrl": "https://base.example.org:8443/app",
    "contentCache": "https://cache.example.org",
    "contentCacheEnable": "false",
    "deviceId": "device-42",
    "districtId": 1234567,
    "districtName": "North District",
    "groupKey": "group-key-1",
    "httpsProxy": "http://proxy.example.org:3128",
    "lcsUrl": "https://lcs.example.org/service",
    "loadSimulationEnable": false,
    "orgUnitId": 987654,
    "orgUnitName": "North High",
    "schoolId": 4242,
    "schoolName": "North High School",
    "startupUrl": "https://start.example.org/",
    "updateDate": "2026-12-01",
    "updateFile": "https://updates.example.org/latest.zip",
    "AllowAltTab": false,
    "unlisted": "refused",
    "secret": "nested-secret"
  }
})";

// Takes the severity first, while SetLogDestination takes the file first. The setting outlasts the
// call, so each apply benchmark chooses its own before its loop.
void SetLogSeverity(cef_log_severity_t severity, const char* file) {
  cef_runtime_test::SetLogDestination(file, severity);
}

void BM_BareJsonParse(benchmark::State& state) {
  const std::string text = kConfiguration;
  Json::CharReaderBuilder builder;
  for (auto _ : state) {
    // Reader, root and error string are made and destroyed in every pass, so their allocation
    // counts towards the baseline; the builder is reused.
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    std::string errors;
    bool ok =
        reader->parse(text.data(), text.data() + text.size(), &root, &errors);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(root);
  }
}
BENCHMARK(BM_BareJsonParse);

void BM_ApplyConfigurationLogFiltered(benchmark::State& state) {
  SetLogSeverity(LOGSEVERITY_DISABLE, "");
  QORConfiguration* config = QORConfiguration::get();
  const std::string text = kConfiguration;
  for (auto _ : state)
    config->ApplyConfiguration(text);
}
BENCHMARK(BM_ApplyConfigurationLogFiltered);

void BM_ApplyConfigurationLogWritten(benchmark::State& state) {
  // The null device discards what it is given, so writing log messages is timed without the speed
  // of a disk.
  SetLogSeverity(LOGSEVERITY_DEFAULT, "/dev/null");
  QORConfiguration* config = QORConfiguration::get();
  const std::string text = kConfiguration;
  for (auto _ : state)
    config->ApplyConfiguration(text);
  // Runs after the timed loop and filters the log again for whatever follows in this process.
  SetLogSeverity(LOGSEVERITY_DISABLE, "");
}
BENCHMARK(BM_ApplyConfigurationLogWritten);

}  // namespace

BENCHMARK_MAIN();
