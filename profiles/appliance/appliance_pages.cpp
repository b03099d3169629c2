// Adding and removing profile pages; returning settings to inheritance.
#include "profiles/appliance/appliance_pages.h"

#include "profiles/appliance/appliance_ids.h"
#include "settings/name_match.h"
#include "store/path_resolution.h"

namespace orl {

namespace {

// An empty device identification keeps the lookup independent of the handle's device, so a path
// means the same folder whichever device is asking.
Ref<IFolder> Folder(IFolder* root, const WideString& path) { return FindDeviceFolder(AnsiString(), root, path); }

}  // namespace

bool AddPageToTarnProfile(IFolder* root, const AnsiString& id, const AnsiString& page, ReferenceTreeSource source) {
  Ref<IFolder> profile = Folder(root, TarnProfilePath(id));
  // Only the profile's direct children count here. The check precedes source(), so a refused call
  // never pays for building a reference tree.
  if (!profile || profile->FindFolder(page, false)) return false;
  Ref<IFolder> reference = source ? source() : nullptr;
  Ref<IFolder> model = reference ? reference->FindFolder(page, true) : nullptr;
  if (!model) return false;
  // The id comes from the model, not from page, because page may have matched the model by its
  // name. No values are copied, so each setting of the new page stays inherited until one is
  // written.
  profile->AddFolder(MakeRef<TISimpleFolder>(model->GetID(), model->GetName(), model->TabName(), model->TabVersion(),
                                             model->TabCompatible(), model->Help(), AnsiString(), profile.get()));
  return true;
}

bool DeletePageFromTarnProfile(IFolder* root, const AnsiString& id, const AnsiString& page) {
  Ref<IFolder> profile = Folder(root, TarnProfilePath(id));
  return profile && profile->DeleteFolder(page);
}

bool InheritTarnSetting(IFolder* root, const AnsiString& id, const AnsiString& page, const AnsiString& value) {
  Ref<IFolder> folder = Folder(root, TarnPagePath(id, page));
  return folder && folder->DeleteValue(value);
}

bool IsInheritTarnSetting(IFolder* root, const AnsiString& id, const AnsiString& page, const AnsiString& value) {
  Ref<IFolder> folder = Folder(root, TarnPagePath(id, page));
  return !folder || !folder->FindValue(value, false);
}

bool InheritTarnSettingByPath(IFolder* root, const WideString& path) {
  // This also guarantees that the search for the last backslash further down succeeds.
  if (path.find(u'\\') == WideString::npos) return false;
  const WideString prefix = u"profiles";
  WideString full = path;
  // For example, "a_b\color\hue" becomes "profiles\a_b\color\hue", which is then cut into the
  // folder "profiles\a_b\color" and the value id "hue".
  if (path.size() < prefix.size() || !SameName(path.substr(0, prefix.size()), prefix)) full = u"profiles\\" + path;
  const size_t cut = full.rfind(u'\\');
  Ref<IFolder> folder = Folder(root, full.substr(0, cut));
  if (!folder) return false;
  Ref<IValue> v = folder->FindValue(WideToAnsi(full.substr(cut + 1)), true);
  if (!v) return false;
  // The reference in v keeps the value object alive while it removes itself from its folder.
  v->Delete();
  return true;
}

}  // namespace orl
