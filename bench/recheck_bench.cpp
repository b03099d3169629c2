// Automatic profile selection: orlSettings_RecheckProfiles on a tree with 50 profile
// groups, each with a rule text of 20 statements (19 conditional statements that do not
// hold, then an else), so that every re-check reads, prepares and evaluates all of them.
//
// Floor, measured in the same run: the same 50 x 19 conditions written as compiled C++
// over the same host arrays (numbers, booleans, a case-insensitive text comparison).
// The last line printed, "ratio re-check / compiled conditions", is the re-check's time over the floor's.
//
//   cmake -S . -B /tmp/build-bench -G Ninja -DORL_BENCH=ON -DORL_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build /tmp/build-bench --target bench_recheck_bench
//   /tmp/build-bench/bench_recheck_bench
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "orlSettings.h"
#include "library/host_handle.h"
#include "settings/folder.h"
#include "settings/name_match.h"
#include "store/settings_handle.h"

namespace {

constexpr int kGroups = 50;
constexpr int kConditional = 19;

std::u16string Num(int n) {
  std::u16string s;
  for (char c : std::to_string(n)) s.push_back(static_cast<char16_t>(c));
  return s;
}

std::u16string RuleText(int group) {
  std::u16string text = u"// group " + Num(group) + u"\r\n";
  for (int k = 0; k < kConditional; ++k) {
    text += k == 0 ? u"if " : u"elseif ";
    if (k % 2 == 0) {
      text += u"(srcfps * 2 > " + Num(200 + k + group) + u") and (srcheight >= 1080) and (!interlaced)";
    } else {
      text += u"(title = 'Movie " + Num(k) + u"') and (srcfps < " + Num(k) + u")";
    }
    text += u" 'a'\r\n";
  }
  return text + u"else 'b'\r\n";
}

// The host's properties, as a renderer would hand them over.
struct Inputs {
  double numbers[3] = {50.0, 1080.0, 1920.0};
  orlBool bools[2] = {0, 0};
  const orlChar* texts[1] = {reinterpret_cast<const orlChar*>(u"Some Movie")};
};

struct Tree {
  orlHandle handle = nullptr;
  Inputs inputs;

  Tree() {
    handle = orlSettings_Init(nullptr, nullptr, nullptr);
    // Plain pages for the groups to gather, beside the catalogue's.
    orl::TSettingsHandle* h = orl::FromOrlHandle(handle);
    orl::Ref<orl::IFolder> bench =
        orl::MakeRef<orl::TISimpleFolder>("bench", u"bench", "NoneTab", 1, 1, u"", "", nullptr);
    h->FSettings->AddFolder(bench);
    for (int g = 0; g < kGroups; ++g) {
      std::string id = "page" + std::to_string(g);
      bench->AddFolder(orl::MakeRef<orl::TISimpleFolder>(id, orl::AnsiToWide(id), "NoneTab", 1, 1, u"", "", nullptr));
      std::u16string ids(id.begin(), id.end()), name = u"G" + Num(g);
      const orlChar* folder = reinterpret_cast<const orlChar*>(u"bench");
      orlSettings_CreateProfileGroup(handle, folder, reinterpret_cast<const orlChar*>(ids.c_str()),
                                     reinterpret_cast<const orlChar*>(name.c_str()),
                                     reinterpret_cast<const orlChar*>(u"a"));
      std::u16string group = u"bench\\" + name;
      orlSettings_AddProfile(handle, reinterpret_cast<const orlChar*>(group.c_str()),
                             reinterpret_cast<const orlChar*>(u"b"));
      std::u16string rules = group + u"\\autoselectRules", text = RuleText(g);
      orlSettings_SetString(handle, reinterpret_cast<const orlChar*>(rules.c_str()),
                            reinterpret_cast<const orlChar*>(text.c_str()));
    }
    orlSettings_SetProfileRuleInfos(handle, "srcfps|srcheight|srcwidth", "interlaced|hdr", "title", inputs.numbers,
                                    inputs.bools, inputs.texts);
    orlSettings_RecheckProfiles(handle);  // selects "b" everywhere once
  }
  ~Tree() { orlSettings_Final(&handle); }
};


void BM_RecheckProfiles(benchmark::State& state) {
  Tree tree;
  // Every group must have evaluated its rules without a message and chosen "b".
  orlChar messages[16];
  int32_t length = 16;
  const bool clean = orlSettings_GetProfileRuleMessages(tree.handle, messages, &length) && length == 1;
  const bool chosen = orlSettings_IsProfileActive(tree.handle, reinterpret_cast<const orlChar*>(u"bench\\G49"),
                                                  reinterpret_cast<const orlChar*>(u"b"));
  if (!clean || !chosen) {
    state.SkipWithError("the tree's rules did not evaluate as intended");
    return;
  }
  for (auto _ : state) orlSettings_RecheckProfiles(tree.handle);
  state.counters["groups"] = kGroups;
  state.counters["statements_per_group"] = kConditional + 1;
}

// The same conditions as compiled code, reading the same arrays each time.
bool FloorSelectsA(const Inputs& in, int group) {
  const double srcfps = in.numbers[0], srcheight = in.numbers[1];
  const bool interlaced = in.bools[0] != 0;
  const std::u16string title(reinterpret_cast<const char16_t*>(in.texts[0]));
  for (int k = 0; k < kConditional; ++k) {
    bool holds;
    if (k % 2 == 0) {
      holds = (srcfps * 2 > 200 + k + group) && (srcheight >= 1080) && !interlaced;
    } else {
      holds = orl::SameName(title, u"movie " + Num(k)) && (srcfps < k);
    }
    if (holds) return true;
  }
  return false;
}

void BM_CompiledFloor(benchmark::State& state) {
  Inputs inputs;
  for (auto _ : state) {
    benchmark::DoNotOptimize(inputs.numbers);
    int a = 0;
    for (int g = 0; g < kGroups; ++g) a += FloorSelectsA(inputs, g);
    benchmark::DoNotOptimize(a);
  }
}

BENCHMARK(BM_RecheckProfiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CompiledFloor)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return orl::bench::RunBenchmarks(argc, argv,
                                   {{"BM_RecheckProfiles", "BM_CompiledFloor", "re-check / compiled conditions"}});
}
