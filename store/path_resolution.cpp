// The one path resolver of the exports.
#include "store/path_resolution.h"

#include <string>
#include <string_view>
#include <vector>

#include "settings/appliance_mode.h"
#include "settings/folder_search.h"
#include "settings/name_match.h"

namespace orl {

namespace {

// The components of a path, each folded once as the tree's searches compare them. A
// path of up to kInline code units and kParts components lives on the stack.
class PathKeys {
 public:
  // Even an empty path adds one component, of size 0, since both branches add the text after the
  // last separator. That is why the searches may read parts[0] and back() without asking for
  // size(), once AnyEmpty() has ruled out the empty one.
  explicit PathKeys(std::u16string_view path) {
    // One pass for the usual (short) path: folded, split and hashed together.
    if (path.size() <= kInline) {
      FoldInline(path);
      text_ = inline_;
      return;
    }
    // Long path: components are folded one after another into heap_ without their separators, so a
    // part's begin counts in heap_, not in path.
    size_t start = 0;
    for (;;) {
      size_t sep = path.find(u'\\', start);
      const size_t end = sep == std::u16string_view::npos ? path.size() : sep;
      const size_t at = heap_.size();
      AppendFoldedPathComponent(path.substr(start, end - start), &heap_);
      // The hash is taken at once because a later append may move the buffer. Parts keep offsets
      // for the same reason, and text_ is set only after the last append.
      Add(heap_.data(), at, heap_.size() - at);
      if (sep == std::u16string_view::npos) break;
      start = sep + 1;
    }
    text_ = heap_.data();
  }
  // text_ may point into this object's own inline_, so a copy would go on reading the buffer of
  // the original.
  PathKeys(const PathKeys&) = delete;
  PathKeys& operator=(const PathKeys&) = delete;

  size_t size() const { return count_; }
  FoldedName operator[](size_t i) const {
    const Part& p = i < kParts ? parts_[i] : more_[i - kParts];
    return FoldedName(text_ + p.begin, p.size, p.hash);
  }
  FoldedName back() const { return (*this)[count_ - 1]; }
  // An empty component matches nothing, so such a path never resolves.
  bool AnyEmpty() const { return anyEmpty_; }

 private:
  static constexpr size_t kInline = 128;
  static constexpr size_t kParts = 12;
  struct Part {
    size_t begin, size;
    uint32_t hash;
  };
  void Add(const char16_t* text, size_t begin, size_t size) {
    AddHashed(begin, size, FoldedName::HashFolded(text + begin, size));
  }

  // Folds a path of at most kInline code units into inline_ with its parts.
  void FoldInline(std::u16string_view path) {
    // The separator folds to itself.
    for (size_t i = 0; i < path.size(); ++i) inline_[i] = FoldNameChar(path[i]);
    size_t begin = 0;
    for (size_t i = 0; i < path.size(); ++i) {
      if (inline_[i] != u'\\') continue;
      Add(inline_, begin, i - begin);
      begin = i + 1;
    }
    // The last component has no separator behind it. For "ab\c" the loop adds begin 0, size 2 and
    // this line adds begin 3, size 1; for "ab\" it adds size 0, which sets anyEmpty_.
    Add(inline_, begin, path.size() - begin);
  }
  void AddHashed(size_t begin, size_t size, uint32_t hash) {
    if (size == 0) anyEmpty_ = true;
    const Part part{begin, size, hash};
    // The thirteenth component, index 12, becomes more_[0], which operator[] reads back as more_[i
    // - kParts].
    if (count_ < kParts)
      parts_[count_] = part;
    else
      more_.push_back(part);
    ++count_;
  }

  char16_t inline_[kInline];
  WideString heap_;
  const char16_t* text_ = nullptr;
  Part parts_[kParts];
  std::vector<Part> more_;
  size_t count_ = 0;
  bool anyEmpty_ = false;
};

// Each step keeps the one folder its search returned and never goes back: if that folder lacks the
// next component, the result is null even when another folder of the same name has it. For "a\b\c"
// the loop runs once, for b; for "a\c" it does not run.
IValue* SearchValueIn(IFolder* x, const PathKeys& parts, const char* kind) {
  if (!x || parts.AnyEmpty()) return nullptr;
  IValue* v = nullptr;
  if (parts.size() == 1) {
    v = FindValueByKey(*x, parts[0], true);
  } else {
    IFolder* f = FindFolderByKey(*x, parts[0], true);
    for (size_t i = 1; f && i + 1 < parts.size(); ++i) f = FindFolderByKey(*f, parts[i], false);
    if (f) v = FindValueByKey(*f, parts.back(), true);
  }
  // The kind is checked after the search, so a value of another kind ends it instead of being
  // passed over.
  return v && v->Type_() == kind ? v : nullptr;
}

IFolder* SearchFolderIn(IFolder* x, const PathKeys& parts) {
  if (!x || parts.AnyEmpty()) return nullptr;
  IFolder* f = FindFolderByKey(*x, parts[0], true);
  for (size_t i = 1; f && i < parts.size(); ++i) f = FindFolderByKey(*f, parts[i], true);
  return f;
}

bool HasKind(const Ref<IValue>& v, const char* kind) { return v && v->Type_() == kind; }

// For a receiver's identification: the folder of the device it outputs to (the text of
// its first own value "outputDevice"), or none.
Ref<IFolder> OutputDeviceFolder(IFolder* root, IFolder* identification) {
  for (int32_t i = 0; i < identification->ValueCount(); ++i) {
    Ref<IValue> v = identification->GetValue(i);
    if (v->ID() != "outputDevice") continue;
    IStringValue* s = As<IStringValue>(v);
    // The first value with this id decides: when it holds no text the answer is none, and later
    // values are not looked at.
    return s ? root->FindFolder(WideToAnsi(s->GetValue()), true) : nullptr;
  }
  return nullptr;
}

// Accepts null, so callers can pass the result of Parent() unchecked.
bool IsReceiver(IFolder* f) {
  IDevice* d = f ? As<IDevice>(f) : nullptr;
  return d && f->Type_() == kKindDevice && d->GetDeviceType() == "receiver";
}

// The active-profile folder of a selectable group, "<group id>_profile<n>", or none.
Ref<IFolder> ActiveNumberedProfile(IFolder* group) {
  Ref<IValue> idValue = group->FindValue("activeProfileId", false);
  IIntegerValue* n = As<IIntegerValue>(idValue);
  // Zero and negative numbers mean that no profile is active. With group id "g" and the value 2,
  // the folder looked up is "g_profile2".
  if (!n || n->GetValue() <= 0) return nullptr;
  return group->FindFolder(group->GetID() + "_profile" + std::to_string(n->GetValue()), false);
}

// Steps 2 to 5 of the appliance read resolution. A hit is a value of `kind`, or any
// value when kind is null; *profileId receives the id of the profile it was found in.
Ref<IValue> FindInActiveProfiles(IFolder* root, const AnsiString& id, const char* kind, AnsiString* profileId) {
  Ref<IFolder> profiles = FindDeviceFolder(AnsiString(), root, u"profiles");
  if (!profiles) return nullptr;
  // A value of another kind counts as a miss here, so the search moves on to the next profile. The
  // profile id is written only on a hit.
  auto hit = [&](IFolder* profile) -> Ref<IValue> {
    Ref<IValue> v = profile->FindValue(id, true);
    if (!v || (kind && v->Type_() != kind)) return nullptr;
    if (profileId) *profileId = profile->GetID();
    return v;
  };
  const int32_t groups = profiles->FolderCount();
  // Two passes over the same groups: the custom ones come first wherever they stand in the tree,
  // and the order among the folders decides only within a pass.
  for (bool custom : {true, false}) {
    for (int32_t g = 0; g < groups; ++g) {
      Ref<IFolder> group = profiles->GetFolder(g);
      if (StartsWithFolded(group->GetID(), "customProfileGroup") != custom) continue;
      Ref<IFolder> active = ActiveNumberedProfile(group.get());
      if (!active) continue;
      if (Ref<IValue> v = hit(active.get())) return v;
    }
  }
  AnsiString page = root->FindValueParentPageId(id);
  // The remaining step picks profiles by this page, so without one there is nothing to match.
  if (page.empty()) return nullptr;
  for (int32_t g = 0; g < groups; ++g) {
    Ref<IFolder> group = profiles->GetFolder(g);
    // Groups with their own activeProfileId belong to the passes above, even when its number
    // selects no profile.
    if (group->FindValue("activeProfileId", false)) continue;
    const bool tryAll = group->GetID() == "flagProfiles";
    for (int32_t p = 0; p < group->FolderCount(); ++p) {
      Ref<IFolder> profile = group->GetFolder(p);
      if (!profile->IsTarnProfileActive() || !profile->FindFolder(page, false)) continue;
      if (Ref<IValue> v = hit(profile.get())) return v;
      // The first active profile that has the page speaks for its group: if the value is missing
      // there, the group's later profiles are not asked. Only "flagProfiles" goes on through all
      // of them.
      if (!tryAll) break;
    }
  }
  return nullptr;
}

}  // namespace

bool StartsWithFolded(const AnsiString& text, const char* prefix) {
  AnsiString p(prefix);
  return text.size() >= p.size() && SameName(text.substr(0, p.size()), p);
}

bool HasBasePrefix(std::u16string_view path) {
  // Five is the length of "base\" with its separator, so "BASE\x" passes and a bare "base" does
  // not.
  return path.size() >= 5 && SameName(WideString(path.substr(0, 5)), WideString(u"base\\"));
}

Ref<IValue> FindDeviceValue(const AnsiString& currentId, IFolder* root, std::u16string_view path, const char* kind) {
  if (!root) return nullptr;
  const PathKeys parts(path);
  if (!currentId.empty()) {
    if (Ref<IFolder> ident = root->FindFolder(currentId, true)) {
      IFolder* device = ident->Parent();
      IValue* v = nullptr;
      if (IsReceiver(device)) v = SearchValueIn(OutputDeviceFolder(root, ident.get()).get(), parts, kind);
      // A receiver's own folder comes second, after its output device. For other devices this is
      // the first search, and the root follows when it finds nothing.
      if (!v) v = SearchValueIn(device, parts, kind);
      if (v) return v;
    }
  }
  return SearchValueIn(root, parts, kind);
}

Ref<IFolder> FindDeviceFolder(const AnsiString& currentId, IFolder* root, std::u16string_view path) {
  if (!root) return nullptr;
  const PathKeys parts(path);
  if (!currentId.empty()) {
    if (Ref<IFolder> ident = root->FindFolder(currentId, true)) {
      IFolder* device = ident->Parent();
      // Unlike the value lookup, a receiver's own folder gets no separate search here: what the
      // output device lacks is looked for from the root.
      IFolder* f = IsReceiver(device) ? SearchFolderIn(OutputDeviceFolder(root, ident.get()).get(), parts)
                                          : SearchFolderIn(device, parts);
      if (f) return f;
    }
  }
  return SearchFolderIn(root, parts);
}

Ref<IValue> FindTarnValue(IFolder* root, const AnsiString& id, const char* kind) {
  if (!root) return nullptr;
  if (Ref<IFolder> temporary = FindDeviceFolder(AnsiString(), root, u"profiles\\xtraProfiles\\temporary")) {
    Ref<IValue> v = temporary->FindValue(id, true);
    // A temporary value of another kind does not hide the profiles; the resolution simply goes on.
    if (HasKind(v, kind)) return v;
  }
  if (Ref<IValue> v = FindInActiveProfiles(root, id, kind, nullptr)) return v;
  return FindDeviceValue(AnsiString(), root, AnsiToWide(id), kind);
}

AnsiString FindSupplyingProfile(IFolder* root, const AnsiString& id) {
  AnsiString profile;
  if (root && FindInActiveProfiles(root, id, nullptr, &profile)) return profile;
  return AnsiString();
}

void ClearTemporaryOverride(IFolder* root, IValue* v) {
  if (!ApplianceMode() || !root || !v) return;
  IFolder* page = v->GetParent();
  if (!page || !page->Parent()) return;
  // For a value inside a profile, page->Parent() is the profile folder. Its id must equal the
  // supplying one, or setting a value in an inactive profile would drop an override that still
  // applies to the active one.
  if (StartsWithFolded(v->GetPath(), "root\\profiles") && FindSupplyingProfile(root, v->ID()) != page->Parent()->GetID())
    return;
  // For page "p" and value "v" this gives profiles\xtraProfiles\temporary\p\v. The lookup also
  // asks for v's kind, so a temporary value of another kind stays.
  WideString path = u"profiles\\xtraProfiles\\temporary\\" + AnsiToWide(page->GetID()) + u"\\" + AnsiToWide(v->ID());
  if (Ref<IValue> temporary = FindDeviceValue(AnsiString(), root, path, v->Type_().c_str())) temporary->Delete();
}

}  // namespace orl
