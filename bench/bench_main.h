// The benchmarks' common main: runs what the command line selects and, once all ran,
// prints each measured case's time over its baseline's from the same run (medians when
// repeated), so that a figure does not depend on how fast the machine was that minute.
// A program whose cases write files gets a scratch folder that also holds its registry
// stand-in, removed at the end.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/env.h"

namespace orl::bench {

struct RatioPair {
  const char* measured;  // benchmark function names, without arguments
  const char* baseline;
  const char* label;
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<RatioPair> pairs) : pairs_(std::move(pairs)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs) {
      if (r.run_type != Run::RT_Iteration && r.aggregate_name != "median") continue;
      ns_[r.run_name.function_name] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const RatioPair& p : pairs_) {
      auto m = ns_.find(p.measured), b = ns_.find(p.baseline);
      if (m != ns_.end() && b != ns_.end() && b->second > 0)
        std::printf("ratio %-52s %10.1f\n", p.label, m->second / b->second);
    }
  }

 private:
  std::vector<RatioPair> pairs_;
  std::map<std::string, double> ns_;
};

// The scratch folder of the running program (empty when it asked for none).
inline std::filesystem::path& ScratchDir() {
  static std::filesystem::path dir;
  return dir;
}

// Runs the selected benchmarks. With scratchPrefix, ScratchDir() is a new folder of the
// system's temporary folder and ORL_REGISTRY_ROOT points below it for the whole run.
inline int RunBenchmarks(int argc, char** argv, std::vector<RatioPair> pairs, const char* scratchPrefix = nullptr) {
  if (scratchPrefix) {
    ScratchDir() = std::filesystem::temp_directory_path() /
                   (std::string(scratchPrefix) + std::to_string(Env::Default()->Random()));
    std::filesystem::create_directories(ScratchDir());
    setenv("ORL_REGISTRY_ROOT", (ScratchDir() / "registry").c_str(), 1);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter(std::move(pairs));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (scratchPrefix) std::filesystem::remove_all(ScratchDir());
  return 0;
}

}  // namespace orl::bench
