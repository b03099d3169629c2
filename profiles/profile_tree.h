// Small tree lookups shared by the profile operations.
#pragma once

#include <vector>

#include "platform/text_types.h"
#include "settings/folder.h"
#include "settings/value.h"

namespace orl {

// The value with that id among f's own values (or, deep, anywhere below f by the
// search rule of FindValue) when it is of the asked kind; none otherwise.
Ref<IBooleanValue> BooleanValue(const IFolder* f, const char* id, bool deep);
Ref<IStringValue> StringValue(const IFolder* f, const char* id, bool deep);
Ref<IIntegerValue> IntegerValue(const IFolder* f, const char* id, bool deep);

// The first own child folder whose id or display name matches key without regard to
// case (a UTF-16 key: display names need not fit the 8-bit code page); none for an
// empty key.
Ref<IFolder> FindChildFolder(const IFolder* f, const WideString& key);

// Removes exactly child from parent's folder list, even when an earlier sibling has
// the same id. False when child is not listed there.
bool RemoveChildFolder(IFolder* parent, IFolder* child);

// The top of the tree that holds f.
IFolder* TreeRootOf(IFolder* f);

// The device folder that holds group directly, when its device is active; else none.
IDevice* ActiveDeviceOf(const IFolder* group);

// Whether text contains "beamer" without regard to case.
bool IsProjectorType(const AnsiString& deviceType);

// Whether the device's ipControlType (at any depth) is a string other than "na".
bool HasIpControl(const IFolder* device);

// Among the child folders of group (only those of kind "profile" when profilesOnly),
// those holding a true boolean setLensMem and an integer lensMemNum (both at any
// depth): whether they do not all name the same lens memory.
bool LensMemoriesDiffer(const IFolder* group, bool profilesOnly);

// The page ids a group stands for, read back from its id: the text after
// "ProfileRoot{" up to the final "}", split at "+".
std::vector<AnsiString> GroupPageIds(const AnsiString& groupId);

// A fresh default tree on which monitor detection has run: the pages of the current
// catalogue in their default state, also those of the connected displays.
Ref<IFolder> BuildReferenceTree();

// While one lives on this thread, DefaultPages copies its pages out of one reference
// tree built on first use instead of building a tree per call: for a load, which adds
// a profile per stored profile while the connected displays stay as they are. Scopes
// nest; the tree is released with the outermost. Not to be shared between threads.
struct DefaultPageSet;
class ReferenceTreeScope {
 public:
  ReferenceTreeScope();
  ~ReferenceTreeScope();
  ReferenceTreeScope(const ReferenceTreeScope&) = delete;
  ReferenceTreeScope& operator=(const ReferenceTreeScope&) = delete;

 private:
  ReferenceTreeScope* outer_;
  Ref<IFolder> tree_;
  bool built_ = false;
  friend DefaultPageSet DefaultPages(const std::vector<AnsiString>& pageIds);
};

// Pages in their default state. When tree is set, the pages still sit in that reference
// tree (built for this call, kept alive here) and the caller moves them out; otherwise
// they are copies that belong to no tree.
struct DefaultPageSet {
  Ref<IFolder> tree;
  std::vector<Ref<IFolder>> pages;
};

// For each page id in order, the first folder of a reference tree with that id or name
// (recursive FindFolder from its root); ids the reference tree does not hold give
// nothing. Without a ReferenceTreeScope a tree is built for the call. Within one, plain
// pages (kind "folder" throughout, distinct, none inside another) are copies from the
// scope's tree; anything else comes from a tree built for the call, as without a scope.
DefaultPageSet DefaultPages(const std::vector<AnsiString>& pageIds);

}  // namespace orl
