/*
 * Walks a settings tree down to its profile groups and lets each choose a profile from the host's
 * video properties. CheckProfileGroups wraps a group in a TreeRuleGroup and passes it to
 * CheckGroupRules, which reads the rules and the group's state and activates a profile only
 * through that adapter. The lookup has to come before the activation, because FindProfile stores
 * the folder that ActivateFoundProfile uses. The results travel back up the recursion as one
 * changed flag, with messages and reasons appended to the caller's lists.
 */
#include "profiles/profile_check.h"

#include "profiles/profile_operations.h"
#include "profiles/profile_side_effects.h"
#include "profiles/profile_tree.h"
#include "profiles/rules/rule_group_check.h"

namespace orl {

namespace {

// A profile group of the tree as the selection sees it.
class TreeRuleGroup : public RuleGroup {
 public:
  explicit TreeRuleGroup(TIProfileRoot* group) : g_(group) {}

  bool AutoselectActive() override { return g_->IsAutoselectActive(); }
  // A group without a rules value of its own is treated like one with empty rules.
  WideString Rules() override {
    Ref<IStringValue> rules = StringValue(g_, "autoselectRules", false);
    return rules ? rules->GetValue() : WideString();
  }
  bool HoldsZoomControl() override { return g_->FindFolder("zoomControl", true) != nullptr; }
  bool BlackBarDetectionComplete() override { return g_->BlackBarDetectionComplete(); }
  void SetBlackBarDetectionComplete() override { g_->SetBlackBarDetectionComplete(true); }

  // All conditions have to hold together, and a missing device, page or value counts as not
  // holding. The comparison of the lens memories comes last, so it is made only for groups that
  // passed the other tests.
  bool LensMemoryGateHolds() override {
    IDevice* device = ActiveDeviceOf(g_);
    if (!device || !IsProjectorType(device->GetDeviceType())) return false;
    if (!g_->FindFolder("screenConfig", true) || !HasIpControl(device)) return false;
    Ref<IBooleanValue> detectBars = BooleanValue(TreeRootOf(g_), "detectBars", true);
    if (!detectBars || !detectBars->GetValue()) return false;
    return LensMemoriesDiffer(g_, false);
  }

  WideString CurrentDisplayName() override { return CurrentDisplayDeviceName(g_); }

  Profile FindProfile(const WideString& name) override {
    found_ = FindChildFolder(g_, name);
    // A child of that name that is not a profile is treated as missing. Clearing found_ then makes
    // a later ActivateFoundProfile do nothing instead of acting on the wrong folder.
    IProfile* p = found_ && found_->Type_() == kKindProfile ? As<IProfile>(found_) : nullptr;
    if (!p) {
      found_ = nullptr;
      return Profile::Missing;
    }
    return p->IsActive() ? Profile::Active : Profile::Inactive;
  }
  void ActivateFoundProfile() override {
    if (IProfile* p = found_ ? As<IProfile>(found_) : nullptr) p->Activate(true, true);
  }

 private:
  // A plain pointer: the adapter lives only inside CheckProfileGroups, whose own reference keeps
  // the group alive.
  TIProfileRoot* g_;
  Ref<IFolder> found_;
};

}  // namespace

bool CheckProfileGroups(IFolder* folder, const RuleFields& fields, std::vector<RuleDiagnostic>* diagnostics,
                        std::vector<RuleDiagnostic>* choices) {
  if (TIProfileRoot* group = dynamic_cast<TIProfileRoot*>(folder)) {
    Ref<IFolder> hold(folder);
    TreeRuleGroup adapter(group);
    RuleCheckResult r = CheckGroupRules(adapter, fields, ProfileLensMemoryEnabled());
    if (diagnostics && !r.message.empty()) diagnostics->push_back({folder->GetPath(), r.message});
    if (choices) {
      const AnsiString path = folder->GetPath();
      // Drops the first path element, so "root\a\b" is reported as "a\b", and a path without a
      // backslash as empty text. The diagnostics above keep the full path.
      const size_t cut = path.find('\\');
      choices->push_back({cut == AnsiString::npos ? AnsiString() : path.substr(cut + 1), r.reason});
    }
    return r.changed;
  }
  bool changed = false;
  // The children are collected before any is checked, so the walk does not depend on the live list
  // while profiles are being activated.
  std::vector<Ref<IFolder>> children;
  for (int32_t i = 0; i < folder->FolderCount(); ++i) children.push_back(folder->GetFolder(i));
  for (const Ref<IFolder>& child : children) {
    // The call stands in its own condition so that later groups are still evaluated after an
    // earlier one has changed.
    if (CheckProfileGroups(child.get(), fields, diagnostics, choices)) changed = true;
  }
  return changed;
}

WideString CurrentDisplayDeviceName(IFolder* anyFolderOfTree) {
  IFolder* root = TreeRootOf(anyFolderOfTree);
  Ref<IFolder> devices = root ? root->FindFolder("devices", true) : nullptr;
  if (!devices) return u"?";
  // The first pass looks for render targets, the second for active devices. If A is active and B,
  // further down the list, is the render target, B wins although A comes first.
  for (int pass = 0; pass < 2; ++pass) {
    for (int32_t i = 0; i < devices->FolderCount(); ++i) {
      Ref<IFolder> f = devices->GetFolder(i);
      IDevice* d = As<IDevice>(f);
      if (!d || d->GetDeviceType() == "receiver") continue;
      if (pass == 0 ? d->RenderTarget() : d->Active()) return f->GetName();
    }
  }
  return u"?";
}

bool CheckProfilesBelow(IFolder* folder, const std::vector<AnsiString>& numberNames,
                        const std::vector<AnsiString>& boolNames, const std::vector<AnsiString>& strNames,
                        const double* numberValues, const int32_t* boolValues, const char16_t* const* strValues) {
  RuleFieldLists lists{numberNames, boolNames, strNames, numberValues, boolValues, strValues};
  return CheckProfileGroups(folder, RuleFields(lists), nullptr);
}

}  // namespace orl
