// Golden settings blobs: a deterministic tree per catalogue edition, at the default
// size and grown to ten times its values, must give exactly the checked-in bytes
// (tests/data/blobs/), whether the blob is built for a save, taken by orlSettings_Export
// or written to the settings file and the registry by a save. Any change to the tree
// record, the blob header or the catalogue shows up here as the first differing byte.
//
// After an intended change to the catalogue or the stored format, run the test program
// with --update-golden-blobs to rewrite the files, and review the difference.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "orlSettings.h"
#include "library/host_handle.h"
#include "platform/env_wrapper.h"
#include "settings/appliance_mode.h"
#include "settings/default_settings.h"
#include "settings/folder.h"
#include "settings/tree_record.h"
#include "store/blob_header.h"
#include "store/save_settings.h"
#include "store/settings_blob.h"
#include "store/stored_copies.h"
#include "tests/settings/display_marker_env.h"
#include "tests/store/store_test_support.h"

namespace orl {
namespace {

using test::MarkerEnv;

// Eight different bytes, so a changed byte order or a truncated revision alters the header of
// every golden blob.
constexpr int64_t kRevision = 0x0102030405060708;

// googletest keeps a copy of the command line, which lets a test read the program's own flag
// without a global variable.
bool UpdateRequested() {
  for (const std::string& arg : ::testing::internal::GetArgvs())
    if (arg == "--update-golden-blobs") return true;
  return false;
}

// Built from the source directory fixed at compile time, so the working directory does not matter
// and an update rewrites the files in the source tree itself.
WideString GoldenPath(const std::string& name) {
  return Utf8ToWide(std::string(ORL_SOURCE_DIR) + "/tests/data/blobs/" + name);
}

// Counts the values of the folder and of all folders below it; the folders themselves add nothing.
int CountValues(IFolder* f) {
  int n = f->ValueCount();
  for (int32_t i = 0; i < f->FolderCount(); ++i) n += CountValues(f->GetFolder(i).get());
  return n;
}

// One folder of every kind the tree record knows and two it does not, and values of
// every kind with their fields set apart from the defaults.
void AddEveryKind(IFolder* root) {
  // Each folder here names its parent when it is built and is also added to that parent's list
  // with AddFolder. This one is added to the root last, once it is complete.
  Ref<IFolder> extra = MakeRef<TISimpleFolder>("goldenKinds", u"Golden kinds \u00e9\u4e2d", "NoneTab", 3, 2,
                                               u"help \u00fc", "reserved", root);
  Ref<TIDevice> device = MakeRef<TIDevice>("0123456789ABCDEF", u"Projector", "DeviceTab", 1, 1, u"", "", extra.get(),
                                           "beamer");
  Ref<TIID> ident = MakeRef<TIID>("FEDCBA9876543210", u"identification", "NoneTab", 1, 1, u"", "", device.get(),
                                  "edid", true, true);
  ident->AddValue(MakeRef<TIBinaryValue>("edid", "edid", u"", "", Bytes(128, '\x5a'), Bytes(), Bytes("\x00\x01", 2)));
  device->AddFolder(MakeRef<TISimpleFolder>("devicePage", u"page", "PageTab", 1, 1, u"", "", device.get()));
  device->AddFolder(ident);
  extra->AddFolder(device);
  extra->AddFolder(MakeRef<TIPC>("pc1", u"PC", "NoneTab", 1, 1, u"", "", extra.get(), "192.168.1.2", u"Rechner \u00df"));
  // A negative number too large for 32 bits, so a field stored too short would change the bytes.
  extra->AddFolder(MakeRef<TIKel>("kel1", u"Kel", "NoneTab", 1, 1, u"", "", extra.get(), -1234567890123LL));
  Ref<TIProfileRoot> group = MakeRef<TIProfileRoot>("group1", u"Group", "ProfileRootTab", 1, 1, u"", "", extra.get());
  group->AddValue(MakeRef<TIBooleanValue>("autoselectActive", "autoselect", u"", "", true, 2, false));
  for (int k = 1; k <= 2; ++k) {
    Ref<TIProfile> p = MakeRef<TIProfile>("profile" + std::to_string(k), u"Profile " + AnsiToWide(std::to_string(k)),
                                          "ProfileTab", 1, 1, u"", "", group.get());
    // Of the two profiles only the second is active. ReusedBlob relies on this when it switches
    // the first one on and expects the export to change.
    p->AddValue(MakeRef<TIBooleanValue>("activeProfile", "is this profile active?", u"", "", k == 2, 0, false));
    group->AddFolder(p);
  }
  extra->AddFolder(group);
  Ref<TISimpleFolder> odd = MakeRef<TISimpleFolder>("futureKind", "odd", u"Odd", "NoneTab", 1, 1, u"", "", extra.get());
  // Raw props for a folder kind the tree record does not know; these bytes have to come out again
  // unchanged. The length 9 is needed because of the zeros.
  odd->ImportProps(Bytes("\x09\x00\x00\x00props", 9));
  extra->AddFolder(odd);
  Ref<TIUnknownValue> unknown = MakeRef<TIUnknownValue>("float", "gain", "gain", u"", "");
  Bytes props;
  // The writer appends to props, so both fields must be written before ImportProps reads them.
  RecordWriter w(&props);
  w.Wide(u"1.5");
  w.Int32(7);
  unknown->ImportProps(props);
  extra->AddValue(unknown);
  // The name holds a single byte above ASCII, while the value is wide text with a character
  // outside Latin-1, so both text forms are covered beyond plain ASCII.
  extra->AddValue(MakeRef<TIStringValue>("text", "text \xb0", u"help", "", u"w\u00e4hlen \u4e2d", u"", u"n", u"d"));
  extra->AddValue(MakeRef<TIIntegerValue>("number", "number", u"", "", -5, "-100..100", -1, 0));
  extra->AddValue(MakeRef<TIBinaryValue>("bytes", "bytes", u"", "", Bytes("\x00\xff\x10", 3), Bytes("\x01", 1), Bytes()));
  root->AddFolder(extra);
}

// Copies of the tree's top-level sections with every value changed, until the tree
// holds `factor` times the values it started with.
void Grow(IFolder* root, int factor) {
  // Both numbers are taken before the first copy is added. Otherwise the target would move with
  // the growing tree, and copies would be copied again.
  const int base = CountValues(root);
  const int32_t sections = root->FolderCount();
  // The count is checked only between whole copies, so the tree can end above the target: with 100
  // values and factor 10 it stops at the first total of 1000 or more. The loop ends only if the
  // sections' pages hold values directly.
  for (int k = 1; CountValues(root) < base * factor; ++k) {
    Ref<IFolder> copy = MakeRef<TISimpleFolder>("copy" + std::to_string(k), u"Copy " + AnsiToWide(std::to_string(k)),
                                                "NoneTab", 1, 1, u"", "", root);
    for (int32_t s = 0; s < sections; ++s) {
      Ref<IFolder> section = root->GetFolder(s);
      // Goes exactly two levels down. Values held directly by a section, and folders below a page,
      // are not copied, and the pages of all sections end up side by side in one copy folder.
      for (int32_t p = 0; p < section->FolderCount(); ++p) {
        Ref<IFolder> page = section->GetFolder(p);
        // Every page becomes a simple folder, whatever its kind. Only the fields shared by all
        // folders are carried over.
        Ref<IFolder> pageCopy = MakeRef<TISimpleFolder>(page->GetID(), page->GetName(), page->TabName(),
                                                        page->TabVersion(), page->TabCompatible(), page->Help(),
                                                        page->Reserved(), copy.get());
        for (int32_t i = 0; i < page->ValueCount(); ++i) {
          // Changes are made to a duplicate, so the original section stays as it is and each round
          // starts from the same values. Kinds without a branch below, such as strings, are added
          // unchanged.
          Ref<IValue> v = page->GetValue(i)->Duplicate();
          if (auto* b = As<IBooleanValue>(v)) b->SetValue_(!b->GetValue());
          // This call checks the range. A sum outside it is refused and the duplicate keeps its
          // number, which is equally repeatable from run to run.
          if (auto* n = As<IIntegerValue>(v)) n->SetValue(n->GetValue() + k, kReportNone);
          // The length runs from 0 to 6 bytes: round 3 gives three bytes of 03, and round 7 gives
          // an empty value.
          if (auto* x = As<IBinaryValue>(v)) x->SetValue_(Bytes(static_cast<size_t>(k % 7), static_cast<char>(k)));
          pageCopy->AddValue(v);
        }
        copy->AddFolder(pageCopy);
      }
    }
    root->AddFolder(copy);
  }
}

Ref<IFolder> GoldenTree(bool appliance, int factor) {
  // The mode must be set before the tree is created, because the default settings depend on it. It
  // stays set afterwards, so the caller has to reset it.
  SetApplianceModeForTesting(appliance);
  Ref<IFolder> root = CreateDefaultSettings();
  AddDefaultProfileFolders(root.get());
  AddEveryKind(root.get());
  // Growing comes last, so the folder from AddEveryKind counts towards the base and is itself one
  // of the copied sections.
  if (factor > 1) Grow(root.get(), factor);
  return root;
}

// The index of the first differing byte, for a readable failure.
std::string FirstDifference(const Bytes& got, const Bytes& want) {
  // If one blob is the beginning of the other, the index is the shorter length. For "abc" and
  // "abcd" the text gives sizes 3 / 4 and byte 3, which is why the sizes are printed too.
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  return "sizes " + std::to_string(got.size()) + " / " + std::to_string(want.size()) + ", first difference at byte " +
         std::to_string(i);
}

// One row of the suite: the file with the expected bytes, and the two arguments for GoldenTree.
struct Golden {
  const char* file;
  bool appliance;
  int factor;
};

class GoldenBlobs : public ::testing::TestWithParam<Golden> {
 protected:
  // GoldenTree leaves the mode set, so without this the appliance rows would affect tests that run
  // later.
  void TearDown() override { SetApplianceModeForTesting(false); }
};

TEST_P(GoldenBlobs, BlobExportAndSaveGiveTheCheckedInBytes) {
  const Golden& g = GetParam();
  TSettingsHandle handle;
  handle.FSettings = GoldenTree(g.appliance, g.factor);
  // The revision is part of the blob header, so it must be fixed for the bytes to be repeatable.
  handle.FSettingsNo = kRevision;
  const Bytes blob = BuildSettingsBlob(handle);
  // In an update run the file is written first and then read back as the expected bytes. The
  // export and save checks below therefore still run against the new content.
  if (UpdateRequested()) ASSERT_TRUE(Env::Default()->WriteFileAtomic(GoldenPath(g.file), blob));
  Bytes want;
  ASSERT_TRUE(Env::Default()->ReadFile(GoldenPath(g.file), &want)) << g.file;
  // Compared inside ASSERT_TRUE so that a failure prints the position of the difference instead of
  // two whole blobs.
  ASSERT_TRUE(blob == want) << g.file << ": " << FirstDifference(blob, want);

  // Twice: the second export may serve what the first one built.
  for (int round = 0; round < 2; ++round) {
    void* data = nullptr;
    int32_t size = 0;
    ASSERT_TRUE(orlSettings_Export(ToOrlHandle(&handle), &data, &size));
    // The export hands over a buffer that the caller must release with LocalFree, so the bytes are
    // copied out before it is freed.
    const Bytes exported(static_cast<const char*>(data), static_cast<size_t>(size));
    LocalFree(data);
    ASSERT_TRUE(exported == want) << g.file << " export " << round << ": " << FirstDifference(exported, want);
  }

  // A save writes the same tree under the next revision to both places, and an export
  // afterwards carries that revision.
  storetest::TempFolder dir;
  handle.FFileName = dir.Wide("settings.bin");
  SaveSettings(handle);
  Bytes header;
  // A save may change nothing but the revision, so the expected bytes are a new header followed by
  // the golden blob without its own header.
  AppendBlobHeader(kRevision + 1, &header);
  const Bytes next = header + want.substr(kBlobHeaderSize);
  Bytes file, reg;
  // The save goes through the current environment, so its results are read back there, while the
  // golden files are read through the default one.
  ASSERT_TRUE(Env::Current()->ReadFile(handle.FFileName, &file));
  ASSERT_TRUE(Env::Current()->RegReadValue(RegistryHive::CurrentUser, kSettingsKey, kSettingsValue, &reg, nullptr));
  EXPECT_TRUE(file == next) << g.file << " file: " << FirstDifference(file, next);
  EXPECT_TRUE(reg == next) << g.file << " registry: " << FirstDifference(reg, next);
  void* data = nullptr;
  int32_t size = 0;
  ASSERT_TRUE(orlSettings_Export(ToOrlHandle(&handle), &data, &size));
  const Bytes exported(static_cast<const char*>(data), static_cast<size_t>(size));
  LocalFree(data);
  EXPECT_TRUE(exported == next) << g.file << " export after save: " << FirstDifference(exported, next);
}

// A failed export gives empty Bytes. These never equal a freshly built blob, which has at least
// its header, so the failure shows in the comparison.
Bytes Exported(TSettingsHandle& handle) {
  void* data = nullptr;
  int32_t size = 0;
  if (!orlSettings_Export(ToOrlHandle(&handle), &data, &size)) return Bytes();
  Bytes out(static_cast<const char*>(data), static_cast<size_t>(size));
  LocalFree(data);
  return out;
}

// The handle serves the blob it built before while nothing changed; every kind of
// change to the tree (or the display marker) must show in the next export.
TEST(ReusedBlob, FollowsEveryChange) {
  // Stands in for the environment during this test, so the display marker can be switched on and
  // off by setting a field.
  MarkerEnv env;
  ScopedEnv scoped(&env);
  SetApplianceModeForTesting(false);
  TSettingsHandle handle;
  handle.FSettings = GoldenTree(false, 1);
  // These plain pointers do not keep anything alive; the tree owned by the handle does. They are
  // valid only until the handle gets another tree.
  IFolder* root = handle.FSettings.get();
  IFolder* kinds = root->FindFolder("goldenKinds", false).get();
  IFolder* devices = root->FindFolder("devices", false).get();
  auto* device = As<IDevice>(kinds->FindFolder("0123456789ABCDEF", false));
  // The identification folder lies below the device, so this search has to go through the
  // subfolders, unlike the one for the device.
  auto* ident = As<IID>(kinds->FindFolder("FEDCBA9876543210", true));
  ASSERT_TRUE(kinds && devices && device && ident);

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The order matters. "delete folder" and "delete value" remove what earlier rows added, "marker
  // gone" needs "marker" before it, and "delete all values" follows the rows that look values up.
  // "new tree" has to be last, because it releases the folders the other rows point to.
  const Change changes[] = {
      {"integer", [&] { As<IIntegerValue>(kinds->FindValue("number", false))->SetValue_(7); }},
      {"string", [&] { As<IStringValue>(kinds->FindValue("text", false))->SetValue_(u"x"); }},
      {"string of the same length", [&] { As<IStringValue>(kinds->FindValue("text", false))->SetValue_(u"y"); }},
      {"two values", [&] {
         // Two values change before the next export, so handling just one changed value would not
         // be enough.
         As<IIntegerValue>(kinds->FindValue("number", false))->SetValue_(11);
         As<IStringValue>(kinds->FindValue("text", false))->SetValue_(u"z");
       }},
      {"boolean", [&] { As<IBooleanValue>(kinds->FindFolder("profile1", true)->FindValue("activeProfile", false))->SetValue_(true); }},
      {"binary", [&] { As<IBinaryValue>(kinds->FindValue("bytes", false))->SetValue_(Bytes("z", 1)); }},
      {"assign", [&] { As<IIntegerValue>(kinds->FindValue("number", false))->AssignValue(
                           MakeRef<TIIntegerValue>("n", "n", u"", "", 9, "", 0, 0).get()); }},
      {"add folder", [&] { kinds->AddFolder(MakeRef<TISimpleFolder>("new", u"new", "NoneTab", 1, 1, u"", "", nullptr)); }},
      {"insert folder", [&] { kinds->InsertFolder(0, MakeRef<TISimpleFolder>("ins", u"ins", "NoneTab", 1, 1, u"", "", nullptr)); }},
      {"delete folder", [&] { kinds->DeleteFolder("new"); }},
      {"add value", [&] { kinds->AddValue(MakeRef<TIIntegerValue>("added", "added", u"", "", 1, "", 0, 0)); }},
      {"delete value", [&] { kinds->DeleteValue("added"); }},
      {"rename id", [&] { kinds->SetID("goldenKinds2"); }},
      {"rename", [&] { kinds->SetName(u"Renamed"); }},
      {"device type", [&] { device->SetDeviceType("receiver"); }},
      {"active", [&] { ident->SetActive(false); }},
      {"render target", [&] { ident->SetRenderTarget(false); }},
      {"device folder", [&] { devices->AddFolder(MakeRef<TIDevice>("D1", u"D1", "DeviceTab", 1, 1, u"", "", nullptr, "display")); }},
      {"marker", [&] { env.marker = true; }},
      {"marker gone", [&] { env.marker = false; }},
      {"delete all values", [&] { kinds->DeleteAllValues(); }},
      {"new tree", [&] { handle.FSettings = GoldenTree(false, 1); }},
  };
  Bytes before = Exported(handle);
  for (const Change& c : changes) {
    c.apply();
    const Bytes after = Exported(handle);
    // Two checks for each change: the export must equal a blob built from scratch, and it must
    // differ from the previous export. The second catches a change that has no effect and would
    // make the first one pass for nothing.
    EXPECT_TRUE(after == BuildSettingsBlob(handle)) << c.what;
    EXPECT_FALSE(after == before) << c.what << " did not show";
    // Each step is compared with the state just before it, not with the initial tree.
    before = after;
  }
  // A revision change alone is patched into the same bytes.
  ++handle.FSettingsNo;
  // Nothing in the tree changed since the last export, so only the revision in the header may
  // differ from the bytes served before.
  EXPECT_TRUE(Exported(handle) == BuildSettingsBlob(handle));
}

INSTANTIATE_TEST_SUITE_P(PerEdition, GoldenBlobs,
                         ::testing::Values(Golden{"renderer-1x.ocfg", false, 1}, Golden{"renderer-10x.ocfg", false, 10},
                                           Golden{"appliance-1x.ocfg", true, 1},
                                           Golden{"appliance-10x.ocfg", true, 10}),
                         [](const auto& info) {
                           // googletest allows only letters, digits and underscores in these
                           // names, so the extension is cut off and dashes are replaced:
                           // "renderer-1x.ocfg" becomes "renderer_1x".
                           std::string n = info.param.file;
                           n = n.substr(0, n.find('.'));
                           for (char& c : n)
                             if (c == '-') c = '_';
                           return n;
                         });

}  // namespace
}  // namespace orl
