// Eight threads calling the exports at once, on one handle and on several handles,
// while the set-value callback calls back into the library on the calling thread.
//
// Every export holds its handle's lock for its whole work, so whatever the threads do
// must look as if the calls had run one after the other. The tests give each writer a
// setting of its own and check what any serial order would guarantee: a writer reads
// back what it wrote, revisions never go back and add up to the calls that raised them,
// snapshots (exports) show every writer's progress in order, enumeration sees the same
// tree throughout, and the stored copies end as a whole blob of the last saver.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <set>

#include "tests/reliability/reliability_support.h"

namespace orl::reliability {
namespace {

using orltest::ExportBlob;
using orltest::Handle;
using orltest::Narrow;
using orltest::ReadFileBytes;
using orltest::ReadRegistryValue;
using orltest::Revision;
using orltest::RevisionOf;

constexpr int kThreads = 8;
constexpr char kManualGroup[] = "processing\\Manual";
constexpr char kAutoGroup[] = "processing\\Auto";

int CallsPerThread() { return ScaledCount("ORL_RELIABILITY_CALLS", 60); }

// ---- The set-value callback: runs on the thread that called the export, with the
// handle's lock held; it reads the revision and the reported value back through the
// exports of the same handle.
thread_local orlHandle tl_handle = nullptr;
thread_local int tl_reports = 0;
std::atomic<int> g_callbackFaults{0};

void ORL_CALL OnSetValue(uint64_t context, const char* path, const char* kind, const void* data, int32_t size) {
  if (context != 0x5EED || !tl_handle || !path || !kind) {
    ++g_callbackFaults;  // not on a thread that is inside an export of ours
    return;
  }
  ++tl_reports;
  int64_t revision = -1;
  if (!orlSettings_GetRevision(tl_handle, &revision) || revision < 1) ++g_callbackFaults;
  std::string p = path;
  if (p.rfind("root\\", 0) != 0) {
    ++g_callbackFaults;
    return;
  }
  if (std::string(kind) == "string") {
    // The value is stored before it is reported.
    std::string expected;
    for (int32_t i = 0; i + 1 < size; i += 2) expected.push_back(static_cast<const char*>(data)[i]);
    if (ReadText(tl_handle, p.substr(5)) != expected) ++g_callbackFaults;
  }
}

// Marks the handle the current thread works on, for the callback.
struct OnHandle {
  explicit OnHandle(orlHandle h) { tl_handle = h; }
  ~OnHandle() { tl_handle = nullptr; }
};

std::string WriterValue(int writer, int i) { return "w" + std::to_string(writer) + "-" + std::to_string(i); }

// The call counter in a writer's value ("w<writer>-<i>"); -1 for the default (empty).
int WriterStep(const std::string& value, int writer) {
  const std::string prefix = "w" + std::to_string(writer) + "-";
  if (value.rfind(prefix, 0) != 0) return value.empty() ? -1 : -1000;
  return std::atoi(value.c_str() + prefix.size());
}

// Every folder path and every value below `path` with kind and names, depth first.
void Walk(orlHandle h, const std::string& path, std::vector<std::string>* out) {
  for (int kind = 0; kind < 2; ++kind) {
    for (int32_t i = 0;; ++i) {
      orlChar id[256], name[256], type[64];
      int32_t idLen = 256, nameLen = 256, typeLen = 64;
      auto enumerate = kind == 0 ? orlSettings_EnumFolders : orlSettings_EnumValues;
      if (!enumerate(h, T(path).c_str(), i, id, name, type, &idLen, &nameLen, &typeLen)) {
        if (GetLastError() != ERROR_NO_MORE_ITEMS) out->push_back("error " + std::to_string(GetLastError()));
        break;
      }
      const std::string entry = path + "\\" + Narrow(id);
      out->push_back(entry + " " + Narrow(name) + " " + Narrow(type));
      if (kind == 0) Walk(h, entry, out);
    }
  }
}

class ConcurrencyTest : public orltest::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    g_callbackFaults = 0;
    orlSettings_SetTarnSetValueCallback(&OnSetValue, 0x5EED);
  }
  void TearDown() override {
    orlSettings_SetTarnSetValueCallback(nullptr, 0);
    EXPECT_EQ(g_callbackFaults.load(), 0) << "the set-value callback saw a fault";
    StoreTest::TearDown();
  }
  std::filesystem::path File(const std::string& name) const { return dir_.path() / name; }
};

// One handle: four writers, one thread enumerating, one switching a manual profile
// group, one re-checking an automatic group, one exporting and importing the snapshot
// into a handle of its own.
TEST_F(ConcurrencyTest, EightThreadsOnOneHandleBehaveLikeSomeSerialOrder) {
  const int calls = CallsPerThread();
  Handle h(orltest::PathText(File("settings.bin")));
  ASSERT_TRUE(h.get());
  {
    OnHandle on(h);
    ASSERT_TRUE(orlSettings_CreateProfileGroup(h, T("processing").c_str(), T("deinterlacing").c_str(),
                                               T("Manual").c_str(), T("m0").c_str()));
    ASSERT_TRUE(orlSettings_AddProfile(h, T(kManualGroup).c_str(), T("m1").c_str()));
    ASSERT_TRUE(orlSettings_CreateProfileGroup(h, T("processing").c_str(), T("artifactRemoval").c_str(),
                                               T("Auto").c_str(), T("a0").c_str()));
    ASSERT_TRUE(orlSettings_AddProfile(h, T(kAutoGroup).c_str(), T("a1").c_str()));
    ASSERT_TRUE(orlSettings_SetString(h, T(std::string(kAutoGroup) + "\\autoselectRules").c_str(),
                                      T("if (srcfps > 30) 'a1' else 'a0'").c_str()));
    ASSERT_TRUE(orlSettings_SetAutoselectProfile(h, T(kAutoGroup).c_str(), ORL_TRUE));
    ASSERT_TRUE(orlSettings_ActivateProfile(h, T(kAutoGroup).c_str(), T("a0").c_str()));
    ASSERT_TRUE(orlSettings_ActivateProfile(h, T(kManualGroup).c_str(), T("m0").c_str()));
    ASSERT_TRUE(orlSettings_SetAutoselectProfile(h, T(kManualGroup).c_str(), ORL_FALSE));
  }
  std::vector<std::string> shape;
  Walk(h, "processing", &shape);
  Walk(h, "config", &shape);
  ASSERT_GT(shape.size(), 50u);
  const int64_t initial = Revision(h);

  std::array<std::atomic<int>, 4> started{}, done{};
  for (int w = 0; w < 4; ++w) started[w] = done[w] = -1;
  std::atomic<int> raises{0};  // successful calls that raise the revision
  std::array<std::atomic<int>, kThreads> faults{};

  auto check = [&](int thread, bool ok) {
    if (!ok) ++faults[thread];
  };

  RunThreads(kThreads, [&](int t) {
    OnHandle on(h);
    int64_t seen = 0;
    // Revisions never go back; a call of this thread that raised it moves it past the
    // last value this thread saw.
    auto revisionAtLeast = [&](int64_t least) {
      int64_t r = -1;
      check(t, orlSettings_GetRevision(h, &r) != 0 && r >= least);
      seen = std::max(seen, r);
    };
    for (int i = 0; i < calls; ++i) {
      if (t < 4) {
        started[t] = i;
        const bool ok = orlSettings_SetString(h, T(kFreeTexts[t]).c_str(), T(WriterValue(t, i)).c_str()) != 0;
        check(t, ok);
        if (ok) ++raises;
        done[t] = i;
        revisionAtLeast(seen + 1);
        check(t, ReadText(h, kFreeTexts[t]) == WriterValue(t, i));
        // Out of range: refused, and nothing is reported.
        check(t, !orlSettings_SetInteger(h, T("processing\\artifactRemoval\\debandLevel").c_str(), 99));
      } else if (t == 4) {
        std::vector<std::string> now;
        Walk(h, "processing", &now);
        Walk(h, "config", &now);
        check(t, now == shape);
        revisionAtLeast(seen);
      } else if (t == 5) {
        const std::string profile = i % 2 ? "m0" : "m1";
        const bool ok = orlSettings_ActivateProfile(h, T(kManualGroup).c_str(), T(profile).c_str()) != 0;
        check(t, ok);
        if (ok) ++raises;
        revisionAtLeast(seen + 1);
        check(t, orlSettings_IsProfileActive(h, T(kManualGroup).c_str(), T(profile).c_str()) != 0);
        check(t, orlSettings_IsProfileAutoselected(h, T(kManualGroup).c_str()) == 0);
      } else if (t == 6) {
        // The host's arrays belong to this thread; the library reads them at re-checks.
        static double numbers[1];
        numbers[0] = i % 2 ? 24.0 : 60.0;
        orlSettings_SetProfileRuleInfos(h, "srcfps", nullptr, nullptr, numbers, nullptr, nullptr);
        orlSettings_RecheckProfiles(h);
        ++raises;  // the selection changes every time
        revisionAtLeast(seen + 1);
        check(t, orlSettings_IsProfileActive(h, T(kAutoGroup).c_str(), T(i % 2 ? "a0" : "a1").c_str()) != 0);
        orlChar messages[64];
        int32_t length = 64;
        check(t, orlSettings_GetProfileRuleMessages(h, messages, &length) != 0 && length == 1);
      } else {
        std::array<int, 4> before;
        for (int w = 0; w < 4; ++w) before[w] = done[w];
        const Bytes blob = ExportBlob(h);
        std::array<int, 4> after;
        for (int w = 0; w < 4; ++w) after[w] = started[w];
        check(t, RevisionOf(blob) >= seen);
        seen = std::max(seen, RevisionOf(blob));
        // The snapshot holds every writer somewhere between what it had finished before
        // the export and what it had begun by its end.
        Handle copy;
        tl_handle = copy;
        check(t, orlSettings_Import(copy, blob.data(), static_cast<int32_t>(blob.size())) != 0);
        tl_handle = h;
        for (int w = 0; w < 4; ++w) {
          const int step = WriterStep(ReadText(copy, kFreeTexts[w]), w);
          check(t, step >= before[w] && step <= after[w]);
        }
      }
    }
    if (t < 4) check(t, tl_reports == calls);  // one report per changing write, on this thread
  });

  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t].load(), 0) << "thread " << t;
  // Nothing else raised or lowered the revision.
  EXPECT_EQ(Revision(h), initial + raises.load());
  std::printf("[ figures ] one handle: %d threads x %d rounds, %d revisions raised by them\n", kThreads, calls,
              raises.load());
  // The last save holds every writer's last value, and its revision.
  Bytes stored;
  ASSERT_TRUE(ReadFileBytes(File("settings.bin"), &stored));
  Bytes registry;
  ASSERT_TRUE(ReadRegistryValue(u"Settings", &registry));
  EXPECT_EQ(stored, registry);
  Handle reloaded(orltest::PathText(File("settings.bin")));
  EXPECT_EQ(Revision(reloaded), RevisionOf(stored));
  for (int w = 0; w < 4; ++w) EXPECT_EQ(ReadText(reloaded, kFreeTexts[w]), WriterValue(w, calls - 1));
}

// Four handles on four files sharing the registry copy, two threads on each: a writer,
// and one that reads, enumerates and exports its handle into a fifth handle that all of
// them import into.
TEST_F(ConcurrencyTest, EightThreadsOnSeveralHandlesKeepEachHandleAndTheStoredCopiesWhole) {
  const int calls = CallsPerThread();
  constexpr int kHandles = 4;
  std::vector<std::unique_ptr<Handle>> handles;
  for (int k = 0; k < kHandles; ++k) {
    handles.push_back(std::make_unique<Handle>(orltest::PathText(File("s" + std::to_string(k) + ".bin"))));
    ASSERT_TRUE(handles.back()->get());
  }
  Handle target(orltest::PathText(File("target.bin")));
  ASSERT_TRUE(target.get());
  const int64_t targetInitial = Revision(target);
  std::vector<int64_t> initial;
  for (auto& hp : handles) initial.push_back(Revision(*hp));

  std::atomic<int> imports{0};
  std::mutex importedMu;
  std::array<std::set<std::string>, kHandles> imported;  // writer values that reached the target
  std::array<std::atomic<int>, kThreads> faults{};
  auto check = [&](int thread, bool ok) {
    if (!ok) ++faults[thread];
  };

  RunThreads(kThreads, [&](int t) {
    const int k = t / 2;
    orlHandle h = *handles[k];
    OnHandle on(h);
    int64_t seen = 0;
    for (int i = 0; i < calls; ++i) {
      int64_t r = -1;
      if (t % 2 == 0) {
        check(t, orlSettings_SetString(h, T(kFreeTexts[k]).c_str(), T(WriterValue(k, i)).c_str()) != 0);
        check(t, ReadText(h, kFreeTexts[k]) == WriterValue(k, i));
        check(t, orlSettings_GetRevision(h, &r) != 0 && r >= seen + 1);
        seen = r;
      } else {
        check(t, orlSettings_GetRevision(h, &r) != 0 && r >= seen);
        seen = r;
        std::vector<std::string> entries;
        Walk(h, "config\\keys", &entries);
        check(t, entries.size() > 10 && std::none_of(entries.begin(), entries.end(), [](const std::string& e) {
                   return e.rfind("error", 0) == 0;
                 }));
        const Bytes blob = ExportBlob(h);
        check(t, RevisionOf(blob) >= seen);
        tl_handle = target;
        const bool ok = orlSettings_Import(target, blob.data(), static_cast<int32_t>(blob.size())) != 0;
        tl_handle = h;
        check(t, ok);
        if (ok) ++imports;
        // What this blob carries for the writer of its handle.
        Handle copy;
        tl_handle = copy;
        check(t, orlSettings_Import(copy, blob.data(), static_cast<int32_t>(blob.size())) != 0);
        tl_handle = h;
        std::lock_guard<std::mutex> lock(importedMu);
        imported[k].insert(ReadText(copy, kFreeTexts[k]));
      }
    }
    if (t % 2 == 0) check(t, tl_reports == calls);
  });

  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(faults[t].load(), 0) << "thread " << t;
  std::printf("[ figures ] %d handles and a shared import target: %d threads x %d rounds, %d imports\n", kHandles,
              kThreads, calls, imports.load());
  // Each import saved the target once, under its own revision.
  EXPECT_EQ(Revision(target), targetInitial + imports.load());
  // The target holds exactly one imported blob: one handle's writer value at most, and
  // the defaults of the others.
  int carried = 0;
  for (int k = 0; k < kHandles; ++k) {
    const std::string v = ReadText(target, kFreeTexts[k]);
    if (v.empty()) continue;
    ++carried;
    EXPECT_EQ(imported[k].count(v), 1u) << v;
  }
  EXPECT_LE(carried, 1);

  // Each file is its own handle's last save; the registry copy is one of those files,
  // byte for byte (the last saver wrote both).
  std::vector<Bytes> files;
  for (int k = 0; k < kHandles; ++k) {
    Bytes b;
    ASSERT_TRUE(ReadFileBytes(File("s" + std::to_string(k) + ".bin"), &b));
    EXPECT_EQ(RevisionOf(b), initial[k] + calls) << "handle " << k;
    Handle copy;
    ASSERT_TRUE(orlSettings_Import(copy, b.data(), static_cast<int32_t>(b.size())));
    EXPECT_EQ(ReadText(copy, kFreeTexts[k]), WriterValue(k, calls - 1));
    files.push_back(b);
  }
  Bytes b;
  ASSERT_TRUE(ReadFileBytes(File("target.bin"), &b));
  EXPECT_EQ(RevisionOf(b), Revision(target));
  files.push_back(b);
  Bytes registry;
  ASSERT_TRUE(ReadRegistryValue(u"Settings", &registry));
  EXPECT_NE(std::find(files.begin(), files.end(), registry), files.end()) << "the registry copy is no handle's last save";
}

}  // namespace
}  // namespace orl::reliability
