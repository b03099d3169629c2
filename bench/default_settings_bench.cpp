// Building the default settings tree of each catalogue edition.
//
// Baseline, measured in the same run: parsing a JSON document of the same tree (every
// folder with its page fields, every value with all its fields) with rapidjson into a
// DOM -- what a developer would reach for to ship a settings catalogue. The counter
// "ratio_to_json" is the time of CreateDefaultSettings over the time of that parse.
// "bytes_per_value" is the heap the built tree holds, divided by its number of values.
// Every tree is a copy of a template parsed once per process (settings/default_settings.h);
// the first call's time and the template's heap are reported beside the ratio.
//
//   cmake -S . -B /tmp/build-bench -G Ninja -DORL_BENCH=ON -DCMAKE_BUILD_TYPE=Release
//   cmake --build /tmp/build-bench --target bench_default_settings_bench
//   /tmp/build-bench/bench_default_settings_bench
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>

#include "settings/default_settings.h"

// ---- Heap accounting: while g_counting is set, the bytes currently held, as the
// allocator hands them out. Off during the timed loops, so that it costs them nothing.
namespace {
std::atomic<bool> g_counting{false};
std::atomic<long long> g_liveBytes{0};
}  // namespace

void* operator new(std::size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) throw std::bad_alloc();
  if (g_counting.load(std::memory_order_relaxed))
    g_liveBytes.fetch_add(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}
void operator delete(void* p) noexcept {
  if (!p) return;
  if (g_counting.load(std::memory_order_relaxed))
    g_liveBytes.fetch_sub(static_cast<long long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace orl {
namespace {

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void Field(JsonWriter& w, const char* key, const WideString& s) {
  w.Key(key);
  w.String(WideToUtf8(s).c_str());
}
// 8-bit texts (ids, value names, ranges) and byte strings alike.
void Field(JsonWriter& w, const char* key, const std::string& s) { Field(w, key, AnsiToWide(s)); }
void Field(JsonWriter& w, const char* key, int32_t n) {
  w.Key(key);
  w.Int(n);
}
void Field(JsonWriter& w, const char* key, bool b) {
  w.Key(key);
  w.Bool(b);
}

void WriteValue(JsonWriter& w, IValue* v) {
  w.StartObject();
  Field(w, "kind", v->Type_());
  Field(w, "id", v->ID());
  Field(w, "name", v->Name());
  Field(w, "help", v->Help());
  if (auto* s = As<IStringValue>(v)) {
    Field(w, "value", s->GetValue());
    Field(w, "range", s->ValueRange());
    Field(w, "neutral", s->NeutralValue());
    Field(w, "default", s->DefaultValue());
  } else if (auto* n = As<IIntegerValue>(v)) {
    Field(w, "value", n->GetValue());
    Field(w, "range", n->ValueRange());
    Field(w, "neutral", n->NeutralValue());
    Field(w, "default", n->DefaultValue());
  } else if (auto* b = As<IBooleanValue>(v)) {
    Field(w, "value", b->GetValue());
    Field(w, "neutral", b->NeutralValue());
    Field(w, "default", b->DefaultValue());
  } else if (auto* bin = As<IBinaryValue>(v)) {
    Field(w, "value", bin->GetValue());
    Field(w, "neutral", bin->NeutralValue());
    Field(w, "default", bin->DefaultValue());
  }
  w.EndObject();
}

void WriteFolder(JsonWriter& w, IFolder* f) {
  w.StartObject();
  Field(w, "kind", f->Type_());
  Field(w, "id", f->GetID());
  Field(w, "name", f->GetName());
  Field(w, "tab", f->TabName());
  Field(w, "tabVersion", f->TabVersion());
  Field(w, "tabCompatible", f->TabCompatible());
  Field(w, "help", f->Help());
  w.Key("values");
  w.StartArray();
  for (int32_t i = 0; i < f->ValueCount(); ++i) WriteValue(w, f->GetValue(i).get());
  w.EndArray();
  w.Key("folders");
  w.StartArray();
  for (int32_t i = 0; i < f->FolderCount(); ++i) WriteFolder(w, f->GetFolder(i).get());
  w.EndArray();
  w.EndObject();
}

std::string TreeAsJson(IFolder* root) {
  rapidjson::StringBuffer buffer;
  JsonWriter w(buffer);
  WriteFolder(w, root);
  return buffer.GetString();
}

int CountValues(IFolder* f) {
  int n = f->ValueCount();
  for (int32_t i = 0; i < f->FolderCount(); ++i) n += CountValues(f->GetFolder(i).get());
  return n;
}

// Nanoseconds per rapidjson DOM parse of json, over enough runs to be stable.
double JsonParseNs(const std::string& json) {
  constexpr int kRuns = 500;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < kRuns; ++i) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    benchmark::DoNotOptimize(doc.HasParseError());
  }
  const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start;
  return elapsed.count() / kRuns;
}

void BM_CreateDefaultSettings(benchmark::State& state) {
  const auto edition = state.range(0) ? CatalogueEdition::Appliance : CatalogueEdition::Renderer;
  // The first call of the process joins the texts and parses them into the template
  // that later calls copy; it is out of the timing and the per-tree memory figure, and
  // reported on its own (first_call_us, template_bytes_per_value: the heap the first call
  // left held, less one tree).
  // (Kept from the process's first run of each edition, as repetitions run again.)
  static double firstCallUs[2] = {-1, -1};
  static long long firstBytes[2] = {0, 0};
  const int e = static_cast<int>(state.range(0) != 0);
  g_counting = true;
  const long long beforeFirst = g_liveBytes.load();
  const auto firstStart = std::chrono::steady_clock::now();
  Ref<IFolder> warm = CreateDefaultSettings(edition);
  const std::chrono::duration<double, std::micro> firstCall = std::chrono::steady_clock::now() - firstStart;
  if (firstCallUs[e] < 0) {
    firstCallUs[e] = firstCall.count();
    firstBytes[e] = g_liveBytes.load() - beforeFirst;
  }
  g_counting = false;
  const std::string json = TreeAsJson(warm.get());
  const int values = CountValues(warm.get());
  warm.reset();

  g_counting = true;
  const long long before = g_liveBytes.load();
  Ref<IFolder> held = CreateDefaultSettings(edition);
  const long long treeBytes = g_liveBytes.load() - before;
  g_counting = false;
  held.reset();

  const double jsonNs = JsonParseNs(json);
  // Only the building is timed; releasing the tree is the caller's later business.
  double ownNs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    Ref<IFolder> root = CreateDefaultSettings(edition);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(root.get());
    state.SetIterationTime(elapsed.count());
    ownNs += elapsed.count() * 1e9;
  }
  ownNs /= static_cast<double>(state.iterations());
  state.SetLabel(edition == CatalogueEdition::Appliance ? "appliance" : "renderer");
  state.counters["values"] = values;
  state.counters["json_bytes"] = static_cast<double>(json.size());
  state.counters["json_parse_us"] = jsonNs / 1000.0;
  state.counters["ratio_to_json"] = ownNs / jsonNs;
  state.counters["bytes_per_value"] = static_cast<double>(treeBytes) / values;
  state.counters["first_call_us"] = firstCallUs[e];
  state.counters["template_bytes_per_value"] = static_cast<double>(firstBytes[e] - treeBytes) / values;
}
BENCHMARK(BM_CreateDefaultSettings)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The baseline alone, so that its own timing shows in the table.
void BM_RapidJsonParseOfSameTree(benchmark::State& state) {
  const auto edition = state.range(0) ? CatalogueEdition::Appliance : CatalogueEdition::Renderer;
  const std::string json = TreeAsJson(CreateDefaultSettings(edition).get());
  for (auto _ : state) {
    rapidjson::Document doc;
    doc.Parse(json.c_str(), json.size());
    benchmark::DoNotOptimize(doc.HasParseError());
  }
  state.SetLabel(edition == CatalogueEdition::Appliance ? "appliance" : "renderer");
}
BENCHMARK(BM_RapidJsonParseOfSameTree)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orl

BENCHMARK_MAIN();
