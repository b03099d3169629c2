// The out-of-line members of TIValueKind (settings/value.h), the part the four known
// value kinds share. Included only by the kinds' own files, each of which builds its
// kind's instance of them once:
//   template class TIValueKind<TIStringValue, IStringValue, StringValueDescriptor, WideString>;
#pragma once

#include <string_view>

#include "settings/tree_changes.h"
#include "settings/tree_record.h"
#include "settings/value.h"
#include "settings/value_props.h"

namespace orl {

template <class Kind, class Interface, class KindDescriptor, class Current>
auto TIValueKind<Kind, Interface, KindDescriptor, Current>::SetValue(CurrentArg value, int32_t reportToCallback)
    -> SetResult {
  const Kind& self = static_cast<const Kind&>(*this);
  if constexpr (kRanged) {
    if (!self.IsValidValue(value)) return false;
  }
  if (reportToCallback == kReportAlways || value != FValue) {
    FValue = value;
    NoteValueChange(this);
    self.ReportValue(reportToCallback);
  }
  if constexpr (kRanged) return true;
}

template <class Kind, class Interface, class KindDescriptor, class Current>
Ref<IValue> TIValueKind<Kind, Interface, KindDescriptor, Current>::ReadShared(std::string_view recordHead,
                                                                           std::string_view props) {
  return ReadSharedValue<Kind, KindDescriptor, Current>(
      recordHead, props, [](RecordReader& r, Current* value) { return Kind::ReadCurrent(r, value); });
}

template <class Kind, class Interface, class KindDescriptor, class Current>
void TIValueKind<Kind, Interface, KindDescriptor, Current>::ExportPropsTo(Bytes* out) const {
  const Kind& self = static_cast<const Kind&>(*this);
  RecordWriter w(out);
  self.WriteAsText(w);
  w.Int32(1);
  Kind::WriteCurrent(w, FValue);
  // The tail: the descriptor's kept bytes, else the kind's fields (a direct call).
  if (FDesc->propsTail.empty())
    self.ExportPropsTail(out);
  else
    out->append(FDesc->propsTail);
}

}  // namespace orl
