// Feeds arbitrary bytes to the tree-record readers. Whatever reads must write a record
// that reads again and writes the same bytes a second time, and the shallow reader of
// child folder ids must give the ids of the folders the full reader built.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "settings/tree_record.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const orl::Bytes input(reinterpret_cast<const char*>(data), size);
  std::vector<orl::AnsiString> ids;
  const bool shallow = orl::ReadChildFolderIds(input, &ids);
  if (orl::Ref<orl::IFolder> tree = orl::ReadFolderRecord(input, nullptr)) {
    Check(shallow && ids.size() == static_cast<size_t>(tree->FolderCount()));
    for (size_t i = 0; i < ids.size(); ++i) Check(ids[i] == tree->FolderAt(static_cast<int32_t>(i))->GetID());
    const orl::Bytes once = tree->Export();
    orl::Ref<orl::IFolder> again = orl::ReadFolderRecord(once, nullptr);
    Check(again != nullptr);
    Check(again->Export() == once);
  }
  if (orl::Ref<orl::IValue> value = orl::ReadValueRecord(input)) {
    const orl::Bytes once = value->Export();
    orl::Ref<orl::IValue> again = orl::ReadValueRecord(once);
    Check(again != nullptr);
    Check(again->Export() == once);
    Check(again->IsKnown() == value->IsKnown());
  }
  return 0;
}
