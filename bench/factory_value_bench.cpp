// A diff-like pass over every value of a settings tree: for each value its current text
// and its factory text (orlSettings_GetValueText, orlSettings_GetFactoryValueText), as
// the tool's diff, reset and describe and the editor's API ask them.
//
// Baseline, measured in the same run: the same pass with a fresh default tree built
// (CreateDefaultSettings) for every value before the two reads, which is what each
// factory read cost while it built its own tree. The counter "ratio" is the time of the
// pass over the time of the baseline pass; "us_per_value" and "baseline_us_per_value"
// are the two per value. Arg: 0 renderer, 1 appliance edition.
//
//   cmake -S . -B /tmp/build-bench -G Ninja -DORL_BENCH=ON -DORL_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build /tmp/build-bench --target bench_factory_value_bench
//   /tmp/build-bench/bench_factory_value_bench
//
// The handle has no settings file and the registry is a value-file store in a temporary
// folder, so the benchmark touches no real settings.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "orlSettings.h"
#include "platform/env.h"
#include "settings/appliance_mode.h"
#include "settings/default_settings.h"
#include "settings/folder.h"

namespace orl {
namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The path of every value below f, as a host names it (ids joined by backslashes).
void CollectValuePaths(const IFolder* f, const WideString& prefix, std::vector<WideString>* out) {
  for (int32_t i = 0; i < f->ValueCount(); ++i) out->push_back(prefix + AnsiToWide(f->ValueAt(i)->ID()));
  for (int32_t i = 0; i < f->FolderCount(); ++i) {
    const IFolder* c = f->FolderAt(i);
    CollectValuePaths(c, prefix + AnsiToWide(c->GetID()) + u"\\", out);
  }
}

// Both reads of one value; the lengths of what they gave, so nothing is left out.
int64_t ReadBoth(orlHandle h, const WideString& path, std::vector<orlChar>* buffer) {
  const orlChar* p = reinterpret_cast<const orlChar*>(path.c_str());
  int32_t current = static_cast<int32_t>(buffer->size());
  orlSettings_GetValueText(h, p, ORL_VALUE_CURRENT, buffer->data(), &current);
  int32_t factory = static_cast<int32_t>(buffer->size());
  orlSettings_GetFactoryValueText(h, p, buffer->data(), &factory);
  return int64_t{current} + factory;
}

void BM_DiffPass(benchmark::State& state) {
  const bool appliance = state.range(0) != 0;
  SetApplianceModeForTesting(appliance);
  orlHandle h = orlSettings_Init(u"", nullptr, nullptr);
  std::vector<WideString> paths;
  CollectValuePaths(CreateDefaultSettings().get(), u"", &paths);
  std::vector<orlChar> buffer(1 << 16);
  double own = 0, floor = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    int64_t sum = 0;
    for (const WideString& path : paths) {
      Ref<IFolder> fresh = CreateDefaultSettings();
      benchmark::DoNotOptimize(fresh.get());
      sum += ReadBoth(h, path, &buffer);
    }
    benchmark::DoNotOptimize(sum);
    floor += Seconds(start);

    start = Clock::now();
    sum = 0;
    for (const WideString& path : paths) sum += ReadBoth(h, path, &buffer);
    benchmark::DoNotOptimize(sum);
    const double t = Seconds(start);
    own += t;
    state.SetIterationTime(t);
  }
  orlSettings_Final(&h);
  SetApplianceModeForTesting(false);
  state.SetLabel(appliance ? "appliance" : "renderer");
  const double values = static_cast<double>(paths.size());
  state.counters["values"] = values;
  state.counters["us_per_value"] = own / state.iterations() / values * 1e6;
  state.counters["baseline_us_per_value"] = floor / state.iterations() / values * 1e6;
  state.counters["ratio"] = own / floor;
}
BENCHMARK(BM_DiffPass)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orl

int main(int argc, char** argv) { return orl::bench::RunBenchmarks(argc, argv, {}, "orl-factory-bench-"); }
