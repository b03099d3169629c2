#include "settings/default_settings.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "settings/appliance_mode.h"
#include "settings/description_parser.h"
#include "settings/tree_template.h"

// The catalogue texts, generated from settings/catalogue/*.txt (UTF-8, NUL-terminated).
namespace orl::catalogue_data {
extern const unsigned char renderer_processing[];
extern const std::size_t renderer_processing_size;
extern const unsigned char renderer_scaling[];
extern const std::size_t renderer_scaling_size;
extern const unsigned char renderer_rendering[];
extern const std::size_t renderer_rendering_size;
extern const unsigned char renderer_config[];
extern const std::size_t renderer_config_size;
extern const unsigned char appliance_settings[];
extern const std::size_t appliance_settings_size;
extern const unsigned char appliance_config[];
extern const std::size_t appliance_config_size;
extern const unsigned char appliance_profiles[];
extern const std::size_t appliance_profiles_size;
}  // namespace orl::catalogue_data

namespace orl {
namespace {

// The root is written inline, not in a catalogue text: id and name "root", no page.
constexpr char16_t kRootOpen[] = u"[folder\\root\\root\\\\\\\\]";
// The renderer's devices folder starts empty; the display code adds a device folder
// per monitor below it.
constexpr char16_t kDevicesFolder[] = u"  [folder\\devices\\devices\\DevicesTab\\\\\\help]  [/folder]";
constexpr char16_t kRootClose[] = u"[/folder]";

void AppendText(WideString* out, const unsigned char* utf8, std::size_t size) {
  out->append(Utf8ToWide(std::string(reinterpret_cast<const char*>(utf8), size)));
}

WideString JoinRendererTexts() {
  namespace d = catalogue_data;
  WideString text = kRootOpen;
  text += kDevicesFolder;
  AppendText(&text, d::renderer_processing, d::renderer_processing_size);
  AppendText(&text, d::renderer_scaling, d::renderer_scaling_size);
  AppendText(&text, d::renderer_rendering, d::renderer_rendering_size);
  AppendText(&text, d::renderer_config, d::renderer_config_size);
  text += kRootClose;
  return text;
}

WideString JoinApplianceTexts() {
  namespace d = catalogue_data;
  WideString text = kRootOpen;
  AppendText(&text, d::appliance_settings, d::appliance_settings_size);
  AppendText(&text, d::appliance_config, d::appliance_config_size);
  AppendText(&text, d::appliance_profiles, d::appliance_profiles_size);
  text += kRootClose;
  return text;
}

// Appends count plain folders "<category>_profile<n>" named "<label> <n>" to the
// category folder below profiles, when the tree has one.
void AddProfileFolders(IFolder* profiles, const char* category, const char16_t* label, int count) {
  Ref<IFolder> folder = profiles->FindFolder(category, true);
  if (!folder) return;
  for (int n = 1; n <= count; ++n) {
    const std::string number = std::to_string(n);
    WideString name = label;
    name += u' ';
    name.append(number.begin(), number.end());
    folder->AddFolder(MakeRef<TISimpleFolder>(std::string(category) + "_profile" + number, name, "NoneTab", 1, 1,
                                              WideString(), AnsiString(), folder.get()));
  }
}

}  // namespace

CatalogueEdition CurrentCatalogueEdition() {
  return ApplianceMode() ? CatalogueEdition::Appliance : CatalogueEdition::Renderer;
}

const WideString& DefaultSettingsDescription(CatalogueEdition edition) {
  // Function-local statics: initialised once, safely across threads.
  if (edition == CatalogueEdition::Appliance) {
    static const WideString appliance = JoinApplianceTexts();
    return appliance;
  }
  static const WideString renderer = JoinRendererTexts();
  return renderer;
}

namespace {

// A value record's parts that do not depend on the current value (ValueDescriptor::
// recordHead and propsTail), as views into a descriptor's own bytes.
struct RecordParts {
  std::string_view head, tail;
  bool operator==(const RecordParts& o) const { return head == o.head && tail == o.tail; }
};
struct RecordPartsHash {
  size_t operator()(const RecordParts& p) const {
    const std::hash<std::string_view> h;
    return h(p.head) * 31 + h(p.tail);
  }
};

using PartsIndex = std::unordered_map<RecordParts, ValueDescriptor*, RecordPartsHash>;

// The tree parsed from an edition's description, once per process; every default tree
// is a copy of it, whose values share its values' descriptors. Never released (trees
// may outlive the statics at exit) and never changed after it is built: copying and
// looking up only read it, so threads may do both at the same time.
struct DefaultTemplate {
  const IFolder* root = nullptr;
  // The first of the template's values with those parts, per parts.
  PartsIndex byParts;
};

void IndexRecordParts(const IFolder* f, PartsIndex* index) {
  for (int32_t i = 0; i < f->ValueCount(); ++i) {
    const auto* value = dynamic_cast<const TIValue*>(f->ValueAt(i));
    if (!value) continue;
    const ValueDescriptor& d = value->Descriptor();
    if (!d.recordHead.empty())
      index->emplace(RecordParts{d.recordHead, d.propsTail}, const_cast<ValueDescriptor*>(&d));
  }
  for (int32_t i = 0; i < f->FolderCount(); ++i) IndexRecordParts(f->FolderAt(i), index);
}

// The descriptors of the other templates, added while readers may look them up.
// Readers take no lock: each addition builds a new index (the entries of the one before
// and the new template's) and publishes it whole, so a reader sees either the index
// before or the one after, never one being filled. Additions take the mutex among
// themselves. No index is ever destroyed, since a reader may still be looking in a
// superseded one: `built` keeps them all; there is one per shared template, and the
// device code shares one template per kind of device folder, a handful per process.
struct OtherTemplates {
  std::mutex mutex;
  std::atomic<const PartsIndex*> byParts{nullptr};
  std::vector<std::unique_ptr<const PartsIndex>> built;  // under mutex; readers never look here
};
OtherTemplates& Others() {
  static auto* others = new OtherTemplates;
  return *others;
}

const DefaultTemplate* BuildTemplate(CatalogueEdition edition) {
  auto* t = new DefaultTemplate;
  t->root = MakeTreeTemplate(ParseSettingsDescription(DefaultSettingsDescription(edition)));
  IndexRecordParts(t->root, &t->byParts);
  return t;
}

const DefaultTemplate& TemplateOf(CatalogueEdition edition) {
  if (edition == CatalogueEdition::Appliance) {
    static const DefaultTemplate* appliance = BuildTemplate(edition);
    return *appliance;
  }
  static const DefaultTemplate* renderer = BuildTemplate(edition);
  return *renderer;
}

}  // namespace

Ref<IFolder> CreateDefaultSettings(CatalogueEdition edition) { return TemplateOf(edition).root->CopyTree(nullptr); }

ValueDescriptor* FindCatalogueDescriptor(std::string_view recordHead, std::string_view propsTail) {
  const auto& byParts = TemplateOf(CurrentCatalogueEdition()).byParts;
  const RecordParts parts{recordHead, propsTail};
  auto it = byParts.find(parts);
  if (it != byParts.end()) return it->second;
  const PartsIndex* others = Others().byParts.load(std::memory_order_acquire);
  if (!others) return nullptr;
  auto other = others->find(parts);
  return other == others->end() ? nullptr : other->second;
}

void ShareTemplateDescriptors(const IFolder* templateRoot) {
  if (!templateRoot) return;
  OtherTemplates& others = Others();
  std::lock_guard<std::mutex> lock(others.mutex);
  // Only this thread publishes while it holds the mutex, so the index it copies is the
  // latest.
  const PartsIndex* before = others.byParts.load(std::memory_order_relaxed);
  auto next = before ? std::make_unique<PartsIndex>(*before) : std::make_unique<PartsIndex>();
  IndexRecordParts(templateRoot, next.get());
  others.built.push_back(std::move(next));
  others.byParts.store(others.built.back().get(), std::memory_order_release);
}

Ref<IFolder> CreateDefaultSettings() { return CreateDefaultSettings(CurrentCatalogueEdition()); }

void AddDefaultProfileFolders(IFolder* root) {
  if (!root) return;
  Ref<IFolder> profiles = root->FindFolder("profiles", true);
  if (!profiles) return;
  AddProfileFolders(profiles.get(), "sourceProfiles", u"Device", 8);
  AddProfileFolders(profiles.get(), "displayProfiles", u"Display", 4);
}

}  // namespace orl
