// The settings store through its exports, each against a baseline measured in the same
// run (the counter "ratio" is the export's time over the baseline's):
//   - orlSettings_Init from a file and a registry copy, against reading the two
//     copies' bytes;
//   - orlSettings_GetInteger of a value three folders deep, against a hash-map lookup
//     of the same path with the key built per call;
//   - orlSettings_SetInteger, which saves, against writing the same blob bytes to the
//     same two places with the same atomic method, with the history of replaced
//     revisions on (the default bounds) and off (third argument 1 / 0);
//   - orlSettings_Export, against malloc and memcpy of the blob it returns;
//   - Init and a save on trees 1x, 10x and 100x the default size, the growth made of
//     appliance profile pages (a custom profile group whose profiles hold every page
//     with every value), renderer profiles (a group over the processing pages) or
//     renderer device folders (each with an EDID identification).
//
//   cmake -S . -B /tmp/build-bench -G Ninja -DORL_BENCH=ON -DORL_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
//   cmake --build /tmp/build-bench --target bench_store_bench
//   /tmp/build-bench/bench_store_bench
//
// The stored copies live in a temporary folder, and the registry in a value-file store
// below it (ORL_REGISTRY_ROOT), so the benchmark touches no real settings.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "bench/bench_main.h"
#include "displays/device_folders.h"
#include "orlSettings.h"
#include "platform/env.h"
#include "settings/appliance_mode.h"
#include "settings/default_settings.h"
#include "settings/folder.h"
#include "store/blob_header.h"
#include "store/stored_copies.h"

namespace orl {
namespace {

// The run's scratch folder (settings files; the registry stand-in is below it).
const std::filesystem::path& g_dir = bench::ScratchDir();

WideString SettingsFile() { return (g_dir / "settings.bin").u16string(); }
const orlChar* Host(const WideString& s) { return reinterpret_cast<const orlChar*>(s.c_str()); }

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void WriteBothCopies(const Bytes& blob) {
  Env* env = Env::Current();
  env->WriteFileAtomic(SettingsFile(), blob);
  env->RegWriteValue(RegistryHive::CurrentUser, kSettingsKey, kSettingsValue, RegistryType::Binary, blob);
}

int CountValues(IFolder* f) {
  int n = f->ValueCount();
  for (int32_t i = 0; i < f->FolderCount(); ++i) n += CountValues(f->GetFolder(i).get());
  return n;
}

Bytes BlobOf(IFolder* root, int64_t revision) {
  Bytes blob;
  AppendBlobHeader(revision, &blob);
  return blob + root->Export();
}

// A copy of a page folder with copies of all its values.
Ref<IFolder> CopyPage(IFolder* page, IFolder* parent) {
  Ref<IFolder> copy = MakeRef<TISimpleFolder>(page->GetID(), page->GetName(), page->TabName(), page->TabVersion(),
                                              page->TabCompatible(), page->Help(), page->Reserved(), parent);
  for (int32_t i = 0; i < page->ValueCount(); ++i) copy->AddValue(page->GetValue(i)->Duplicate());
  return copy;
}

// How a tree grows: appliance profile pages, renderer profiles, or renderer devices.
enum Growth { kRendererProfiles = 0, kAppliancePages = 1, kRendererDevices = 2 };

// A default tree grown to about `factor` times its number of values.
Ref<IFolder> GrownTree(int growth, int factor, int* values) {
  const bool appliance = growth == kAppliancePages;
  SetApplianceModeForTesting(appliance);
  Ref<IFolder> root = CreateDefaultSettings();
  AddDefaultProfileFolders(root.get());
  const int base = CountValues(root.get());
  if (appliance) {
    Ref<IFolder> profiles = root->FindFolder("profiles", false);
    Ref<IFolder> group = MakeRef<TISimpleFolder>("customProfileGroup1", u"Custom", "NoneTab", 1, 1, u"", "", profiles.get());
    group->AddValue(MakeRef<TIIntegerValue>("activeProfileId", "active profile id", u"", "", 1, "0..1000000", 0, 0));
    profiles->AddFolder(group);
    for (int k = 1; CountValues(root.get()) < base * factor; ++k) {
      Ref<IFolder> profile = MakeRef<TISimpleFolder>("customProfileGroup1_profile" + std::to_string(k),
                                                     u"Profile " + AnsiToWide(std::to_string(k)), "NoneTab", 1, 1,
                                                     u"", "", group.get());
      for (const char* top : {"settings", "config"}) {
        Ref<IFolder> t = root->FindFolder(top, false);
        for (int32_t i = 0; i < t->FolderCount(); ++i) profile->AddFolder(CopyPage(t->GetFolder(i).get(), profile.get()));
      }
      group->AddFolder(profile);
    }
  } else if (growth == kRendererDevices) {
    Ref<IFolder> devices = FindDevicesFolder(root.get());
    for (int k = 1; CountValues(root.get()) < base * factor; ++k) {
      Ref<IFolder> device = CreateDeviceFolder(devices.get(), AnsiString(), "beamer", u"Projector");
      Ref<IFolder> ident = CreateIdentificationFolder(AnsiString(), "edid", u"identification");
      if (auto* edid = As<IBinaryValue>(ident->FindValue("edid", false))) edid->SetValue_(Bytes(128, static_cast<char>(k)));
      device->AddFolder(ident);
      devices->AddFolder(device);
    }
  } else if (factor > 1) {
    Ref<IFolder> processing = root->FindFolder("processing", false);
    Ref<IProfileRoot> group =
        processing->CreateProfileGroup({"deinterlacing", "artifactRemoval", "enhancements", "zoomControl"}, u"Group", u"P1");
    for (int k = 2; group && CountValues(root.get()) < base * factor; ++k) group->AddProfile(u"P" + AnsiToWide(std::to_string(k)));
  }
  *values = CountValues(root.get());
  return root;
}

void Label(benchmark::State& state, int growth, int values, size_t blobBytes) {
  static const char* const kNames[] = {"renderer, profiles", "appliance, profile pages", "renderer, devices"};
  state.SetLabel(kNames[growth]);
  state.counters["values"] = values;
  state.counters["blob_kB"] = static_cast<double>(blobBytes) / 1024.0;
}

// ---- Init from both copies, against reading their bytes. Args: growth, factor.
void BM_Init(benchmark::State& state) {
  const int growth = static_cast<int>(state.range(0));
  int values = 0;
  Bytes blob = BlobOf(GrownTree(growth, static_cast<int>(state.range(1)), &values).get(), 5);
  WriteBothCopies(blob);
  double own = 0, floor = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    Bytes file, reg;
    Env::Current()->ReadFile(SettingsFile(), &file);
    Env::Current()->RegReadValue(RegistryHive::CurrentUser, kSettingsKey, kSettingsValue, &reg, nullptr);
    benchmark::DoNotOptimize(file.size() + reg.size());
    floor += Seconds(start);

    start = Clock::now();
    orlHandle h = orlSettings_Init(Host(SettingsFile()), nullptr, nullptr);
    const double t = Seconds(start);
    own += t;
    state.SetIterationTime(t);
    orlSettings_Final(&h);
  }
  Label(state, growth, values, blob.size());
  state.counters["read_bytes_us"] = floor / state.iterations() * 1e6;
  state.counters["ratio"] = own / floor;
  state.counters["ns_per_value"] = own / state.iterations() * 1e9 / values;
}
BENCHMARK(BM_Init)
    ->ArgsProduct({{kRendererProfiles, kAppliancePages, kRendererDevices}, {1, 10, 100}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// ---- A save, against the raw write of the same bytes to the same places.
void BM_SetIntegerSaves(benchmark::State& state) {
  const int growth = static_cast<int>(state.range(0));
  const bool appliance = growth == kAppliancePages;
  const bool history = state.range(2) != 0;
  // Read by the handle's first save; a fresh history for each run.
  setenv("ORL_HISTORY_REVISIONS", history ? "50" : "0", 1);
  std::filesystem::remove_all(g_dir / "settings.bin.history");
  int values = 0;
  Bytes blob = BlobOf(GrownTree(growth, static_cast<int>(state.range(1)), &values).get(), 5);
  WriteBothCopies(blob);
  orlHandle h = orlSettings_Init(Host(SettingsFile()), nullptr, nullptr);
  const WideString path = appliance ? u"settings\\hdrSettings\\hdrShadowRecovery" : u"rendering\\tradeQuality\\3dlutBitdepth";
  void* data = nullptr;
  int32_t size = 0;
  orlSettings_Export(h, &data, &size);
  const Bytes saved(static_cast<const char*>(data), static_cast<size_t>(size));
  LocalFree(data);
  double own = 0, floor = 0;
  int32_t v = appliance ? 1 : 8;
  for (auto _ : state) {
    v = appliance ? (v == 1 ? 2 : 1) : (v == 8 ? 9 : 8);
    auto start = Clock::now();
    bool ok = orlSettings_SetInteger(h, Host(path), v) != 0;
    const double t = Seconds(start);
    own += t;
    state.SetIterationTime(t);
    benchmark::DoNotOptimize(ok);

    start = Clock::now();
    WriteBothCopies(saved);
    floor += Seconds(start);
  }
  orlSettings_Final(&h);
  Label(state, growth, values, saved.size());
  state.counters["raw_write_us"] = floor / state.iterations() * 1e6;
  state.counters["ratio"] = own / floor;
  unsetenv("ORL_HISTORY_REVISIONS");
}
BENCHMARK(BM_SetIntegerSaves)
    ->ArgsProduct({{kRendererProfiles, kAppliancePages, kRendererDevices}, {1, 10, 100}, {1, 0}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// ---- The tree writer alone (what a save does after a change), against a memcpy of the
// record it writes into a buffer of the same size. Args: growth, factor.
void BM_WriteTreeRecord(benchmark::State& state) {
  const int growth = static_cast<int>(state.range(0));
  int values = 0;
  Ref<IFolder> root = GrownTree(growth, static_cast<int>(state.range(1)), &values);
  const Bytes record = root->Export();
  double own = 0, floor = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    Bytes copy;
    copy.reserve(record.size());
    copy.append(record);
    benchmark::DoNotOptimize(copy.data());
    floor += Seconds(start);

    start = Clock::now();
    Bytes out;
    out.reserve(record.size());
    root->ExportTo(&out);
    benchmark::DoNotOptimize(out.data());
    const double t = Seconds(start);
    own += t;
    state.SetIterationTime(t);
  }
  Label(state, growth, values, record.size());
  state.counters["memcpy_us"] = floor / state.iterations() * 1e6;
  state.counters["ratio"] = own / floor;
}
BENCHMARK(BM_WriteTreeRecord)
    ->ArgsProduct({{kRendererProfiles, kAppliancePages, kRendererDevices}, {100}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// ---- A typed read three folders deep, against a hash-map lookup of the same path.
void BM_GetInteger(benchmark::State& state) {
  int values = 0;
  Bytes blob = BlobOf(GrownTree(kRendererProfiles, 1, &values).get(), 5);
  WriteBothCopies(blob);
  orlHandle h = orlSettings_Init(Host(SettingsFile()), nullptr, nullptr);
  const WideString path = u"rendering\\tradeQuality\\3dlutBitdepth";
  std::unordered_map<WideString, int32_t> map;
  for (int i = 0; i < values; ++i) map[u"filler\\" + AnsiToWide(std::to_string(i))] = i;
  map[path] = 8;

  // Batches of reads, timed with the clock around each batch.
  constexpr int kBatch = 64;
  double own = 0, floor = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    int64_t sum = 0;
    for (int i = 0; i < kBatch; ++i) {
      WideString key(path);  // the host hands over a new text each time
      sum += map.find(key)->second;
    }
    benchmark::DoNotOptimize(sum);
    floor += Seconds(start);

    start = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      int32_t v = 0;
      benchmark::DoNotOptimize(orlSettings_GetInteger(h, Host(path), &v));
      benchmark::DoNotOptimize(v);
    }
    const double t = Seconds(start);
    own += t;
    state.SetIterationTime(t / kBatch);
  }
  orlSettings_Final(&h);
  state.counters["hash_lookup_ns"] = floor / state.iterations() / kBatch * 1e9;
  state.counters["ratio"] = own / floor;
}
BENCHMARK(BM_GetInteger)->UseManualTime()->Unit(benchmark::kNanosecond);

// ---- Export, against a memcpy of the blob.
void BM_Export(benchmark::State& state) {
  const int growth = static_cast<int>(state.range(0));
  int values = 0;
  WriteBothCopies(BlobOf(GrownTree(growth, static_cast<int>(state.range(1)), &values).get(), 5));
  orlHandle h = orlSettings_Init(Host(SettingsFile()), nullptr, nullptr);
  // The floor copies what the export hands out.
  void* first = nullptr;
  int32_t firstSize = 0;
  orlSettings_Export(h, &first, &firstSize);
  const Bytes blob(static_cast<const char*>(first), static_cast<size_t>(firstSize));
  LocalFree(first);
  double own = 0, floor = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    void* copy = std::malloc(blob.size());
    std::memcpy(copy, blob.data(), blob.size());
    benchmark::DoNotOptimize(copy);
    std::free(copy);
    floor += Seconds(start);

    start = Clock::now();
    void* data = nullptr;
    int32_t size = 0;
    orlSettings_Export(h, &data, &size);
    benchmark::DoNotOptimize(data);
    LocalFree(data);
    const double t = Seconds(start);
    own += t;
    state.SetIterationTime(t);
  }
  orlSettings_Final(&h);
  Label(state, growth, values, blob.size());
  state.counters["memcpy_us"] = floor / state.iterations() * 1e6;
  state.counters["ratio"] = own / floor;
}
// Args: growth, factor. The device rows hold device folders, so each export also asks
// whether the display marker is there.
BENCHMARK(BM_Export)
    ->Args({kRendererProfiles, 1})
    ->Args({kAppliancePages, 1})
    ->Args({kRendererDevices, 10})
    ->Args({kRendererProfiles, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orl

int main(int argc, char** argv) { return orl::bench::RunBenchmarks(argc, argv, {}, "orl-store-bench-"); }
