// Export: the value a value holds in a new settings file (its factory state), for
// settings tools whose "default" and "reset" must mean what a new file holds. The
// catalogue's default field can differ from it (a new file holds key shortcuts whose
// default field is empty).
#include "displays/device_template.h"
#include "profiles/profile_templates.h"
#include "settings/default_settings.h"
#include "settings/description_parser.h"
#include "library/export_boundary.h"
#include "library/text_out.h"
#include "store/value_description.h"
#include "library/win_errors.h"

using namespace orl;

namespace {

bool SameId(const AnsiString& a, const AnsiString& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

IFolder* OwnFolder(const IFolder* f, const AnsiString& id) {
  for (int32_t i = 0; f && i < f->FolderCount(); ++i) {
    if (SameId(f->FolderAt(i)->GetID(), id)) return f->FolderAt(i);
  }
  return nullptr;
}

IValue* OwnValue(const IFolder* f, const IValue& like) {
  for (int32_t i = 0; f && i < f->ValueCount(); ++i) {
    IValue* v = f->ValueAt(i);
    if (SameId(v->ID(), like.ID()) && v->Type_() == like.Type_()) return v;
  }
  return nullptr;
}

// The value at the path of ids below root, of like's id and kind; null when missing.
IValue* AtPath(const IFolder* root, const std::vector<AnsiString>& folders, const IValue& like) {
  const IFolder* f = root;
  for (const AnsiString& id : folders) {
    f = OwnFolder(f, id);
    if (!f) return nullptr;
  }
  return OwnValue(f, like);
}

// The first folder of that id anywhere below f (f's own list before its children's)
// that holds a value like like.
IValue* InPageOfId(const IFolder* f, const AnsiString& pageId, const IValue& like, int depth = 0) {
  if (!f || depth > 64) return nullptr;
  for (int32_t i = 0; i < f->FolderCount(); ++i) {
    IFolder* c = f->FolderAt(i);
    if (SameId(c->GetID(), pageId)) {
      if (IValue* v = OwnValue(c, like)) return v;
    }
  }
  for (int32_t i = 0; i < f->FolderCount(); ++i) {
    if (IValue* v = InPageOfId(f->FolderAt(i), pageId, like, depth + 1)) return v;
  }
  return nullptr;
}

// The handle's default tree of the process's edition, built on first use and again only
// when the edition changed. The caller holds the handle's lock.
const IFolder* FactoryTree(TSettingsHandle& h) {
  const CatalogueEdition edition = CurrentCatalogueEdition();
  if (!h.FFactoryTree || h.FFactoryEdition != edition) {
    h.FFactoryTree = CreateDefaultSettings(edition);
    h.FFactoryEdition = edition;
  }
  return h.FFactoryTree.get();
}

// The value a new settings file holds for v, as the text of ORL_VALUE_CURRENT:
// - a value of a folder made at run time from a template (a profile group's own values,
//   a profile's, a display's and its identification's) holds what the template gives;
// - any other value holds what a fresh default tree holds at its path without the
//   profile groups and profiles it lies in (a page moved into a renderer profile comes
//   from its place in the catalogue), or, for a page of an appliance profile, what the
//   page of the same id holds in the fresh tree;
// - else (a value no new file has) its own default.
// The fresh default tree is the handle's kept one (FactoryTree), which nothing changes.
WideString FactoryText(TSettingsHandle& h, const IValue& v) {
  std::vector<const IFolder*> chain;  // from below the root down to v's folder
  for (const IFolder* f = v.GetParent(); f && f->Parent(); f = f->Parent()) chain.insert(chain.begin(), f);
  const IFolder* holder = chain.empty() ? nullptr : chain.back();
  Ref<IFolder> fresh;
  const IValue* found = nullptr;
  std::vector<AnsiString> below;  // path of ids in the tree that gives the value
  for (const IFolder* f : chain) {
    const AnsiString& kind = f->Type_();
    if (kind == kKindDevice) {
      // The display's settings folders: a device of a type that has them.
      below.clear();
      fresh = ParseSettingsDescription(DeviceTemplateText("x", u"x", kUnknownDeviceType));
      if (f == holder) fresh = nullptr;
    } else if (auto* id = dynamic_cast<const orl::IID*>(f)) {
      below.clear();
      fresh = ParseSettingsDescription(IdentificationTemplateText("x", id->IdType(), u"x"));
      if (fresh && f == holder) found = OwnValue(fresh.get(), v);
    } else if (kind == kKindProfileRoot) {
      if (f == holder) fresh = BuildProfileGroupFolder("x", u"x");
      if (fresh && f == holder) found = OwnValue(fresh.get(), v);
    } else if (dynamic_cast<const IProfile*>(f)) {
      if (f == holder) fresh = BuildProfileFolder("x", u"x");
      if (fresh && f == holder) found = OwnValue(fresh.get(), v);
    } else {
      below.push_back(f->GetID());
    }
  }
  if (!found) {
    bool fromTemplate = fresh != nullptr;
    const IFolder* tree = fromTemplate ? fresh.get() : FactoryTree(h);
    found = AtPath(tree, below, v);
    if (!found && !fromTemplate && holder) found = InPageOfId(tree, holder->GetID(), v);
  }
  WideString text;
  ValueInfoText(found ? *found : v, found ? kValueTextCurrent : kValueTextDefault, &text);
  return text;
}

}  // namespace

extern "C" {

ORL_API orlBool ORL_CALL orlSettings_GetFactoryValueText(orlHandle handle, const orlChar* path, orlChar* buffer,
                                                         int32_t* length) {
  return GuardedExport("orlSettings_GetFactoryValueText", handle, ORL_FALSE, [&](TSettingsHandle& h) {
    Ref<IValue> v = ResolveAnyValue(h.FID, h.FSettings.get(), HostText(path));
    if (!v) {
      SetThreadLastError(kErrorFileNotFound);
      return ORL_FALSE;
    }
    SetThreadLastError(kErrorSuccess);
    return ToOrlBool(CopyTextOut(FactoryText(h, *v), HostBuffer(buffer), length));
  });
}

}  // extern "C"
