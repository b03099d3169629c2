// Readers of outside bytes that the fuzz targets run millions of times: the display
// vendor search and the EDID decode export, and the update database parser on a file
// whose header claims far more entries than it holds.
//
// Each has a baseline measured in the same run, and the run ends with the ratios:
//   vendor search    / a hash-map lookup of the same ids (std::unordered_map)
//   EDID decode      / one hash-map lookup of its vendor (the least the decode must do)
//   update database  / a copy of the same bytes into a new string
// For a before/after figure, build this file in a tree of the earlier commit as well
// (it uses only what both have) and run the two binaries one after the other; the
// baselines then show that the runs are comparable.
//
//   cmake -S . -B build/bench -G Ninja -DORL_BENCH=ON -DORL_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build build/bench --target bench_readers_bench
//   build/bench/bench_readers_bench --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/bench_main.h"
#include "displays/pnp_vendors.h"
#include "orlSettings.h"
#include "services/update_database.h"

namespace {

// Ids as EDIDs name them: most in the table, every eighth one not.
std::vector<std::string> SearchIds() {
  std::vector<std::string> ids;
  for (size_t i = 0; i < 64; ++i) {
    const char* id = orl::kPnpVendors[(i * 97) % orl::kPnpVendorCount].id;
    ids.push_back(i % 8 == 7 ? std::string("Q") + char('A' + i % 26) + "Z" : std::string(id));
  }
  return ids;
}

const std::unordered_map<std::string, std::string>& VendorMap() {
  static const std::unordered_map<std::string, std::string> map = [] {
    std::unordered_map<std::string, std::string> m;
    for (size_t i = 0; i < orl::kPnpVendorCount; ++i) m.emplace(orl::kPnpVendors[i].id, orl::kPnpVendors[i].name);
    return m;
  }();
  return map;
}

void BM_PnpSearch(benchmark::State& state) {
  const std::vector<std::string> ids = SearchIds();
  std::string name;
  for (auto _ : state) {
    for (const std::string& id : ids) benchmark::DoNotOptimize(orl::FindPnpVendor(id, &name));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}

void BM_PnpHashMapPeer(benchmark::State& state) {
  const std::vector<std::string> ids = SearchIds();
  const auto& map = VendorMap();
  std::string name;
  for (auto _ : state) {
    for (const std::string& id : ids) {
      auto it = map.find(id);
      if (it != map.end()) name = it->second;
      benchmark::DoNotOptimize(name);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(ids.size()));
}

// A base block with the header, a manufacturer near the end of the registry's order
// ("ZZZ") and a product name, as a monitor reports it.
std::string SampleEdid() {
  std::string e(128, '\0');
  const unsigned char header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  std::memcpy(&e[0], header, 8);
  const int a = 'Z' - 0x40, b = 'Z' - 0x40, c = 'Z' - 0x40;
  e[8] = static_cast<char>((a << 2) | (b >> 3));
  e[9] = static_cast<char>(((b & 7) << 5) | c);
  e[10] = 0x34;
  e[18] = 1;
  e[19] = 4;
  const char descriptor[18] = {0, 0, 0, static_cast<char>(0xFC), 0, 'B', 'o', 'c', 'a', ' ', 'X', '1', '\n',
                               ' ', ' ', ' ', ' ', ' '};
  std::memcpy(&e[54], descriptor, sizeof descriptor);
  return e;
}

void BM_DecodeEdidExport(benchmark::State& state) {
  const std::string edid = SampleEdid();
  orlEdidInfo info;
  if (!orlSettings_DecodeEdid(edid.data(), static_cast<int32_t>(edid.size()), &info) || info.vendor[0] == 0) {
    state.SkipWithError("the sample EDID did not decode with its vendor");
    return;
  }
  for (auto _ : state) {
    benchmark::DoNotOptimize(orlSettings_DecodeEdid(edid.data(), static_cast<int32_t>(edid.size()), &info));
  }
}

void BM_EdidVendorHashMapPeer(benchmark::State& state) {
  const auto& map = VendorMap();
  const std::string id = "ZZZ";
  std::string name;
  for (auto _ : state) {
    auto it = map.find(id);
    if (it != map.end()) name = it->second;
    benchmark::DoNotOptimize(name);
  }
}

void Put(std::string* s, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) *s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// 318 bytes: signature, tag, header claiming 65,535 entries, twelve bytes after it.
std::string ClaimingDatabase() {
  std::string f(256, 's');
  f += orl::kUpdateDatabaseTag;
  std::string rest;
  Put(&rest, 2, 2);
  rest += "ab";
  Put(&rest, 16, 2);
  rest += std::string(16, 'u');
  Put(&rest, 42, 8);
  Put(&rest, 65535, 2);
  Put(&f, 16 + 4 + rest.size(), 4);
  f += rest;
  f += std::string(12, '\x01');
  return f;
}

void BM_UpdateDatabaseClaimedCount(benchmark::State& state) {
  const std::string file = ClaimingDatabase();
  for (auto _ : state) {
    orl::TUpdateDatabase db;
    benchmark::DoNotOptimize(orl::ParseUpdateDatabase(file, &db));
  }
  state.counters["file_bytes"] = static_cast<double>(file.size());
}

void BM_UpdateDatabaseCopyFloor(benchmark::State& state) {
  const std::string file = ClaimingDatabase();
  for (auto _ : state) {
    std::string copy(file);
    benchmark::DoNotOptimize(copy.data());
  }
}

BENCHMARK(BM_PnpSearch);
BENCHMARK(BM_PnpHashMapPeer);
BENCHMARK(BM_DecodeEdidExport);
BENCHMARK(BM_EdidVendorHashMapPeer);
BENCHMARK(BM_UpdateDatabaseClaimedCount);
BENCHMARK(BM_UpdateDatabaseCopyFloor);

}  // namespace

int main(int argc, char** argv) {
  return orl::bench::RunBenchmarks(
      argc, argv,
      {{"BM_PnpSearch", "BM_PnpHashMapPeer", "vendor search / hash-map lookup"},
       {"BM_DecodeEdidExport", "BM_EdidVendorHashMapPeer", "EDID decode / one hash-map lookup"},
       {"BM_UpdateDatabaseClaimedCount", "BM_UpdateDatabaseCopyFloor", "update database, 65,535 claimed / copy of its bytes"}});
}
