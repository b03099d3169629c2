// The built-in catalogue and the default trees of both editions, checked against the
// published tables (catalogue_tables.h) and the common properties of the texts.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "settings/appliance_mode.h"
#include "settings/default_settings.h"
#include "settings/description_parser.h"
#include "settings/tree_record.h"
#include "settings/tree_template.h"
#include "tests/settings/catalogue_tables.h"

namespace orl {
namespace {

using catalogue_expect::kFolderRows;
using catalogue_expect::kProfileFolders;
using catalogue_expect::kTellingValues;
using catalogue_expect::kValueIds;

// Narrow text from the tables and literals is widened here, so it can be compared with getters
// that return wide text, such as GetName() and a string value's GetValue().
WideString W(const std::string& ascii) { return AnsiToWide(ascii); }
// The opposite conversion, for wide getters whose text is compared with, or joined to, narrow
// strings.
std::string A(const WideString& text) { return WideToAnsi(text); }

// Cuts text at a separator: '\\' for paths, ' ' for id lists, '|' for child lists. Empty input
// gives an empty list, not one empty item, so a table row with no children equals a folder with
// none. Empty items in the middle are kept, but getline yields nothing after a final separator:
// "a||b" gives three items, "a|" gives one.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  if (s.empty()) return out;
  std::string item;
  std::istringstream in(s);
  while (std::getline(in, item, sep)) out.push_back(item);
  return out;
}

// The folder at a path of exact ids below root (no name matching, no recursion), or null.
IFolder* FolderAt(IFolder* root, const std::string& path) {
  // An empty path returns root itself. Once an id isn't found, f becomes null and stays null for
  // the rest of the path, so callers get null rather than the deepest folder reached.
  IFolder* f = root;
  for (const std::string& id : Split(path, '\\')) {
    IFolder* next = nullptr;
    // The first child with the id wins, and the comparison is case-sensitive. The raw pointer
    // outlives the handle returned by GetFolder because the tree itself holds the child, so the
    // result is usable as long as the tree is unchanged.
    for (int32_t i = 0; f && i < f->FolderCount() && !next; ++i)
      if (f->GetFolder(i)->GetID() == id) next = f->GetFolder(i).get();
    f = next;
  }
  return f;
}

// Looks at the folder's direct values and not at those of its subfolders. A null folder gives
// null, so OwnValue(FolderAt(...), id) can be chained and checked once at the end.
IValue* OwnValue(IFolder* folder, const std::string& id) {
  for (int32_t i = 0; folder && i < folder->ValueCount(); ++i)
    if (folder->GetValue(i)->ID() == id) return folder->GetValue(i).get();
  return nullptr;
}

// Every folder below root, depth first, keyed by its path below the root.
void Walk(IFolder* f, const std::string& path, std::vector<std::pair<std::string, IFolder*>>* out) {
  for (int32_t i = 0; i < f->FolderCount(); ++i) {
    IFolder* c = f->GetFolder(i).get();
    // The root's id is left out, so paths begin with the top folder, as in "config" and then
    // "config\\keys". That is the form FolderAt accepts and the table rows use.
    const std::string p = path.empty() ? c->GetID() : path + "\\" + c->GetID();
    // Added before the recursion, so a folder precedes its subfolders in the list.
    out->emplace_back(p, c);
    Walk(c, p, out);
  }
}

// The root itself isn't in the result, so the folder counts expected by the tests are one less
// than the number of folders in the tree.
std::vector<std::pair<std::string, IFolder*>> AllFolders(IFolder* root) {
  std::vector<std::pair<std::string, IFolder*>> out;
  Walk(root, "", &out);
  return out;
}

// AllFolders leaves out the root, so the count starts with the root's own values and then adds
// those of the folders below it.
int ValueTotal(IFolder* root) {
  int n = root->ValueCount();
  for (auto& [path, f] : AllFolders(root)) n += f->ValueCount();
  return n;
}

// Holds one default tree per edition for the read-only tests. Tests that change a tree build their
// own, since a change made here would be seen by the tests that run later in the suite.
class CatalogueTest : public ::testing::Test {
 protected:
  // Both trees are built once for the suite; the tests only read them.
  static void SetUpTestSuite() {
    // The edition is named explicitly, so these trees don't depend on the appliance flag that
    // other tests switch.
    rendererTree_ = CreateDefaultSettings(CatalogueEdition::Renderer);
    applianceTree_ = CreateDefaultSettings(CatalogueEdition::Appliance);
    renderer_ = rendererTree_.get();
    appliance_ = applianceTree_.get();
  }
  static void TearDownTestSuite() {
    // Dropping the handles releases the trees. The raw pointers aren't cleared, but SetUpTestSuite
    // assigns them again before another round of the suite reads them.
    rendererTree_.reset();
    applianceTree_.reset();
  }
  // Picks the tree by the same boolean that the table rows carry as their appliance field.
  static IFolder* Tree(bool appliance) { return appliance ? appliance_ : renderer_; }

  // Static because gtest makes a new fixture object for each test, while the trees have to last
  // for the whole suite.
  static inline Ref<IFolder> rendererTree_;
  static inline Ref<IFolder> applianceTree_;
  // Plain views of the two trees above, which own the objects.
  static inline IFolder* renderer_ = nullptr;
  static inline IFolder* appliance_ = nullptr;
};

// The root and devices headers are checked field by field here because their expected values
// differ from the ordinary pages: the root has no help text, and devices has empty version fields,
// which read as 0.
TEST_F(CatalogueTest, RendererTreeHasDevicesFirstThenFourTexts) {
  IFolder* root = renderer_;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetID(), "root");
  EXPECT_EQ(root->GetName(), u"root");
  EXPECT_EQ(root->TabName(), "");
  EXPECT_EQ(root->TabVersion(), 0);
  EXPECT_EQ(root->Help(), u"");
  EXPECT_EQ(root->Parent(), nullptr);

  // Collected in tree order and compared as a vector, so a top folder that is present but in
  // another position fails too.
  std::vector<std::string> top;
  for (int32_t i = 0; i < root->FolderCount(); ++i) top.push_back(root->GetFolder(i)->GetID());
  EXPECT_EQ(top, (std::vector<std::string>{"devices", "processing", "scalingParent", "rendering", "config"}));

  IFolder* devices = FolderAt(root, "devices");
  ASSERT_NE(devices, nullptr);
  EXPECT_EQ(devices->GetName(), u"devices");
  EXPECT_EQ(devices->TabName(), "DevicesTab");
  EXPECT_EQ(devices->TabVersion(), 0);
  EXPECT_EQ(devices->TabCompatible(), 0);
  EXPECT_EQ(devices->Help(), u"help");
  EXPECT_EQ(devices->FolderCount(), 0);
  EXPECT_EQ(devices->ValueCount(), 0);

  // The five top folders and the 18 below them; the root isn't counted.
  EXPECT_EQ(AllFolders(root).size(), 23u);
  EXPECT_EQ(ValueTotal(root), 315);
}

// The appliance edition has its own top folders. The two totals guard against pages or values
// being lost or doubled anywhere in the tree, which the list of top ids wouldn't show.
TEST_F(CatalogueTest, ApplianceTreeHasThreeTextsAndNoDevices) {
  IFolder* root = appliance_;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetID(), "root");
  std::vector<std::string> top;
  for (int32_t i = 0; i < root->FolderCount(); ++i) top.push_back(root->GetFolder(i)->GetID());
  EXPECT_EQ(top, (std::vector<std::string>{"settings", "config", "profiles"}));
  // The second argument makes the search go below the top level, so this also rules out a devices
  // folder nested deeper.
  EXPECT_EQ(root->FindFolder("devices", true), nullptr);
  EXPECT_EQ(AllFolders(root).size(), 87u);
  EXPECT_EQ(ValueTotal(root), 275);
}

// Every page row: header, counts by kind, profileable flag; and no folder outside the
// rows except the renderer's devices folder and the appliance's profiles text.
TEST_F(CatalogueTest, EveryFolderMatchesItsTableRow) {
  // Keyed by edition as well as path, because the two trees share paths: "config" is a top folder
  // in both.
  std::set<std::pair<bool, std::string>> listed;
  for (const auto& row : kFolderRows) {
    SCOPED_TRACE(std::string(row.appliance ? "appliance " : "renderer ") + row.path);
    listed.insert({row.appliance, row.path});
    IFolder* f = FolderAt(Tree(row.appliance), row.path);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Type_(), "folder");
    EXPECT_EQ(f->GetName(), W(row.name));
    EXPECT_EQ(f->TabName(), row.tab);
    EXPECT_EQ(f->TabVersion(), row.tabVersion);
    EXPECT_EQ(f->TabCompatible(), row.tabCompatible);
    EXPECT_EQ(f->Profileable(), row.profileable);
    // Indexing the map creates a missing kind with count 0, so a page without, say, binaries
    // compares correctly with a 0 in its row.
    std::map<std::string, int> kinds;
    for (int32_t i = 0; i < f->ValueCount(); ++i) ++kinds[f->GetValue(i)->Type_()];
    EXPECT_EQ(kinds["string"], row.strings);
    EXPECT_EQ(kinds["integer"], row.integers);
    EXPECT_EQ(kinds["boolean"], row.booleans);
    EXPECT_EQ(kinds["binary"], row.binaries);
    // Catches a value of some further kind, which would be missed by the four separate counts.
    EXPECT_EQ(f->ValueCount(), row.strings + row.integers + row.booleans + row.binaries);
  }
  for (bool appliance : {false, true}) {
    for (auto& [path, f] : AllFolders(Tree(appliance))) {
      // rfind with position 0 is a prefix test, so the profiles folder and what lies below it are
      // exempt here. ProfilesTextHoldsItsCategoriesAndTemporaryPages checks those folders instead.
      const bool elsewhere = appliance ? path.rfind("profiles", 0) == 0 : path == "devices";
      EXPECT_TRUE(elsewhere || listed.count({appliance, path})) << path << " is in no table row";
    }
  }
}

// The ids in a row are separated by spaces and compared as a sequence. A missing, extra or moved
// value fails, even where the counts by kind still agree.
TEST_F(CatalogueTest, ValueIdsComeInTheListedOrder) {
  for (const auto& row : kValueIds) {
    SCOPED_TRACE(row.path);
    IFolder* f = FolderAt(Tree(row.appliance), row.path);
    ASSERT_NE(f, nullptr);
    std::vector<std::string> ids;
    for (int32_t i = 0; i < f->ValueCount(); ++i) ids.push_back(f->GetValue(i)->ID());
    EXPECT_EQ(ids, Split(row.ids, ' '));
  }
}

// The table holds each field as text, and the kind of the value decides how it is read: strings
// are widened, integers go through std::stoi, and booleans use "+" for true. Numeric fields in the
// table must therefore hold a number, since std::stoi throws on text such as "".
TEST_F(CatalogueTest, FullyListedValuesHoldEveryField) {
  for (const auto& t : kTellingValues) {
    SCOPED_TRACE(std::string(t.folder) + "\\" + t.id);
    IValue* v = OwnValue(FolderAt(Tree(t.appliance), t.folder), t.id);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->Type_(), t.kind);
    EXPECT_EQ(v->Name(), t.name);
    EXPECT_EQ(v->Help(), u"help");
    // As gives null when the value isn't of the requested kind, so exactly one branch runs, and a
    // value of no handled kind ends in the explicit failure instead of passing unchecked.
    if (auto* s = As<IStringValue>(v)) {
      EXPECT_EQ(s->GetValue(), W(t.value));
      EXPECT_EQ(s->ValueRange(), W(t.range));
      EXPECT_EQ(s->NeutralValue(), W(t.neutral));
      EXPECT_EQ(s->DefaultValue(), W(t.defaultValue));
    } else if (auto* n = As<IIntegerValue>(v)) {
      EXPECT_EQ(n->GetValue(), std::stoi(t.value));
      EXPECT_EQ(n->ValueRange(), t.range);
      EXPECT_EQ(n->NeutralValue(), std::stoi(t.neutral));
      EXPECT_EQ(n->DefaultValue(), std::stoi(t.defaultValue));
    } else if (auto* b = As<IBooleanValue>(v)) {
      EXPECT_EQ(b->GetValue(), std::string(t.value) == "+");
      // A boolean's neutral value is a number, unlike its current and default values, which the
      // table writes with "+".
      EXPECT_EQ(b->NeutralValue(), std::stoi(t.neutral));
      EXPECT_EQ(b->DefaultValue(), std::string(t.defaultValue) == "+");
    } else if (auto* bin = As<IBinaryValue>(v)) {
      EXPECT_EQ(bin->GetValue(), t.value);
      EXPECT_EQ(bin->NeutralValue(), t.neutral);
      EXPECT_EQ(bin->DefaultValue(), t.defaultValue);
    } else {
      ADD_FAILURE() << "unknown value kind";
    }
  }
}

// What holds for every element of every text: placeholder help, empty reserved fields,
// tab numbers, neutral values, a value equal to its default, single-interval integer
// ranges, and values inside their ranges -- with the documented exceptions.
TEST_F(CatalogueTest, EveryElementHasTheCommonProperties) {
  // regex_match needs the whole text to fit, so "0..2" and "-1..5" pass, while a list of intervals
  // or a single number doesn't.
  const std::regex interval("(-?[0-9]+)\\.\\.(-?[0-9]+)");
  for (bool appliance : {false, true}) {
    for (auto& [path, f] : AllFolders(Tree(appliance))) {
      SCOPED_TRACE(path);
      // A path without a separator names a folder directly below the root. "config" is such a
      // folder and has tab numbers 0; "config\\keys" isn't and has 1.
      const bool top = path.find('\\') == std::string::npos;
      EXPECT_EQ(f->Help(), u"help");
      EXPECT_EQ(f->Reserved(), "");
      EXPECT_EQ(f->Type_(), "folder");
      if (top) {
        EXPECT_EQ(f->TabVersion(), 0);
        EXPECT_EQ(f->TabCompatible(), 0);
      } else {
        EXPECT_EQ(f->TabVersion(), 1);
        EXPECT_EQ(f->TabCompatible(), 1);
      }
      for (int32_t i = 0; i < f->ValueCount(); ++i) {
        IValue* v = f->GetValue(i).get();
        SCOPED_TRACE(v->ID());
        // A value of an unknown kind would match none of the branches below and so escape their
        // checks.
        ASSERT_TRUE(v->IsKnown());
        EXPECT_EQ(v->Help(), u"help");
        EXPECT_EQ(v->Reserved(), "");
        // Walk hands out the folder that holds the value, so the parent link must lead back to
        // that same object.
        EXPECT_EQ(v->GetParent(), f);
        EXPECT_FALSE(v->Name().empty());
        if (auto* s = As<IStringValue>(v)) {
          EXPECT_EQ(s->NeutralValue(), u"");
          // The shortcut page is exempt from value equal to default: some keys come with a preset
          // binding, yet their default is empty. They have no range either.
          if (path == "config\\keys") {
            EXPECT_EQ(s->DefaultValue(), u"");
            EXPECT_EQ(s->ValueRange(), u"");
          } else {
            EXPECT_EQ(s->GetValue(), s->DefaultValue());
          }
          // This value's default is "low", which its own range doesn't contain;
          // DocumentedExceptionsHold checks that directly.
          if (v->ID() != "chromaUpLastVKR") EXPECT_TRUE(s->IsValidValue(s->DefaultValue()));
        } else if (auto* n = As<IIntegerValue>(v)) {
          // The neutral value of integers is -1, except for the profile selector, where it is 1.
          EXPECT_EQ(n->NeutralValue(), v->ID() == "activeProfileId" ? 1 : -1);
          // dontCropSubsValue starts at 0 with a default of 45. Both numbers must still lie in its
          // range, which is checked below without exception.
          if (v->ID() != "dontCropSubsValue") EXPECT_EQ(n->GetValue(), n->DefaultValue());
          std::smatch m;
          // The match results point into this string, so it must be a named object that lives
          // until m has been read.
          const std::string range = n->ValueRange();
          ASSERT_TRUE(std::regex_match(range, m, interval)) << range;
          // An interval with its ends swapped, such as "5..0", would fit the pattern but admit no
          // number.
          EXPECT_LE(std::stoi(m[1]), std::stoi(m[2]));
          EXPECT_TRUE(n->IsContinuousRange());
          EXPECT_TRUE(n->IsValidValue(n->GetValue()));
          EXPECT_TRUE(n->IsValidValue(n->DefaultValue()));
        } else if (auto* b = As<IBooleanValue>(v)) {
          EXPECT_EQ(b->GetValue(), b->DefaultValue());
          // The neutral value repeats the default as a number, 1 for true and 0 for false. The 2
          // that the parser gives for an empty neutral field would therefore fail here, which
          // shows up a description element that leaves the field out.
          EXPECT_EQ(b->NeutralValue(), b->DefaultValue() ? 1 : 0);
        } else if (auto* bin = As<IBinaryValue>(v)) {
          EXPECT_TRUE(bin->GetValue().empty());
          EXPECT_TRUE(bin->NeutralValue().empty());
          EXPECT_TRUE(bin->DefaultValue().empty());
        }
      }
    }
  }
}

// Pins down the exact values that EveryElementHasTheCommonProperties skips by id. If one of these
// values becomes regular, both this test and the matching condition there have to change.
TEST_F(CatalogueTest, DocumentedExceptionsHold) {
  // The subtitle crop value starts at 0 although its default is 45, in both editions.
  for (auto [appliance, folder] : {std::pair{false, "processing\\zoomControl"}, {true, "config\\blackBarConfig"}}) {
    // The same id sits on a different page in each edition, hence the pairs of edition and folder.
    auto* v = As<IIntegerValue>(OwnValue(FolderAt(Tree(appliance), folder), "dontCropSubsValue"));
    ASSERT_NE(v, nullptr) << folder;
    EXPECT_EQ(v->GetValue(), 0);
    EXPECT_EQ(v->DefaultValue(), 45);
  }
  // The one value outside its own range.
  auto* vkr = As<IStringValue>(OwnValue(FolderAt(renderer_, "scalingParent\\chromaUp"), "chromaUpLastVKR"));
  ASSERT_NE(vkr, nullptr);
  EXPECT_EQ(vkr->GetValue(), u"low");
  EXPECT_FALSE(vkr->IsValidValue(u"low"));
  // A value that is in the range, to show that the check above fails because of "low" and not
  // because the range refuses everything.
  EXPECT_TRUE(vkr->IsValidValue(u"med"));

  // The misspelt page name of the temporary custom zoom page, in that folder only.
  EXPECT_EQ(FolderAt(appliance_, "profiles\\xtraProfiles\\temporary\\customZoomConfig")->TabName(),
            "TarnCoustomZoomTab");
  EXPECT_EQ(FolderAt(appliance_, "config\\customZoomConfig")->TabName(), "TarnCustomZoomTab");
  // Counted over both trees, so a second page with this spelling fails even if it appears in the
  // other edition.
  int misspelt = 0;
  for (bool appliance : {false, true})
    for (auto& [path, f] : AllFolders(Tree(appliance))) misspelt += f->TabName() == "TarnCoustomZoomTab";
  EXPECT_EQ(misspelt, 1);

  // The lookups the hosts use, through the model's own search.
  EXPECT_TRUE(renderer_->FindFolder("deinterlacing", true)->Profileable());
  // processing is a direct child of the root, so it is found without searching deeper; the two
  // pages around it need the deep search.
  EXPECT_FALSE(renderer_->FindFolder("processing", false)->Profileable());
  EXPECT_FALSE(renderer_->FindFolder("windowedTweaks", true)->Profileable());
  // The answer is the id of the page that holds the value, not its path. GetPath below gives the
  // full path, beginning with the root's id.
  EXPECT_EQ(renderer_->FindValueParentPageId("dontCropSubsValue"), "zoomControl");
  EXPECT_EQ(renderer_->FindValue("autoActivateDeinterlacing", true)->GetPath(),
            "root\\processing\\deinterlacing\\autoActivateDeinterlacing");
}

// The 112 values are 14 suffixes times 8 stems, with the stem changing fastest. Index 0 is
// active.119, index 7 is yNlsStrength.119, index 8 is active.133 and index 9 is crop1.133.
TEST_F(CatalogueTest, CustomZoomFolderFollowsItsRule) {
  IFolder* f = FolderAt(appliance_, "config\\customZoomConfig");
  ASSERT_NE(f, nullptr);
  // Stops here on a wrong count, so the running index below can't pass the end of the folder.
  ASSERT_EQ(f->ValueCount(), 112);
  const char* suffixes[] = {"119", "133", "137", "143", "166", "177", "185",
                            "200", "220", "235", "240", "255", "266", "276"};
  const char* stems[] = {"active", "crop1", "crop2", "stretch", "xNlsArea", "yNlsArea", "xNlsStrength", "yNlsStrength"};
  int i = 0;
  for (const char* suffix : suffixes) {
    for (const char* stem : stems) {
      IValue* v = f->GetValue(i++).get();
      const std::string id = std::string(stem) + "." + suffix;
      // An assertion rather than an expectation: after one missing or extra value every later
      // index would be off, and the failures would say nothing new.
      ASSERT_EQ(v->ID(), id);
      if (std::string(stem) == "active") {
        auto* b = As<IBooleanValue>(v);
        ASSERT_NE(b, nullptr) << id;
        EXPECT_FALSE(b->GetValue());
        EXPECT_FALSE(b->DefaultValue());
        EXPECT_EQ(b->NeutralValue(), 0);
      } else {
        auto* n = As<IIntegerValue>(v);
        ASSERT_NE(n, nullptr) << id;
        // Matches xNlsArea and yNlsArea, which start at 33. The strength stems contain "Nls" but
        // not "NlsArea", so like the crop and stretch stems they start at 0.
        const int expected = std::string(stem).find("NlsArea") != std::string::npos ? 33 : 0;
        EXPECT_EQ(n->GetValue(), expected) << id;
        EXPECT_EQ(n->DefaultValue(), expected) << id;
        EXPECT_EQ(n->ValueRange(), "0..100000");
        EXPECT_EQ(n->NeutralValue(), -1);
      }
    }
  }
}

// The page begins with one boolean and then holds string values alone. The current binding and the
// default are checked separately because they differ for the keys that have a preset.
TEST_F(CatalogueTest, KeyboardShortcutsCarryTheirKeysAndEmptyDefaults) {
  IFolder* keys = FolderAt(renderer_, "config\\keys");
  ASSERT_NE(keys, nullptr);
  auto* focused = As<IBooleanValue>(keys->GetValue(0).get());
  ASSERT_NE(focused, nullptr);
  EXPECT_EQ(focused->ID(), "keysOnlyIfFocused");
  EXPECT_TRUE(focused->GetValue());
  EXPECT_TRUE(focused->DefaultValue());
  EXPECT_EQ(focused->NeutralValue(), 1);

  // Ids with a preset binding. An id that isn't listed here must have an empty value, so a new
  // preset needs an entry here and a higher count below.
  const std::map<std::string, std::string> bound = {
      {"keyFreezeReport", "Ctrl+Alt+Shift+Break"}, {"keySettings", "Ctrl+S"},
      {"keyDebugOsd", "Ctrl+J"},                   {"keyResetStats", "Ctrl+R"},
      {"keyOutputLevels", "Ctrl+Alt+Shift+Y"},     {"keySourceLevels", "Ctrl+Alt+Shift+I"},
      {"keyMatrix", "Ctrl+Alt+Shift+M"},           {"keyPrimaries", "Ctrl+Alt+Shift+P"},
      {"keyDeint", "Ctrl+Alt+Shift+D"},            {"keyDeintFieldOrder", "Ctrl+Alt+Shift+F"},
      {"keyDeintContentType", "Ctrl+Alt+Shift+T"}, {"keyRotateRight", "Ctrl+Alt+Shift+Right"},
      {"keyRotateLeft", "Ctrl+Alt+Shift+Left"},    {"key3dlut", "Ctrl+Shift+3"},
      {"key3dlutSplitScreen", "Ctrl+Alt+Shift+3"}, {"keyRawScreenshot", "Ctrl+Alt+Shift+Print"}};
  int strings = 0, nonEmpty = 0;
  // Starts at 1 because entry 0 is the boolean checked above.
  for (int32_t i = 1; i < keys->ValueCount(); ++i) {
    auto* s = As<IStringValue>(keys->GetValue(i).get());
    ASSERT_NE(s, nullptr);
    ++strings;
    auto it = bound.find(s->ID());
    EXPECT_EQ(A(s->GetValue()), it == bound.end() ? "" : it->second) << s->ID();
    EXPECT_EQ(s->DefaultValue(), u"") << s->ID();
    nonEmpty += !s->GetValue().empty();
  }
  EXPECT_EQ(strings, 94);
  // Equals the number of entries in bound. The loop goes through the folder and not the map, so
  // without this count an entry whose id isn't on the page would go unnoticed.
  EXPECT_EQ(nonEmpty, 16);

  // The rotation names carry the degree sign, in the 8-bit code page.
  EXPECT_EQ(OwnValue(keys, "keyRotateRight")->Name(), "rotate video 90\xB0 in clockwise direction");
}

// Rows list the children of a folder in order, as "id=text" items separated by '|'. The folders
// below profiles are checked here because EveryFolderMatchesItsTableRow leaves them out.
TEST_F(CatalogueTest, ProfilesTextHoldsItsCategoriesAndTemporaryPages) {
  for (const auto& row : kProfileFolders) {
    SCOPED_TRACE(row.path);
    IFolder* f = FolderAt(appliance_, row.path);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetName(), W(row.name));
    EXPECT_EQ(f->ValueCount(), row.values);
    // For the children of temporary the text after '=' is the tab name; for the children of other
    // folders it is the display name.
    const bool temporary = std::string(row.path) == "profiles\\xtraProfiles\\temporary";
    std::vector<std::string> children;
    for (int32_t i = 0; i < f->FolderCount(); ++i) {
      IFolder* c = f->GetFolder(i).get();
      children.push_back(c->GetID() + "=" + (temporary ? c->TabName() : A(c->GetName())));
    }
    EXPECT_EQ(children, Split(row.children, '|'));
  }
  EXPECT_EQ(FolderAt(appliance_, "profiles")->TabName(), "TarnProfilesTab");

  // Each temporary page is an empty copy of the header of the page it stands for.
  IFolder* temporary = FolderAt(appliance_, "profiles\\xtraProfiles\\temporary");
  for (int32_t i = 0; i < temporary->FolderCount(); ++i) {
    IFolder* page = temporary->GetFolder(i).get();
    SCOPED_TRACE(page->GetID());
    // A temporary page has the same id as its original, which lies below either settings or
    // config, so both places are tried.
    IFolder* base = FolderAt(appliance_, "settings\\" + page->GetID());
    if (!base) base = FolderAt(appliance_, "config\\" + page->GetID());
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(page->GetName(), base->GetName());
    // The custom zoom page is left out because its temporary copy has a differently spelt tab
    // name, which DocumentedExceptionsHold checks.
    if (page->GetID() != "customZoomConfig") EXPECT_EQ(page->TabName(), base->TabName());
    EXPECT_EQ(page->FolderCount(), 0);
    EXPECT_EQ(page->ValueCount(), 0);
    // Profileable by the fixed id list, like the pages they stand for.
    EXPECT_EQ(page->Profileable(), page->GetID() == "artifactRemoval" || page->GetID() == "calibration" ||
                                       page->GetID() == "screenConfig");
    EXPECT_EQ(page->Profileable(), base->Profileable());
  }

  // Below profiles only the temporary pages have pages of their own.
  for (auto& [path, f] : AllFolders(appliance_)) {
    // The prefix includes the separator, so the profiles folder itself, with its own tab, is
    // skipped. The temporary folder is still checked; just its direct children are exempt.
    if (path.rfind("profiles\\", 0) != 0 || f->Parent() == temporary) continue;
    EXPECT_EQ(f->TabName(), "NoneTab") << path;
    EXPECT_FALSE(f->Profileable()) << path;
  }
}

// The path must exist, as the result of FolderAt is used without a null check.
int CountChildren(IFolder* root, const std::string& path) { return FolderAt(root, path)->FolderCount(); }

// Works on a tree of its own, since AddDefaultProfileFolders changes the tree it is given and the
// suite's trees are shared.
TEST(DefaultProfileFoldersTest, AddsEightAndFourFoldersEachTime) {
  Ref<IFolder> root = CreateDefaultSettings(CatalogueEdition::Appliance);
  ASSERT_TRUE(root);
  EXPECT_EQ(CountChildren(root.get(), "profiles\\sourceProfiles"), 0);
  AddDefaultProfileFolders(root.get());
  EXPECT_EQ(CountChildren(root.get(), "profiles\\sourceProfiles"), 8);
  EXPECT_EQ(CountChildren(root.get(), "profiles\\displayProfiles"), 4);

  IFolder* source = FolderAt(root.get(), "profiles\\sourceProfiles");
  for (int32_t i = 0; i < 8; ++i) {
    Ref<IFolder> f = source->GetFolder(i);
    // Indexes count from 0 but ids and names from 1: the folder at index 0 is
    // sourceProfiles_profile1, named "Device 1".
    EXPECT_EQ(f->GetID(), "sourceProfiles_profile" + std::to_string(i + 1));
    EXPECT_EQ(f->GetName(), W("Device " + std::to_string(i + 1)));
    EXPECT_EQ(f->Type_(), "folder");
    EXPECT_EQ(f->TabName(), "NoneTab");
    EXPECT_EQ(f->TabVersion(), 1);
    EXPECT_EQ(f->TabCompatible(), 1);
    // Folders added by code have no help text, unlike those parsed from the catalogue, which hold
    // "help".
    EXPECT_EQ(f->Help(), u"");
    EXPECT_EQ(f->Parent(), source);
  }
  Ref<IFolder> display4 = FolderAt(root.get(), "profiles\\displayProfiles")->GetFolder(3);
  EXPECT_EQ(display4->GetID(), "displayProfiles_profile4");
  EXPECT_EQ(display4->GetName(), u"Display 4");
  // The selector value stays the first entry of the category.
  EXPECT_EQ(source->GetValue(0)->ID(), "activeProfileId");

  // The function doesn't look for folders it added earlier, so a second call goes from 8 to 16 and
  // from 4 to 8. Code that wants a single set must call it once per tree.
  AddDefaultProfileFolders(root.get());
  EXPECT_EQ(CountChildren(root.get(), "profiles\\sourceProfiles"), 16);
  EXPECT_EQ(CountChildren(root.get(), "profiles\\displayProfiles"), 8);
}

// Covers the three cases in which nothing is added: a tree without a profiles folder, a null tree,
// and a profiles folder without its categories.
TEST(DefaultProfileFoldersTest, LeavesATreeWithoutCategoriesAlone) {
  Ref<IFolder> root = CreateDefaultSettings(CatalogueEdition::Renderer);
  AddDefaultProfileFolders(root.get());
  EXPECT_EQ(AllFolders(root.get()).size(), 23u);
  AddDefaultProfileFolders(nullptr);  // no tree: nothing to do

  // A profiles folder without the categories gets nothing either.
  Ref<IFolder> partial = ParseSettingsDescription(u"[folder\\root\\root\\\\\\\\][folder\\profiles\\p\\\\\\\\][/folder][/folder]");
  ASSERT_TRUE(partial);
  AddDefaultProfileFolders(partial.get());
  // The one folder is profiles itself, since AllFolders doesn't count the root.
  EXPECT_EQ(AllFolders(partial.get()).size(), 1u);
}

// The appliance flag is global to the process, so its value is saved first and put back at the end
// for the tests that follow. The first top folder is enough to tell the editions apart: settings
// for the appliance, devices for the renderer.
TEST(DefaultSettingsTest, EditionFollowsTheApplianceFlag) {
  const bool saved = ApplianceMode();
  SetApplianceModeForTesting(true);
  EXPECT_EQ(CurrentCatalogueEdition(), CatalogueEdition::Appliance);
  Ref<IFolder> appliance = CreateDefaultSettings();
  ASSERT_TRUE(appliance);
  EXPECT_EQ(appliance->GetFolder(0)->GetID(), "settings");

  SetApplianceModeForTesting(false);
  EXPECT_EQ(CurrentCatalogueEdition(), CatalogueEdition::Renderer);
  Ref<IFolder> renderer = CreateDefaultSettings();
  ASSERT_TRUE(renderer);
  EXPECT_EQ(renderer->GetFolder(0)->GetID(), "devices");
  SetApplianceModeForTesting(saved);
}

// Changes one tree in a value and in its structure, and looks for either change in the other. Both
// matter, because trees could have separate folders and still share value objects.
TEST(DefaultSettingsTest, EveryCallBuildsAnIndependentTree) {
  Ref<IFolder> a = CreateDefaultSettings(CatalogueEdition::Renderer);
  Ref<IFolder> b = CreateDefaultSettings(CatalogueEdition::Renderer);
  ASSERT_TRUE(a && b);
  ASSERT_NE(a.get(), b.get());
  auto* va = As<IIntegerValue>(a->FindValue("debandLevel", true));
  auto* vb = As<IIntegerValue>(b->FindValue("debandLevel", true));
  ASSERT_TRUE(va && vb);
  ASSERT_NE(va, vb);
  EXPECT_TRUE(va->SetValue_(2));
  EXPECT_EQ(vb->GetValue(), 0);
  a->FindFolder("processing", false)->DeleteFolder("deinterlacing");
  EXPECT_NE(b->FindFolder("deinterlacing", true), nullptr);
}

// Default trees are copies of one parsed template: each must hold exactly what parsing
// the edition's description gives, also after another copy was changed.
TEST(DefaultSettingsTest, CopiesHoldWhatTheDescriptionParsesTo) {
  const struct {
    CatalogueEdition edition;
    const char* integerId;
  } cases[] = {{CatalogueEdition::Renderer, "debandLevel"}, {CatalogueEdition::Appliance, "hdrShadowRecovery"}};
  for (const auto& c : cases) {
    // The reference bytes come straight from the parser, not from a default tree, so an error made
    // while copying the template can't appear on both sides of the comparison.
    const Bytes parsed = ParseSettingsDescription(DefaultSettingsDescription(c.edition))->Export();
    Ref<IFolder> first = CreateDefaultSettings(c.edition);
    EXPECT_EQ(first->Export(), parsed);
    Ref<IValue> number = first->FindValue(c.integerId, true);
    ASSERT_TRUE(number) << c.integerId;
    EXPECT_TRUE(As<IIntegerValue>(number)->SetValue_(2));
    // Renames the page and empties it as well as changing a number, so the last check covers
    // folder fields and the value list, not just a current value.
    number->GetParent()->SetName(u"changed");
    number->GetParent()->SetID("changed");
    number->GetParent()->DeleteAllValues();
    EXPECT_EQ(CreateDefaultSettings(c.edition)->Export(), parsed);
  }
}

// A stored value whose record matches a catalogue value in everything but the current
// value shares that value's descriptor; one that differs anywhere else keeps its own.
// Either way it writes back the bytes it was read from.
TEST(DefaultSettingsTest, StoredValuesShareTheCatalogueDescriptorOnlyWhenAllElseMatches) {
  const bool saved = ApplianceMode();
  // One case for each of the four kinds. The change function alters the current value alone, so
  // the record differs from the catalogue in that one part.
  const struct {
    bool appliance;
    const char* id;
    void (*change)(IValue*);
  } cases[] = {
      {false, "debandLevel", [](IValue* v) { As<IIntegerValue>(v)->SetValue_(2); }},
      {false, "dxvaDevice", [](IValue* v) { As<IStringValue>(v)->SetValue_(u"separate"); }},
      {false, "managedUpload", [](IValue* v) { As<IBooleanValue>(v)->SetValue_(!As<IBooleanValue>(v)->GetValue()); }},
      {true, "geometryCrc", [](IValue* v) { As<IBinaryValue>(v)->SetValue_(Bytes("\x01\x00\xff", 3)); }},
  };
  for (const auto& c : cases) {
    // Set before the tree is built, because CreateDefaultSettings without an argument follows the
    // flag and geometryCrc is looked up in the appliance tree.
    SetApplianceModeForTesting(c.appliance);
    Ref<IFolder> tree = CreateDefaultSettings();
    Ref<IValue> v = tree->FindValue(c.id, true);
    ASSERT_TRUE(v) << c.id;
    c.change(v.get());
    const Bytes record = v->Export();
    Ref<IValue> back = ReadValueRecord(record);
    ASSERT_TRUE(back) << c.id;
    // Compares addresses, not contents: a separate descriptor with equal fields would fail.
    EXPECT_EQ(&dynamic_cast<TIValue&>(*back).Descriptor(), &dynamic_cast<TIValue&>(*v).Descriptor()) << c.id;
    EXPECT_EQ(back->Export(), record) << c.id;
    EXPECT_EQ(back->ValueAsText(), v->ValueAsText()) << c.id;

    // The same value with another help text (its record head differs).
    Bytes otherHelp;
    // Builds the record by hand in the order kind, id, name, help, reserved, props. The order and
    // the text widths must agree with what ReadValueRecord reads; the final comparison with
    // Export() confirms that they do.
    RecordWriter w(&otherHelp);
    w.Text(v->Type_());
    w.Text(v->ID());
    w.Text(v->Name());
    w.Wide(u"other help");
    w.Text(v->Reserved());
    // The props are taken over unchanged, so the help text is the one difference that keeps the
    // descriptor from being shared.
    w.Text(dynamic_cast<TIValue&>(*v).ExportProps());
    Ref<IValue> own = ReadValueRecord(otherHelp);
    ASSERT_TRUE(own) << c.id;
    EXPECT_NE(&dynamic_cast<TIValue&>(*own).Descriptor(), &dynamic_cast<TIValue&>(*v).Descriptor()) << c.id;
    EXPECT_EQ(own->Help(), u"other help");
    EXPECT_EQ(own->Export(), otherHelp) << c.id;
  }
  SetApplianceModeForTesting(saved);
}

// A stored integer whose range differs from the catalogue's (the props tail) keeps it.
TEST(DefaultSettingsTest, StoredRangeOtherThanTheCataloguesIsKept) {
  Ref<IFolder> tree = CreateDefaultSettings(CatalogueEdition::Renderer);
  auto* v = As<IIntegerValue>(tree->FindValue("debandLevel", true));
  ASSERT_TRUE(v);
  // Same parts as the catalogue value except for the range "0..1" and a current value of 1, which
  // fits that range.
  auto narrower = MakeRef<TIIntegerValue>(v->ID(), v->Name(), v->Help(), v->Reserved(), 1, "0..1", v->NeutralValue(),
                                          v->DefaultValue());
  Ref<IValue> back = ReadValueRecord(narrower->Export());
  ASSERT_TRUE(back);
  EXPECT_EQ(As<IIntegerValue>(back)->ValueRange(), "0..1");
  // 2 is a valid level in the catalogue tree, where EveryCallBuildsAnIndependentTree sets it. Its
  // refusal here shows that the stored range is in force and not the catalogue's.
  EXPECT_FALSE(As<IIntegerValue>(back)->IsValidValue(2));
  EXPECT_EQ(back->Export(), narrower->Export());
}

// Templates shared one after another while other threads look up their values' parts:
// a lookup finds the value's own descriptor or, before its template is shared, none;
// once shared it stays found through later shares, and of two templates with a value of
// the same parts the first one's descriptor is the one found.
TEST(DefaultSettingsTest, SharedTemplatesAreFoundWhileOthersAreShared) {
  // Shared templates stay registered for the whole process. If the test is repeated, old ids would
  // find the descriptors of the earlier run, so each run gets a new prefix.
  static int run = 0;  // ids of their own on each run of the test in this process
  const std::string prefix = "sharedRun" + std::to_string(++run) + "_";
  constexpr int kTemplates = 4, kValues = 24;
  // One expected result: the descriptor whose parts are looked up, which is also the one that must
  // come back.
  struct Lookup {
    const ValueDescriptor* want;
    int sharedBy;  // the template whose share makes it found
  };
  std::vector<const IFolder*> templates;
  std::vector<Lookup> lookups;
  for (int t = 0; t < kTemplates; ++t) {
    WideString text = W("[folder\\" + prefix + std::to_string(t) + "\\t\\Tab\\1\\1\\help]");
    for (int v = 0; v < kValues; ++v)
      text += W("<integer\\" + prefix + std::to_string(t) + "_" + std::to_string(v) + "\\v\\help\\0\\0..9\\-1\\0>");
    // This id has no template number, so each of the templates ends with a value of identical
    // parts, at index kValues.
    text += W("<integer\\" + prefix + "common\\c\\help\\0\\0..9\\-1\\0>[/folder]");
    const IFolder* root = MakeTreeTemplate(ParseSettingsDescription(text));
    ASSERT_TRUE(root);
    ASSERT_EQ(root->ValueCount(), kValues + 1);
    templates.push_back(root);
    // A shared template lives as long as the process.
    static auto* kept = new std::vector<const IFolder*>;
    kept->push_back(root);
    // Takes the values unique to this template. The common one is left out because just one
    // descriptor, that of the first template shared, can be the right answer for it.
    for (int v = 0; v < kValues; ++v)
      lookups.push_back({&dynamic_cast<const TIValue*>(root->ValueAt(v))->Descriptor(), t});
  }
  const ValueDescriptor& common = dynamic_cast<const TIValue*>(templates[0]->ValueAt(kValues))->Descriptor();
  const ValueDescriptor& laterCommon = dynamic_cast<const TIValue*>(templates[1]->ValueAt(kValues))->Descriptor();
  // Confirms that the two common values really have equal parts; otherwise the rule that the first
  // template wins wouldn't be tested at all.
  ASSERT_EQ(common.recordHead, laterCommon.recordHead);
  ASSERT_EQ(common.propsTail, laterCommon.propsTail);
  // Templates are shared in index order, so the common descriptor of template 0 is expected from
  // the first share onwards.
  lookups.push_back({&common, 0});

  std::atomic<int> shared{0};  // templates shared so far
  std::atomic<int> wrong{0};
  auto look = [&] {
    for (;;) {
      // Read before the lookups, not after. A template shared during the pass may be missed by an
      // earlier lookup, and a later reading of the counter would wrongly report that as an error.
      const int before = shared.load();
      for (const Lookup& l : lookups) {
        const ValueDescriptor* found = FindCatalogueDescriptor(l.want->recordHead, l.want->propsTail);
        // A descriptor that is found must be the expected one. Finding none is an error just when
        // the template was already shared at the start of the pass: with before at 2, a miss for
        // template 1 counts, while a miss for template 2 is allowed.
        if (found ? found != l.want : l.sharedBy < before) wrong.fetch_add(1);
      }
      // The count was read at the start, so each reader ends with a full pass made after the last
      // share.
      if (before == kTemplates) return;
    }
  };
  std::vector<std::thread> readers;
  // Started before the first share, so lookups can overlap the changes made by the loop below.
  for (int i = 0; i < 4; ++i) readers.emplace_back(look);
  for (const IFolder* t : templates) {
    ShareTemplateDescriptors(t);
    // Must follow the share: the counter promises readers that the descriptors of the templates it
    // counts can be found.
    shared.fetch_add(1);
  }
  // The readers use local variables of this test by reference, and the count of errors is final
  // once they have ended.
  for (std::thread& r : readers) r.join();
  EXPECT_EQ(wrong.load(), 0);
  for (const Lookup& l : lookups) EXPECT_EQ(FindCatalogueDescriptor(l.want->recordHead, l.want->propsTail), l.want);
}

// Searching with rfind from position 0 accepts a match at the very start and nowhere else. The
// spacing between elements is part of what is compared, and it differs between the two editions.
TEST(DefaultSettingsTest, DescriptionStartsWithTheInlineRootAndDevices) {
  const WideString& renderer = DefaultSettingsDescription(CatalogueEdition::Renderer);
  EXPECT_EQ(renderer.rfind(u"[folder\\root\\root\\\\\\\\]  [folder\\devices\\devices\\DevicesTab\\\\\\help]  [/folder]", 0),
            0u);
  const WideString& appliance = DefaultSettingsDescription(CatalogueEdition::Appliance);
  EXPECT_EQ(appliance.rfind(u"[folder\\root\\root\\\\\\\\][folder\\settings\\", 0), 0u);
  EXPECT_EQ(appliance.find(u"[folder\\devices"), WideString::npos);
  // Prepared once: the same text object on every call.
  EXPECT_EQ(&renderer, &DefaultSettingsDescription(CatalogueEdition::Renderer));
}

}  // namespace
}  // namespace orl
