// toJSON() against its parts: the two interface enumerations it makes (raw
// getifaddrs, and the full address lookups), and the other facts it reads.
// The difference between toJSON() and the two lookups is the rest of the
// assembly (configuration reads, files, names, JSON).
#include <benchmark/benchmark.h>
#include <ifaddrs.h>

#include <vector>

#include "config/qor_configuration.h"
#include "platform_info/interface_address.h"
#include "platform_info/platform_info.h"

namespace {

void BM_ToJSON(benchmark::State& state) {
  QORConfiguration::get();
  for (auto _ : state) {
    Json::Value info = platform_info::toJSON();
    benchmark::DoNotOptimize(info);
  }
}
BENCHMARK(BM_ToJSON);

// Baseline: the two system enumerations alone.
void BM_TwoRawInterfaceEnumerations(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      ifaddrs* list = nullptr;
      benchmark::DoNotOptimize(getifaddrs(&list));
      if (list)
        freeifaddrs(list);
    }
  }
}
BENCHMARK(BM_TwoRawInterfaceEnumerations);

// The two address lookups toJSON() makes ("ipAddress" and "internalIp").
void BM_TwoIpAddressLookups(benchmark::State& state) {
  for (auto _ : state) {
    std::string first = platform_info::getIpAddress();
    std::string second = platform_info::getIpAddress();
    benchmark::DoNotOptimize(first);
    benchmark::DoNotOptimize(second);
  }
}
BENCHMARK(BM_TwoIpAddressLookups);

// The selection rule alone over this machine's list.
void BM_SelectIpAddress(benchmark::State& state) {
  std::vector<platform_info::InterfaceRecord> records;
  platform_info::EnumerateInterfaces(&records);
  for (auto _ : state) {
    std::string address = platform_info::SelectIpAddress(
        records, platform_info::IsPrimaryInterfaceName, "error");
    benchmark::DoNotOptimize(address);
  }
}
BENCHMARK(BM_SelectIpAddress);

// The other facts, one per run, to place the rest of toJSON()'s cost.
template <std::string (*Fact)()>
void BM_Fact(benchmark::State& state) {
  for (auto _ : state) {
    std::string value = Fact();
    benchmark::DoNotOptimize(value);
  }
}
BENCHMARK_TEMPLATE(BM_Fact, platform_info::osVersion)->Name("BM_OsVersion");
BENCHMARK_TEMPLATE(BM_Fact, platform_info::username)->Name("BM_Username");
BENCHMARK_TEMPLATE(BM_Fact, platform_info::machineName)->Name("BM_MachineName");
BENCHMARK_TEMPLATE(BM_Fact, platform_info::installPath)->Name("BM_InstallPath");

void BM_RamSize(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(platform_info::getRamSize());
}
BENCHMARK(BM_RamSize);

}  // namespace

BENCHMARK_MAIN();
