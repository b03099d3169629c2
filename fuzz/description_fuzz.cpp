// Parses arbitrary description texts (the input as UTF-16LE code units). Every tree the
// parser builds must write a record that reads back into the same record.
//
// An input of even length is parsed on its own; one of odd length (its last byte is no
// code unit) is parsed into a parent folder, the way a device's text is parsed into
// the tree. Each run takes one of the two ways, so a run parses and round-trips once.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "settings/description_parser.h"
#include "settings/tree_record.h"

namespace {

void Check(bool ok) {
  if (!ok) abort();
}

void CheckRoundTrip(const orl::IFolder& tree) {
  const orl::Bytes record = tree.Export();
  orl::Ref<orl::IFolder> back = orl::ReadFolderRecord(record, nullptr);
  Check(back != nullptr);
  Check(back->Export() == record);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  orl::WideString text(size / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));

  if (size % 2 == 0) {
    if (orl::Ref<orl::IFolder> tree = orl::ParseSettingsDescription(text)) CheckRoundTrip(*tree);
    return 0;
  }
  orl::Ref<orl::TISimpleFolder> parent =
      orl::MakeRef<orl::TISimpleFolder>("root", u"root", "", 0, 0, u"", "", nullptr);
  size_t cursor = 1;
  Check(orl::ParseSettingsDescription(text, cursor, parent.get()) == nullptr);
  Check(cursor >= 1 && cursor <= text.size() + 1);
  CheckRoundTrip(*parent);
  return 0;
}
