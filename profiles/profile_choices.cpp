/*
 * Turns the outcome of a selection into text, either from the reasons the rule check gathered or
 * from the flags the classification left on the signal profiles.
 */
#include "profiles/profile_choices.h"

namespace orl {

WideString JoinChoices(const std::vector<RuleDiagnostic>& choices) {
  WideString out;
  for (const RuleDiagnostic& c : choices) {
    if (!out.empty()) out += u"\n";
    out += AnsiToWide(c.groupPath) + u"\t" + c.message;
  }
  return out;
}

WideString ApplianceChoices(IFolder* root) {
  WideString out;
  Ref<IFolder> profiles = root ? root->FindFolder("profiles", false) : nullptr;
  if (!profiles) return out;
  for (int32_t i = 0; i < profiles->FolderCount(); ++i) {
    Ref<IFolder> category = profiles->GetFolder(i);
    if (!category || category->FindValue("activeProfileId", false)) continue;
    WideString chosen;
    for (int32_t j = 0; j < category->FolderCount(); ++j) {
      Ref<IFolder> p = category->GetFolder(j);
      if (!p || !p->IsTarnProfileActive()) continue;
      // Two active profiles read: "Full HD" (resProfiles_1080), "UHD" (resProfiles_4K).
      chosen += (chosen.empty() ? u"\"" : u", \"") + p->GetName() + u"\" (" + AnsiToWide(p->GetID()) + u")";
    }
    if (!out.empty()) out += u"\n";
    // A category without an active profile still gets its line, so its absence from the text means
    // it was not considered.
    out += u"profiles\\" + AnsiToWide(category->GetID()) + u"\t" +
           (chosen.empty() ? WideString(u"no signal profile matches this video") : u"the signal chose " + chosen);
  }
  return out;
}

}  // namespace orl
