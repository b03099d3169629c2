// Deleting a profile; deleting the last one dissolves the group and returns its pages
// to the folder the group stands in.
#include "profiles/profile_operations.h"
#include "profiles/profile_tree.h"
#include "settings/folder.h"

namespace orl {

namespace {

// Where a returning page goes in Q: in front of the first child of Q that follows the
// page in the default order (D, Q's default counterpart), or in front of the first
// group, whichever comes first; -1 to append.
int32_t InsertionIndex(const IFolder* Q, const IFolder* D, const AnsiString& pageId) {
  if (!D) return -1;
  int32_t j = -1;
  for (int32_t m = 0; m < D->FolderCount(); ++m) {
    if (D->GetFolder(m)->GetID() == pageId) {
      j = m;
      break;
    }
  }
  if (j < 0) return -1;
  for (int32_t k = 0; k < Q->FolderCount(); ++k) {
    Ref<IFolder> C = Q->GetFolder(k);
    if (C->Type_() == kKindProfileRoot) return k;
    for (int32_t m = j; m < D->FolderCount(); ++m) {
      if (D->GetFolder(m)->GetID() == C->GetID()) return k;
    }
  }
  return -1;
}

}  // namespace

bool DeleteGroupProfile(TIProfileRoot* group, const AnsiString& id) {
  Ref<IFolder> X = group->FindFolder(id, false);
  if (!group->DeleteFolder(id)) return false;
  IFolder* Q = group->Parent();
  if (group->FolderCount() != 0 || !Q || !X) return true;

  // Keep the group alive until the end: removing it from Q may release Q's reference.
  Ref<IFolder> self(static_cast<IFolder*>(group));
  Ref<IFolder> reference = BuildReferenceTree();
  Ref<IFolder> D = reference ? reference->FindFolder(Q->GetID(), true) : nullptr;
  std::vector<Ref<IFolder>> pages;
  for (int32_t i = 0; i < X->FolderCount(); ++i) pages.push_back(X->GetFolder(i));
  for (const Ref<IFolder>& P : pages) {
    RemoveChildFolder(X.get(), P.get());
    const int32_t index = InsertionIndex(Q, D.get(), P->GetID());
    if (index >= 0) {
      Q->InsertFolder(index, P);
    } else {
      Q->AddFolder(P);
    }
  }
  RemoveChildFolder(Q, group);
  return true;
}

}  // namespace orl
