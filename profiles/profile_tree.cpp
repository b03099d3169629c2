/*
 * Looks up typed values and folders in a settings tree, removes a child folder, and hands out
 * folders in their default state. The value lookups share one template, and the checks on devices
 * and lens memories are built on them. DefaultPages finds pages in a reference tree that is either
 * built for the call or kept by the outermost ReferenceTreeScope of the thread. That choice
 * decides whether the caller gets pages still sitting in a tree or detached copies.
 */
#include "profiles/profile_tree.h"

#include "settings/default_settings.h"
#include "settings/name_match.h"
#include "settings/tree_record.h"
#include "displays/monitor_detection.h"

namespace orl {

namespace {
template <class I>
Ref<I> TypedValue(const IFolder* f, const char* id, bool deep) {
  if (!f) return nullptr;
  // A value that exists under id but is of another kind ends as a null result, so callers cannot
  // tell it from a missing one.
  return QueryInterface<I>(f->FindValue(id, deep));
}
}  // namespace

Ref<IBooleanValue> BooleanValue(const IFolder* f, const char* id, bool deep) {
  return TypedValue<IBooleanValue>(f, id, deep);
}
Ref<IStringValue> StringValue(const IFolder* f, const char* id, bool deep) {
  return TypedValue<IStringValue>(f, id, deep);
}
Ref<IIntegerValue> IntegerValue(const IFolder* f, const char* id, bool deep) {
  return TypedValue<IIntegerValue>(f, id, deep);
}

Ref<IFolder> FindChildFolder(const IFolder* f, const WideString& key) {
  NameKey k(key);
  if (k.empty()) return nullptr;
  const int32_t n = f->FolderCount();
  for (int32_t i = 0; i < n; ++i) {
    Ref<IFolder> c = f->GetFolder(i);
    // Id and name are tested together for each child, so an earlier child that matches by name
    // wins over a later one that matches by id.
    if (k.Matches(c->GetID()) || k.Matches(c->GetName())) return c;
  }
  return nullptr;
}

// Gives the child a temporary id, deletes by that id and then restores the old one. The child is
// still used after DeleteFolder, so the caller must hold a reference to it.
bool RemoveChildFolder(IFolder* parent, IFolder* child) {
  if (!parent || !child || child->Parent() != parent) return false;
  // DeleteFolder removes the first entry with an id; give this one an id no sibling has.
  const AnsiString id = child->GetID();
  AnsiString unique = "\x01remove";
  // Only direct children are searched, since DeleteFolder is called on this parent. If
  // "\x01remove" is taken, the next tries are "\x01remove0", "\x01remove1" and so on.
  for (int i = 0; parent->FindFolder(unique, false); ++i) unique = "\x01remove" + std::to_string(i);
  child->SetID(unique);
  const bool removed = parent->DeleteFolder(unique);
  // The id is restored whether or not the deletion worked, so the temporary one does not stay on
  // the folder.
  child->SetID(id);
  return removed;
}

IFolder* TreeRootOf(IFolder* f) {
  while (f && f->Parent()) f = f->Parent();
  return f;
}

IDevice* ActiveDeviceOf(const IFolder* group) {
  IFolder* parent = group ? group->Parent() : nullptr;
  if (!parent || parent->Type_() != kKindDevice) return nullptr;
  IDevice* device = As<IDevice>(parent);
  return device && device->Active() ? device : nullptr;
}

bool IsProjectorType(const AnsiString& deviceType) {
  // The literal has to be lower case, because it is searched for in folded text.
  return FoldName(AnsiToWide(deviceType)).find(u"beamer") != WideString::npos;
}

bool HasIpControl(const IFolder* device) {
  Ref<IStringValue> type = StringValue(device, "ipControlType", true);
  return type && type->GetValue() != u"na";
}

// Compares each number with the first one found: children with 1, 1 and 2 give true at the third.
// With no or just one qualifying child the result is false.
bool LensMemoriesDiffer(const IFolder* group, bool profilesOnly) {
  bool seen = false;
  int32_t first = 0;
  const int32_t n = group->FolderCount();
  for (int32_t i = 0; i < n; ++i) {
    Ref<IFolder> c = group->GetFolder(i);
    if (profilesOnly && c->Type_() != kKindProfile) continue;
    Ref<IBooleanValue> set = BooleanValue(c.get(), "setLensMem", true);
    Ref<IIntegerValue> num = IntegerValue(c.get(), "lensMemNum", true);
    if (!set || !set->GetValue() || !num) continue;
    if (!seen) {
      seen = true;
      first = num->GetValue();
    } else if (num->GetValue() != first) {
      return true;
    }
  }
  return false;
}

std::vector<AnsiString> GroupPageIds(const AnsiString& groupId) {
  std::vector<AnsiString> ids;
  static constexpr size_t kPrefix = 12;  // "ProfileRoot{"
  // The prefix is measured but not compared. "ProfileRoot{a+b}" has 16 characters, so end becomes
  // 15 and inner is "a+b", which gives "a" and "b".
  if (groupId.size() <= kPrefix) return ids;
  size_t end = groupId.size();
  if (groupId.back() == '}') --end;
  const AnsiString inner = groupId.substr(kPrefix, end - kPrefix);
  size_t start = 0;
  for (;;) {
    // Empty parts are kept, so "ProfileRoot{}" yields one empty id, not an empty list.
    const size_t plus = inner.find('+', start);
    ids.push_back(inner.substr(start, plus == AnsiString::npos ? AnsiString::npos : plus - start));
    if (plus == AnsiString::npos) break;
    start = plus + 1;
  }
  return ids;
}

Ref<IFolder> BuildReferenceTree() {
  Ref<IFolder> root = CreateDefaultSettings();
  if (root) EnumerateMonitors(root.get());
  return root;
}

namespace {

// The innermost live scope of this thread. Scopes chain through outer_, so they must end in the
// reverse order of their creation, as local objects do.
thread_local ReferenceTreeScope* t_scope = nullptr;

std::vector<Ref<IFolder>> FindPages(const IFolder* reference, const std::vector<AnsiString>& pageIds) {
  std::vector<Ref<IFolder>> pages;
  for (const AnsiString& pageId : pageIds) {
    // A page that is not found is skipped, so positions in the result need not line up with those
    // in pageIds.
    if (Ref<IFolder> page = reference ? reference->FindFolder(pageId, true) : nullptr) pages.push_back(page);
  }
  return pages;
}

// Whether f and all folders below it are plain folders, which a copy reproduces in full
// ("devices" is written without its children in some setups).
bool IsPlainSubtree(const IFolder* f) {
  if (f->Type_() != kKindFolder || f->GetName() == u"devices") return false;
  for (int32_t i = 0; i < f->FolderCount(); ++i) {
    if (!IsPlainSubtree(f->GetFolder(i).get())) return false;
  }
  return true;
}

bool IsInside(const IFolder* f, const IFolder* ancestor) {
  for (const IFolder* p = f->Parent(); p; p = p->Parent())
    if (p == ancestor) return true;
  return false;
}

// Pages that can be copied instead of taken: plain, distinct, none inside another.
bool CanCopy(const std::vector<Ref<IFolder>>& pages) {
  // One folder can be found for two ids, and moving a page out of another changes what the other
  // holds. Separate copies would show neither effect, so such sets are refused here.
  for (size_t i = 0; i < pages.size(); ++i) {
    if (!IsPlainSubtree(pages[i].get())) return false;
    for (size_t j = 0; j < pages.size(); ++j) {
      if (i != j && (pages[i] == pages[j] || IsInside(pages[i].get(), pages[j].get()))) return false;
    }
  }
  return true;
}

}  // namespace

ReferenceTreeScope::ReferenceTreeScope() : outer_(t_scope) { t_scope = this; }

ReferenceTreeScope::~ReferenceTreeScope() { t_scope = outer_; }

DefaultPageSet DefaultPages(const std::vector<AnsiString>& pageIds) {
  // Nested scopes hold no tree of their own in use: the walk ends at the outermost one, which all
  // of them share.
  ReferenceTreeScope* scope = t_scope;
  while (scope && scope->outer_) scope = scope->outer_;
  if (scope) {
    // The flag is separate from tree_, so a build that returned null is not repeated on each call.
    if (!scope->built_) {
      scope->tree_ = BuildReferenceTree();
      scope->built_ = true;
    }
    std::vector<Ref<IFolder>> found = FindPages(scope->tree_.get(), pageIds);
    // An empty find passes this test too and returns an empty set without another build.
    if (CanCopy(found)) {
      DefaultPageSet copies;
      for (const Ref<IFolder>& page : found) copies.pages.push_back(page->CopyTree(nullptr));
      if (copies.pages.size() == found.size()) return copies;
    }
  }
  DefaultPageSet set;
  // Also reached inside a scope when the pages cannot be copied. The scope's tree stays whole,
  // because pages moved out of it would be missing for the next call.
  set.tree = BuildReferenceTree();
  set.pages = FindPages(set.tree.get(), pageIds);
  return set;
}

}  // namespace orl
