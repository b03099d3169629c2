/*
 * Walks a settings tree recursively so that its values cache their written record bytes.
 */
#include "settings/tree_template.h"

namespace orl {

namespace {

void KeepRecordParts(IFolder* f) {
  // Unknown kinds have an empty props tail, so they keep nothing.
  for (int32_t i = 0; i < f->ValueCount(); ++i)
    if (auto* value = dynamic_cast<TIValue*>(f->ValueAt(i))) value->KeepRecordParts();
  for (int32_t i = 0; i < f->FolderCount(); ++i) KeepRecordParts(f->FolderAt(i));
}

}  // namespace

const IFolder* MakeTreeTemplate(Ref<IFolder> root) {
  if (!root) return nullptr;
  KeepRecordParts(root.get());
  return root.Detach();
}

}  // namespace orl
