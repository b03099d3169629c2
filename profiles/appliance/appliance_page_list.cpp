// The profile listing for a page.
#include "profiles/appliance/appliance_page_list.h"

#include <algorithm>

#include "profiles/appliance/appliance_ids.h"
#include "settings/name_match.h"
#include "store/path_resolution.h"

namespace orl {

namespace {

bool HoldsPage(const IFolder& profile, const AnsiString& page) {
  for (int32_t i = 0; i < profile.FolderCount(); ++i)
    if (profile.GetFolder(i)->GetID() == page) return true;
  return false;
}

class EntryList {
 public:
  void Add(const WideString& id, const WideString& label) {
    Append(id);
    Append(label);
  }
  void AddProfile(const IFolder& category, const IFolder& profile, bool marked) {
    Add(AnsiToWide(profile.GetID()), category.GetName() + (marked ? u": *" : u": ") + profile.GetName());
  }
  const WideString& text() const { return text_; }

 private:
  // The bar separates the fields, so a bar inside one shows as a slash.
  void Append(WideString field) {
    std::replace(field.begin(), field.end(), u'|', u'/');
    text_ += field;
    text_ += u'|';
  }
  WideString text_;
};

}  // namespace

WideString ListTarnPageProfiles(const IFolder* root, const AnsiString& page, int32_t mode) {
  if (!root) return WideString();
  Ref<IFolder> profiles = root->FindFolder("profiles", false);
  if (!profiles) return WideString();
  EntryList list;
  for (int32_t c = 0; c < profiles->FolderCount(); ++c) {
    Ref<IFolder> category = profiles->GetFolder(c);
    Ref<IValue> activeValue = category->FindValue(kActiveProfileId, false);
    const IIntegerValue* active = As<IIntegerValue>(activeValue);
    const bool custom = StartsWithFolded(category->GetID(), kCustomCategoryPrefix);
    const int32_t count = category->FolderCount();
    for (int32_t p = 0; p < count; ++p) {
      Ref<IFolder> profile = category->GetFolder(p);
      switch (mode) {
        case kListProfilesWithoutPage:
          if (!HoldsPage(*profile, page)) list.AddProfile(*category, *profile, false);
          break;
        case kListProfilesWithPage:
          if (HoldsPage(*profile, page)) list.AddProfile(*category, *profile, false);
          break;
        case kListSelectableProfiles:
          if (activeValue)
            list.AddProfile(*category, *profile,
                            active && active->GetValue() == TarnProfileNumber(profile->GetID()));
          break;
        case kListStoreTargets:
          if (!SameName(profile->GetID(), AnsiString("temporary")))
            list.AddProfile(*category, *profile, HoldsPage(*profile, page));
          if (p == count - 1 && custom)
            list.Add(AnsiToWide(category->GetID() + "_new"), category->GetName() + u": Save to New Profile");
          break;
        default:
          return WideString();
      }
    }
  }
  return list.text();
}

}  // namespace orl
