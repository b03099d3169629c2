#include "profiles/profile_templates.h"

#include "settings/description_parser.h"

namespace orl {

namespace {

// The id and the name are set after parsing, not written into the text: the
// description language has no escape, so a backslash or a closing bracket in a name
// (which hosts may pass freely) would otherwise cut the element.
template <class I>
Ref<I> Build(const char16_t* head, const char16_t* body, const AnsiString& id, const WideString& name) {
  Ref<I> folder = QueryInterface<I>(ParseSettingsDescription(WideString(head) + body));
  if (!folder) return nullptr;
  folder->SetID(id);
  folder->SetName(name);
  return folder;
}

}  // namespace

Ref<IProfileRoot> BuildProfileGroupFolder(const AnsiString& id, const WideString& name) {
  return Build<IProfileRoot>(
      u"[profileRoot\\ProfileRoot\\\\ProfileRootTab\\1\\1\\help]",
      u"  <boolean\\autoselectActive\\is the profile auto selected?\\help\\+\\1\\+>"
      u"  <string\\keyToggleProfiles\\keyboard shortcut to toggle profiles\\help\\\\\\\\>"
      u"  <string\\autoselectRules\\profile auto select rules\\help\\\\\\\\>"
      u"[/profileRoot]",
      id, name);
}

Ref<IProfile> BuildProfileFolder(const AnsiString& id, const WideString& name) {
  return Build<IProfile>(
      u"[profile\\Profile\\\\ProfileTab\\1\\1\\help]",
      u"  <boolean\\activeProfile\\is this profile active?\\help\\-\\0\\->"
      u"  <string\\keyActivateProfile\\keyboard shortcut to activate this profile\\help\\\\\\\\>"
      u"  <string\\activateCmdline\\command line to execute when this profile is activated\\help\\\\\\\\>"
      u"  <string\\deactivateCmdline\\command line to execute when this profile is deactivated\\help\\\\\\\\>"
      u"[/profile]",
      id, name);
}

}  // namespace orl
